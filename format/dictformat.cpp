// Packing and unpacking of word records, most significant bit first.
#include "dictformat/dictformat.h"

namespace dictformat {

bool pack_word(const char* word, int letters, unsigned char* record) {
  if (letters < 0 || letters >= MAX_WORD_LENGTH) return false;
  unsigned bits = 0;  // pending bits, right-aligned
  int pending = 0;    // how many of them
  int out = 0;
  for (int i = 1; i <= letters; ++i) {
    const int code = letter_code(word[i]);
    if (code < 0) return false;
    bits = (bits << 5) | static_cast<unsigned>(code);
    pending += 5;
    if (pending >= 8) {
      pending -= 8;
      record[out++] |= static_cast<unsigned char>(bits >> pending);
      bits &= (1u << pending) - 1;
    }
  }
  if (pending > 0) record[out] |= static_cast<unsigned char>(bits << (8 - pending));
  return true;
}

bool unpack_word(const unsigned char* record, int letters, char* text) {
  if (letters < 0 || letters >= MAX_WORD_LENGTH) return false;
  unsigned bits = 0;
  int pending = 0;
  int in = 0;
  for (int i = 0; i < letters; ++i) {
    if (pending < 5) {
      bits = (bits << 8) | record[in++];
      pending += 8;
    }
    pending -= 5;
    const unsigned code = (bits >> pending) & 31u;
    bits &= (1u << pending) - 1;
    if (code > 25) return false;
    text[i] = static_cast<char>('A' + code);
  }
  text[letters] = '\0';
  return true;
}

}  // namespace dictformat
