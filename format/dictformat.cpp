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
  switch (letters) {
    case 0:
      text[0] = '\0';
      return true;
    case 1:
      return unpack_word<1>(record, text);
    case 2:
      return unpack_word<2>(record, text);
    case 3:
      return unpack_word<3>(record, text);
    case 4:
      return unpack_word<4>(record, text);
    case 5:
      return unpack_word<5>(record, text);
    case 6:
      return unpack_word<6>(record, text);
    case 7:
      return unpack_word<7>(record, text);
    case 8:
      return unpack_word<8>(record, text);
    case 9:
      return unpack_word<9>(record, text);
    case 10:
      return unpack_word<10>(record, text);
    case 11:
      return unpack_word<11>(record, text);
    case 12:
      return unpack_word<12>(record, text);
    case 13:
      return unpack_word<13>(record, text);
    case 14:
      return unpack_word<14>(record, text);
    default:
      return false;
  }
}

}  // namespace dictformat
