// Word intake of Wordkiln: a list's text, read after read, and its tokens.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "removal.h"
#include "word_store.h"

namespace wordkiln {

enum class IntakeResult {
  ok,          // the whole input was read
  read_error,  // reading failed; errno tells why
};

inline constexpr std::size_t READ_CHUNK = 1 << 16;

// How a list's bytes are read.
enum class Encoding {
  bytes,      // as they are, but for the byte-order marks below: the plain run's reading
  automatic,  // UTF-16 by its byte-order mark, else UTF-8; a list whose first character beyond
              // ASCII is no UTF-8 is read as Windows-1252, as Windows saves "ANSI"
  utf8,       // UTF-8, bytes that are no UTF-8 as they are
  utf16le,
  utf16be,
  windows_1252,
  iso_8859_1,
  iso_8859_15,
  cp437,
  cp850,
};

// The encoding of a name given on the command line (utf-8, utf-16le,
// windows-1252, cp850, ...), or nothing.
const Encoding* encoding_named(std::string_view name);

// A list (or a rank file) as UTF-8 text, read after read: a UTF-8
// byte-order mark at the very start is left out, and a UTF-16 one, of
// either byte order, makes the rest the same text in UTF-8: every character
// as its UTF-8 bytes, and a code unit that is no character (half of a
// surrogate pair, half of a code unit at the end) as U+FFFD. The other
// encodings are made UTF-8 the same way.
class ListReader {
 public:
  explicit ListReader(std::FILE* input, Encoding encoding = Encoding::bytes);
  // Text already in memory, read as it is, in one piece.
  explicit ListReader(std::string text);
  // The next bytes of text, at most three times READ_CHUNK and 16 more; the
  // byte after them may be written over. Empty at the end of the input.
  std::span<unsigned char> next();
  IntakeResult result() const;
  // Read as Windows-1252 because it is no UTF-8.
  bool found_windows_1252() const { return found_1252_; }

 private:
  std::span<unsigned char> next_utf16();
  std::span<unsigned char> from_single_bytes(const unsigned char* bytes, std::size_t size);
  bool utf8_so_far(const unsigned char* bytes, std::size_t size);
  unsigned char* put_unit(unsigned unit, unsigned char* out);
  std::FILE* input_;
  std::string whole_;  // the text in memory, with a byte to spare
  Encoding encoding_;
  std::unique_ptr<unsigned char[]> raw_, text_;
  std::size_t raw_size_ = 0;  // UTF-16 bytes read and not yet decoded
  bool started_ = false, ended_ = false, finished_ = false, utf16_ = false, big_endian_ = false;
  bool found_1252_ = false;
  bool beyond_ascii_ = false;               // a character beyond ASCII was read, as UTF-8
  int continuing_ = 0;                      // bytes of a UTF-8 sequence still to come
  unsigned char low_ = 0x80, high_ = 0xBF;  // the range of the next one
  int odd_byte_ = -1;                       // the first byte of a code unit that the next read ends
  unsigned surrogate_ = 0;                  // a high surrogate that waits for its low one
};

// A token: the bytes between separators (space, CR, LF), whole or its first
// `kept` bytes only, and what they are.
struct Token {
  const char* text;
  std::size_t length;
  bool letters;      // every byte is an ASCII letter
  bool any_letter;   // some byte is
  std::size_t kept;  // bytes of it in text: all, but of a long token that a read cut
};

// Bytes kept of a token that a read cut, unless all are asked for: enough for
// any word of 15 letters, each beyond A to Z and with a mark or two.
inline constexpr std::size_t CUT_TOKEN_KEPT = 64;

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
IntakeResult scan_tokens(ListReader& reader, bool whole, Take&& take) {
  constexpr std::size_t KEPT = CUT_TOKEN_KEPT;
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
        take(Token{reinterpret_cast<const char*>(at), length, letters, any, length});
      } else {
        if (!open) cut.clear(), carried = {nullptr, 0, true, false, 0}, open = true;
        cut.append(reinterpret_cast<const char*>(at),
                   whole ? length : std::min(length, KEPT - std::min(cut.size(), KEPT)));
        carried = {cut.data(), carried.length + length, carried.letters && letters, carried.any_letter || any,
                   cut.size()};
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

template <class Take>
IntakeResult scan_tokens(std::FILE* input, bool whole, Take&& take) {
  ListReader reader(input);
  return scan_tokens(reader, whole, take);
}

// The plain intake: every token of 2 to 15 bytes that starts with an ASCII
// letter goes to its bucket, in input order.
// The plain intake of one token; words of removal are never kept.
struct PlainIntake {
  WordStore& store;
  Skipped& skipped;
  Removal* removal = nullptr;
  void operator()(const Token& token) const;
};

IntakeResult collect_words(ListReader& reader, WordStore& store, Skipped& skipped,
                           Removal* removal = nullptr);

// The words of a dictionary that is_dictionary found whole, one a line, in its order.
std::string words_of_dictionary(const unsigned char* bytes);

}  // namespace wordkiln
