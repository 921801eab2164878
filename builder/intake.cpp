// The intake's reading: the input a read at a time, lists in UTF-16 as UTF-8.
#include "intake.h"

#include <cstring>

#include "cli/utf8.h"

namespace wordkiln {

using namespace dictformat;

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;
// A read of UTF-16 decodes to at most 1.5 times its bytes, and a few more.
constexpr std::size_t TEXT_BYTES = READ_CHUNK + READ_CHUNK / 2 + 16;

}  // namespace

ListReader::ListReader(std::FILE* input)
    : input_(input), raw_(new unsigned char[READ_CHUNK]), text_(new unsigned char[TEXT_BYTES + 1]) {}

IntakeResult ListReader::result() const {
  return std::ferror(input_) ? IntakeResult::read_error : IntakeResult::ok;
}

std::span<unsigned char> ListReader::next() {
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
    if (got >= 2 && ((text[0] == 0xFF && text[1] == 0xFE) || (text[0] == 0xFE && text[1] == 0xFF))) {
      utf16_ = true;
      big_endian_ = text[0] == 0xFE;
      raw_size_ = got - 2;
      std::memcpy(raw_.get(), text + 2, raw_size_);
      return next_utf16();
    }
    if (got >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) from = 3;
  }
  // A list of a byte-order mark alone ends here.
  if (from == got && !ended_) return next();
  return {text + from, got - from};
}

unsigned char* ListReader::put_unit(unsigned unit, unsigned char* out) {
  if (surrogate_ != 0) {
    const unsigned high = surrogate_;
    surrogate_ = 0;
    if (unit >= 0xDC00 && unit < 0xE000)
      return cli::put_utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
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
  while (out == text) {
    if (raw_size_ == 0) {
      if (!ended_) {
        raw_size_ = std::fread(raw_.get(), 1, READ_CHUNK, input_);
        ended_ = raw_size_ < READ_CHUNK;
        continue;
      }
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

IntakeResult collect_words(std::FILE* input, WordStore& store, Skipped& skipped) {
  return scan_tokens(input, false, [&](const Token& token) {
    ++skipped.tokens;
    const int letter = LETTER_CODES.code[static_cast<unsigned char>(token.text[0])];
    if (token.length >= MIN_WORD_LENGTH && token.length <= MAX_WORD_LENGTH && letter >= 0) {
      keep_word(store, token.text, static_cast<int>(token.length), letter);
    } else if (token.length >= MIN_WORD_LENGTH) {
      skipped.not_letters += !token.letters && token.any_letter;
      skipped.too_long += token.letters;
    }
  });
}

}  // namespace wordkiln
