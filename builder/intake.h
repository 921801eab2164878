// Word intake of Wordkiln: a list's text, read after read, and its tokens.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "word_store.h"

namespace wordkiln {

enum class IntakeResult {
  ok,          // the whole input was read
  read_error,  // reading failed; errno tells why
};

inline constexpr std::size_t READ_CHUNK = 1 << 16;

// A list (or a rank file) as UTF-8 text, read after read: a UTF-8
// byte-order mark at the very start is left out, and a UTF-16 one, of
// either byte order, makes the rest the same text in UTF-8: every character
// as its UTF-8 bytes, and a code unit that is no character (half of a
// surrogate pair, half of a code unit at the end) as U+FFFD.
class ListReader {
 public:
  explicit ListReader(std::FILE* input);
  // The next bytes of text, at most 1.5 times READ_CHUNK and 8 more; the
  // byte after them may be written over. Empty at the end of the input.
  std::span<unsigned char> next();
  IntakeResult result() const;

 private:
  std::span<unsigned char> next_utf16();
  unsigned char* put_unit(unsigned unit, unsigned char* out);
  std::FILE* input_;
  std::unique_ptr<unsigned char[]> raw_, text_;
  std::size_t raw_size_ = 0;  // UTF-16 bytes read and not yet decoded
  bool started_ = false, ended_ = false, finished_ = false, utf16_ = false, big_endian_ = false;
  int odd_byte_ = -1;       // the first byte of a code unit that the next read ends
  unsigned surrogate_ = 0;  // a high surrogate that waits for its low one
};

// A token: the bytes between separators (space, CR, LF), whole or its first
// `kept` bytes only, and what they are.
struct Token {
  const char* text;
  std::size_t length;
  bool letters;     // every byte is an ASCII letter
  bool any_letter;  // some byte is
};

namespace scan {

enum : unsigned char { OTHER, SEPARATOR, LETTER };

constexpr std::array<unsigned char, 256> make_classes() {
  std::array<unsigned char, 256> classes{};
  for (int c = 0; c < 256; ++c)
    classes[static_cast<std::size_t>(c)] = c == ' ' || c == '\r' || c == '\n'                   ? SEPARATOR
                                           : dictformat::letter_code(static_cast<char>(c)) >= 0 ? LETTER
                                                                                                : OTHER;
  return classes;
}
inline constexpr std::array<unsigned char, 256> CLASSES = make_classes();

// The token's bytes from at, up to the next separator, which must exist:
// gives the separator's place and says what the bytes were.
inline unsigned char* token_end(unsigned char* at, bool& letters, bool& any_letter) {
  unsigned char* const start = at;
  while (CLASSES[*at] == LETTER) ++at;
  any_letter = at != start;
  letters = CLASSES[*at] == SEPARATOR;
  for (; CLASSES[*at] != SEPARATOR; ++at) any_letter = any_letter || CLASSES[*at] == LETTER;
  return at;
}

}  // namespace scan

// Hands every token of the list to take(const Token&), in input order: a
// token that runs from one read into the next is one token. Tokens come
// whole when whole is set; otherwise a token cut by a read comes with its
// first MAX_WORD_LENGTH + 1 bytes only (its length and what it is are whole).
template <class Take>
IntakeResult scan_tokens(std::FILE* input, bool whole, Take&& take) {
  constexpr std::size_t KEPT = dictformat::MAX_WORD_LENGTH + 1;
  ListReader reader(input);
  std::string cut;  // the token that the last read cut, as far as it is kept
  Token carried{};
  bool open = false;
  for (std::span<unsigned char> chunk = reader.next(); !chunk.empty(); chunk = reader.next()) {
    unsigned char* at = chunk.data();
    unsigned char* const end = at + chunk.size();
    *end = '\n';  // every token ends, at the latest here
    while (at != end) {
      if (!open && scan::CLASSES[*at] == scan::SEPARATOR) {
        ++at;
        continue;
      }
      bool letters = true, any = false;
      unsigned char* const stop = scan::token_end(at, letters, any);
      const auto length = static_cast<std::size_t>(stop - at);
      if (!open && stop != end) {
        take(Token{reinterpret_cast<const char*>(at), length, letters, any});
      } else {
        if (!open) cut.clear(), carried = {nullptr, 0, true, false}, open = true;
        cut.append(reinterpret_cast<const char*>(at),
                   whole ? length : std::min(length, KEPT - std::min(cut.size(), KEPT)));
        carried = {cut.data(), carried.length + length, carried.letters && letters,
                   carried.any_letter || any};
        if (stop != end) take(carried), open = false;
      }
      at = stop;
    }
  }
  const IntakeResult result = reader.result();
  if (result == IntakeResult::ok && open) take(carried);
  return result;
}

// What the plain intake saw of the tokens it did not take.
struct Skipped {
  unsigned long long tokens = 0;       // every token, taken or not
  unsigned long long not_letters = 0;  // a letter and a byte that is not one, not taken
  unsigned long long too_long = 0;     // letters only, more than 15
};

// The plain intake: every token of 2 to 15 bytes that starts with an ASCII
// letter goes to its bucket, in input order.
IntakeResult collect_words(std::FILE* input, WordStore& store, Skipped& skipped);

}  // namespace wordkiln
