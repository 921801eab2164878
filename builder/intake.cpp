// The intake's reading: the input a chunk at a time, each scanned as it comes,
// and lists in UTF-16 read as UTF-8.
#include "intake.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <new>

#include "chunk_scan.h"

namespace wordkiln {

using namespace dictformat;

namespace {

// A list in UTF-16 is read as the same text in UTF-8 would be: its ASCII
// characters as themselves, every other character as its UTF-8 bytes, and
// a code unit that is no character (half of a surrogate pair, half of a
// code unit at the end) as U+FFFD.
struct Utf16Decoder {
  bool big_endian;
  int odd_byte = -1;       // the first byte of a code unit that the next read ends
  unsigned surrogate = 0;  // a high surrogate that waits for its low one
};

unsigned char* put_utf8(unsigned code, unsigned char* out) {
  if (code < 0x80) {
    *out++ = static_cast<unsigned char>(code);
  } else if (code < 0x800) {
    *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  } else {
    *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
    *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
  }
  return out;
}

constexpr unsigned REPLACEMENT = 0xFFFD;

unsigned char* put_unit(Utf16Decoder& d, unsigned unit, unsigned char* out) {
  if (d.surrogate != 0) {
    const unsigned high = d.surrogate;
    d.surrogate = 0;
    if (unit >= 0xDC00 && unit < 0xE000)
      return put_utf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), out);
    out = put_utf8(REPLACEMENT, out);
  }
  if (unit >= 0xD800 && unit < 0xDC00) {
    d.surrogate = unit;
    return out;
  }
  return put_utf8(unit >= 0xDC00 && unit < 0xE000 ? REPLACEMENT : unit, out);
}

// At most 1.5 times as many bytes out as in, and four more.
unsigned char* decode(Utf16Decoder& d, std::span<const unsigned char> bytes, unsigned char* out) {
  std::size_t at = 0;
  const auto unit_of = [&d](unsigned first, unsigned second) {
    return d.big_endian ? (first << 8) | second : (second << 8) | first;
  };
  if (d.odd_byte >= 0 && !bytes.empty()) {
    out = put_unit(d, unit_of(static_cast<unsigned>(d.odd_byte), bytes[0]), out);
    d.odd_byte = -1;
    at = 1;
  }
  for (; at + 1 < bytes.size(); at += 2) out = put_unit(d, unit_of(bytes[at], bytes[at + 1]), out);
  if (at < bytes.size()) d.odd_byte = bytes[at];
  return out;
}

unsigned char* finish(Utf16Decoder& d, unsigned char* out) {
  if (d.surrogate != 0 || d.odd_byte >= 0) out = put_utf8(REPLACEMENT, out);
  if (d.surrogate != 0 && d.odd_byte >= 0) out = put_utf8(REPLACEMENT, out);
  d.surrogate = 0;
  d.odd_byte = -1;
  return out;
}

// Reads the rest of a UTF-16 list, the first read of which, after its
// byte-order mark, is in chunk, and hands it on as UTF-8.
void read_utf16(std::FILE* input, std::span<const unsigned char> first, bool big_endian, unsigned char* chunk,
                const std::function<void(std::span<const unsigned char>)>& take) {
  static unsigned char raw[READ_CHUNK];
  constexpr std::size_t STEP = READ_CHUNK / 2;  // decodes to at most 3/4 of a chunk
  std::memcpy(raw, first.data(), first.size());
  std::size_t have = first.size();
  bool ended = have < READ_CHUNK - 2;
  Utf16Decoder decoder{big_endian};
  for (;;) {
    for (std::size_t at = 0; at < have; at += STEP) {
      const unsigned char* end = decode(decoder, {raw + at, std::min(STEP, have - at)}, chunk);
      take({chunk, static_cast<std::size_t>(end - chunk)});
    }
    if (ended) break;
    have = std::fread(raw, 1, READ_CHUNK, input);
    ended = have < READ_CHUNK;
  }
  const unsigned char* end = finish(decoder, chunk);
  take({chunk, static_cast<std::size_t>(end - chunk)});
}

}  // namespace

IntakeResult read_list(std::FILE* input, const std::function<void(std::span<const unsigned char>)>& take) {
  // Aligned by hand: some processors copy a read into a buffer that is not
  // aligned to 32 bytes at a quarter of the speed.
  constexpr std::size_t ALIGN = 64;
  const std::unique_ptr<unsigned char[]> storage(
      new (std::nothrow) unsigned char[READ_CHUNK + WIDE_READ + ALIGN]());
  if (!storage) return IntakeResult::out_of_memory;
  unsigned char* const chunk =
      storage.get() + (ALIGN - reinterpret_cast<std::uintptr_t>(storage.get()) % ALIGN) % ALIGN;
  bool first = true;
  for (;;) {
    const std::size_t read = std::fread(chunk, 1, READ_CHUNK, input);
    std::span<const unsigned char> bytes(chunk, read);
    // fread fills the whole chunk unless the input ends, so a byte-order
    // mark is always wholly inside the first one.
    if (first && read >= 2 && ((chunk[0] == 0xFF && chunk[1] == 0xFE) || (chunk[0] == 0xFE && chunk[1] == 0xFF))) {
      read_utf16(input, bytes.subspan(2), chunk[0] == 0xFE, chunk, take);
      break;
    }
    if (first && read >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) bytes = bytes.subspan(3);
    first = false;
    take(bytes);
    if (read < READ_CHUNK) break;
  }
  return std::ferror(input) ? IntakeResult::read_error : IntakeResult::ok;
}

IntakeResult collect_words(std::FILE* input, WordStore& store) {
  static ScanMasks masks;
  Carry carry;
  const auto take = [&store](const char* text, std::size_t length, bool letters_only, bool) {
    if (length - MIN_WORD_LENGTH > MAX_WORD_LENGTH - MIN_WORD_LENGTH) return;
    const int letter = LETTER_CODES.code[static_cast<unsigned char>(text[0])];
    if (letter >= 0) keep_word(store, text, static_cast<int>(length), letter, letters_only);
  };
  const IntakeResult result = read_list(input, [&](std::span<const unsigned char> bytes) {
    // A list that fills a whole read, less a byte-order mark, is long enough
    // for large pages to pay: a shorter one keeps its few small ones.
    if (bytes.size() >= READ_CHUNK - 3) prepare_store(store);
    scan_chunk<Between::words>(bytes, carry, masks, take);
  });
  if (result == IntakeResult::ok) end_scan(carry, take);
  return result;
}

}  // namespace wordkiln
