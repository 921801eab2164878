// The intake's reading: the input a read at a time, lists in UTF-16 as UTF-8.
#include "intake.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "cli/utf8.h"
#include "generated/letters_data.h"

namespace wordkiln {

using namespace dictformat;

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
// A read of a single-byte encoding makes at most three bytes of each, and a
// read of UTF-16 at most 1.5 times its bytes, and a few more.
constexpr std::size_t TEXT_BYTES = 3 * READ_CHUNK + 16;

struct Named {
  std::string_view name;
  // cppcheck-suppress unusedStructMember ; read through encoding_named's find_if
  Encoding encoding;
};
constexpr Named ENCODINGS[] = {
    {"utf-8", Encoding::utf8},
    {"utf-16le", Encoding::utf16le},
    {"utf-16be", Encoding::utf16be},
    {"windows-1252", Encoding::windows_1252},
    {"iso-8859-1", Encoding::iso_8859_1},
    {"iso-8859-15", Encoding::iso_8859_15},
    {"cp437", Encoding::cp437},
    {"cp850", Encoding::cp850},
};

// A null result doubles as the test in next() for a list that is not in a single-byte encoding. A
// new single-byte encoding needs its case here as well as its name in ENCODINGS, or its bytes
// would pass through unconverted.
const char32_t* table_of(Encoding encoding) {
  switch (encoding) {
    case Encoding::windows_1252:
      return letters_data::WINDOWS_1252;
    case Encoding::iso_8859_1:
      return letters_data::ISO_8859_1;
    case Encoding::iso_8859_15:
      return letters_data::ISO_8859_15;
    case Encoding::cp437:
      return letters_data::CP437;
    case Encoding::cp850:
      return letters_data::CP850;
    default:
      return nullptr;
  }
}

}  // namespace

// The match is exact, so "UTF-8" in capitals gives nullptr. The pointer leads into the static
// table: nobody frees it, and it stays valid.
const Encoding* encoding_named(std::string_view name) {
  const auto found = std::find_if(std::begin(ENCODINGS), std::end(ENCODINGS),
                                  [name](const Named& named) { return named.name == name; });
  return found == std::end(ENCODINGS) ? nullptr : &found->encoding;
}

// The one byte beyond TEXT_BYTES is for the caller: scan_tokens writes a newline just behind the
// span it gets, even behind a full one.
ListReader::ListReader(std::FILE* input, Encoding encoding)
    : input_(input),
      encoding_(encoding),
      raw_(new unsigned char[READ_CHUNK]),
      text_(new unsigned char[TEXT_BYTES + 1]) {}

ListReader::ListReader(std::string text)
    : input_(nullptr), whole_(std::move(text)), encoding_(Encoding::bytes) {
  // This is the spare byte behind the text, which next() leaves out of its span; a whole_ of size
  // 1 is therefore an empty text.
  whole_.push_back('\n');
}

// A short read ends the list whether the input ended or failed, so ask only after next() has given
// an empty span.
IntakeResult ListReader::result() const {
  return input_ && std::ferror(input_) ? IntakeResult::read_error : IntakeResult::ok;
}

// The first read settles how the list is read: as UTF-16, through a table, or as it is. The span
// lies in a buffer that the next call overwrites, so a caller must copy what it wants to keep.
std::span<unsigned char> ListReader::next() {
  if (!input_) {
    if (started_ || whole_.size() <= 1) return {};
    started_ = true;
    return {reinterpret_cast<unsigned char*>(whole_.data()), whole_.size() - 1};
  }
  if (utf16_) return next_utf16();
  if (ended_) return {};
  unsigned char* const text = text_.get();
  const std::size_t got = std::fread(text, 1, READ_CHUNK, input_);
  ended_ = got < READ_CHUNK;
  std::size_t from = 0;
  if (!started_) {
    started_ = true;
    // fread fills the whole read unless the input ends, so a byte-order
    // mark is always wholly inside the first one.
    const bool little = got >= 2 && text[0] == 0xFF && text[1] == 0xFE;
    const bool big = got >= 2 && text[0] == 0xFE && text[1] == 0xFF;
    const bool named = encoding_ == Encoding::utf16le || encoding_ == Encoding::utf16be;
    // A mark outranks the byte order that was named: utf-16le with FE FF at its start is read as
    // big-endian. For utf-8 and the single-byte encodings these two bytes are ordinary input.
    if ((little || big) && (encoding_ == Encoding::bytes || encoding_ == Encoding::automatic || named)) {
      utf16_ = true;
      big_endian_ = big;
      raw_size_ = got - 2;
      // The bytes move to raw_ because the decoded text goes into text_ and can outgrow its
      // source, two bytes becoming three; decoding in place would overwrite units not yet read.
      std::memcpy(raw_.get(), text + 2, raw_size_);
      return next_utf16();
    }
    if (named) {
      utf16_ = true;
      big_endian_ = encoding_ == Encoding::utf16be;
      raw_size_ = got;
      std::memcpy(raw_.get(), text, raw_size_);
      return next_utf16();
    }
    if (got >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) from = 3;
  }
  // The switch to Windows-1252 is final: later reads skip the test and go straight to the table.
  if (encoding_ == Encoding::automatic && !found_1252_ && !utf8_so_far(text + from, got - from))
    found_1252_ = true;
  if (found_1252_ || table_of(encoding_)) {
    std::memcpy(raw_.get(), text + from, got - from);
    const std::span<unsigned char> made = from_single_bytes(raw_.get(), got - from);
    if (!made.empty() || ended_) return made;
    return next();
  }
  // A list of a byte-order mark alone ends here.
  if (from == got && !ended_) return next();
  return {text + from, got - from};
}

// False means that the first character beyond ASCII is broken. The state lives in members, so a
// sequence split between two reads is judged as one. For example C3 A9 sets beyond_ascii_ and
// gives true, while E9 74 fails because 74 is below low_.
bool ListReader::utf8_so_far(const unsigned char* bytes, std::size_t size) {
  // Once a character beyond ASCII was read as UTF-8, nothing after it can
  // make the list Windows-1252.
  for (std::size_t i = 0; i < size && !beyond_ascii_; ++i) {
    const unsigned char byte = bytes[i];
    if (continuing_ > 0) {
      if (byte < low_ || byte > high_) return beyond_ascii_;
      // Only the second byte of a sequence has a narrower range; those after it may be anything
      // from 80 to BF.
      low_ = 0x80, high_ = 0xBF;
      if (--continuing_ == 0) beyond_ascii_ = true;
      continue;
    }
    if (byte < 0x80) continue;
    // The second byte's range: no overlong form, no surrogate, nothing past U+10FFFF.
    if (byte >= 0xC2 && byte <= 0xDF) {
      // low_ and high_ need no setting here: they still hold 80 and BF, from their initial values
      // or from the reset after the last continuation byte.
      continuing_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
      continuing_ = 2;
      low_ = byte == 0xE0 ? 0xA0 : 0x80;
      high_ = byte == 0xED ? 0x9F : 0xBF;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
      continuing_ = 3;
      low_ = byte == 0xF0 ? 0x90 : 0x80;
      high_ = byte == 0xF4 ? 0x8F : 0xBF;
    } else {
      // Once a character beyond ASCII has been read as UTF-8, the list is
      // UTF-8 with a stray byte, not Windows-1252.
      return beyond_ascii_;
    }
  }
  // A sequence still unfinished at the end of the read passes too; the next read goes on with it.
  return true;
}

// The bytes must not lie in text_, which is written from its start. In Windows-1252, byte E9 looks
// up table[0x69], finds U+00E9 and becomes C3 A9.
std::span<unsigned char> ListReader::from_single_bytes(const unsigned char* bytes, std::size_t size) {
  // found_1252_ comes first because encoding_ is still automatic then, which has no table.
  const char32_t* table = found_1252_ ? letters_data::WINDOWS_1252 : table_of(encoding_);
  unsigned char* out = text_.get();
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = bytes[i];
    if (byte < 0x80) {
      *out++ = byte;
    } else {
      const char32_t point = table[byte - 0x80];
      out = cli::put_utf8(point != 0 ? point : REPLACEMENT, out);
    }
  }
  return {text_.get(), static_cast<std::size_t>(out - text_.get())};
}

// A high surrogate writes nothing until the next unit comes. D83D then DE00 gives 0x10000 + 0xF400
// + 0x200 = U+1F600.
unsigned char* ListReader::put_unit(unsigned unit, unsigned char* out) {
  if (surrogate_ != 0) {
    const unsigned high = surrogate_;
    surrogate_ = 0;
    if (unit >= 0xDC00 && unit < 0xE000)
      return cli::put_utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
    // The waiting half had no partner, yet the present unit still counts and is handled below, so
    // one call can write two characters.
    out = cli::put_utf8(REPLACEMENT, out);
  }
  if (unit >= 0xD800 && unit < 0xDC00) {
    surrogate_ = unit;
    return out;
  }
  return cli::put_utf8(unit >= 0xDC00 && unit < 0xE000 ? REPLACEMENT : unit, out);
}

std::span<unsigned char> ListReader::next_utf16() {
  unsigned char* const text = text_.get();
  const unsigned char* const raw = raw_.get();
  const auto unit_of = [this](unsigned first, unsigned second) {
    return big_endian_ ? (first << 8) | second : (second << 8) | first;
  };
  unsigned char* out = text;
  // A read may yield only a waiting half and no text. An empty span would tell the caller that the
  // list has ended, so reading goes on until there is text or no more input.
  while (out == text) {
    if (raw_size_ == 0) {
      if (!ended_) {
        raw_size_ = std::fread(raw_.get(), 1, READ_CHUNK, input_);
        ended_ = raw_size_ < READ_CHUNK;
        continue;
      }
      // The replacements for leftovers go out as a last span of their own; finished_ keeps the
      // call after it from writing them again.
      if (finished_) return {};
      finished_ = true;
      // Half a pair or half a unit at the end is no character.
      if (surrogate_ != 0 || odd_byte_ >= 0) out = cli::put_utf8(REPLACEMENT, out);
      if (surrogate_ != 0 && odd_byte_ >= 0) out = cli::put_utf8(REPLACEMENT, out);
      if (out == text) return {};
      break;
    }
    std::size_t at = 0;
    if (odd_byte_ >= 0) {
      // raw_size_ is not zero here, so raw[0] exists.
      out = put_unit(unit_of(static_cast<unsigned>(odd_byte_), raw[0]), out);
      odd_byte_ = -1;
      at = 1;
    }
    for (; at + 1 < raw_size_; at += 2) out = put_unit(unit_of(raw[at], raw[at + 1]), out);
    if (at < raw_size_) odd_byte_ = raw[at];
    raw_size_ = 0;
  }
  return {text, static_cast<std::size_t>(out - text)};
}

// Nothing is checked against the end of the bytes, so the dictionary must have been found whole
// before. Records follow each other without gaps from bucket to bucket, and hold a word without
// its first letter, which the bucket gives.
std::string words_of_dictionary(const unsigned char* bytes) {
  std::string words;
  const unsigned char* record = bytes + WORDS_OFFSET;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const int length = bucket_length(bucket);
    // Counts are two bytes, the low one first: 2C 01 is 300.
    const unsigned count = bytes[COUNTS_OFFSET + 2 * bucket] |
                           (static_cast<unsigned>(bytes[COUNTS_OFFSET + 2 * bucket + 1]) << 8);
    for (unsigned k = 0; k < count; ++k, record += record_size(length)) {
      char text[TEXT_BUFFER_SIZE];
      unpack_word(record, length - 1, text);
      words.append(1, static_cast<char>('A' + bucket_letter(bucket))).append(text).push_back('\n');
    }
  }
  return words;
}

void PlainIntake::operator()(const Token& token) const {
  ++skipped.tokens;
  const int letter = LETTER_CODES.code[static_cast<unsigned char>(token.text[0])];
  // Only the first byte must be a letter, so "it's" is kept as well. A token cut by a read still
  // has its first 64 bytes, so one short enough to pass is here in full.
  if (token.length >= MIN_WORD_LENGTH && token.length <= MAX_WORD_LENGTH && letter >= 0) {
    // Only tokens wholly of letters are looked up in the removal; "it's" goes to the store without
    // that test.
    if (removal && token.letters) {
      unsigned char record[RECORD_BUFFER_SIZE] = {};
      pack_word(token.text, static_cast<int>(token.length) - 1, record);
      if (removal->removes(key_of(bucket_index(static_cast<int>(token.length), letter), record))) return;
    }
    keep_word(store, token.text, static_cast<int>(token.length), letter);
  } else if (token.length >= MIN_WORD_LENGTH) {
    // "3rd" counts as not_letters and "123" as neither. A token of letters alone gets here only by
    // being longer than MAX_WORD_LENGTH. Tokens below MIN_WORD_LENGTH show up in tokens alone.
    skipped.not_letters += !token.letters && token.any_letter;
    skipped.too_long += token.letters;
  }
}

IntakeResult collect_words(ListReader& reader, WordStore& store, Skipped& skipped, Removal* removal) {
  return scan_tokens(reader, false, PlainIntake{store, skipped, removal});
}

}  // namespace wordkiln
