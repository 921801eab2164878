// Byte layout of the game's dictionary file and the 5-bit packing of its word records.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace dictformat {

inline constexpr int MIN_WORD_LENGTH = 2;
inline constexpr int MAX_WORD_LENGTH = 15;
inline constexpr int LENGTH_COUNT = MAX_WORD_LENGTH - MIN_WORD_LENGTH + 1;  // 14
inline constexpr int LETTER_COUNT = 26;
inline constexpr int BUCKET_COUNT = LENGTH_COUNT * LETTER_COUNT;  // 364

// Offsets in bytes from the start of the file.
inline constexpr long TOTAL_OFFSET = 22;
inline constexpr long COUNTS_OFFSET = 24;
inline constexpr long COUNTS_SIZE = 2L * BUCKET_COUNT;                 // 728
inline constexpr long RESERVED_OFFSET = COUNTS_OFFSET + COUNTS_SIZE;   // 752
inline constexpr long WORDS_OFFSET = 0x700;                            // 1792
inline constexpr long RESERVED_SIZE = WORDS_OFFSET - RESERVED_OFFSET;  // 1040

// Working buffers: pack_word may touch all of RECORD_BUFFER_SIZE; a record
// itself is at most MAX_RECORD_SIZE bytes; a decoded word and its zero byte
// fit in TEXT_BUFFER_SIZE.
inline constexpr int RECORD_BUFFER_SIZE = 32;
inline constexpr int MAX_RECORD_SIZE = 9;
inline constexpr int TEXT_BUFFER_SIZE = 16;

// Records per bucket, indexed [length - 2][first letter - 'A'].
struct CountTable {
  std::uint16_t counts[LENGTH_COUNT][LETTER_COUNT];
};

// Bytes of a record holding the length - 1 letters after the first.
constexpr int record_size(int length) { return (5 * length + 2) / 8; }

// Position of bucket (length, letter) in bucket order; letter is 0 for A.
constexpr int bucket_index(int length, int letter) {
  return (length - MIN_WORD_LENGTH) * LETTER_COUNT + letter;
}

// The length and the letter of the bucket at a position in bucket order.
constexpr int bucket_length(int index) { return MIN_WORD_LENGTH + index / LETTER_COUNT; }
constexpr int bucket_letter(int index) { return index % LETTER_COUNT; }

// The file offset of the 2-byte count of bucket (length, letter).
constexpr long count_offset(int length, int letter) {
  return COUNTS_OFFSET + 2L * bucket_index(length, letter);
}

// The letter code (0 for A .. 25 for Z) of an ASCII letter of either case,
// or -1 for any other byte.
constexpr int letter_code(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return u - 'A';
  if (u >= 'a' && u <= 'z') return u - 'a';
  return -1;
}

// letter_code of every byte, as a table: one lookup, no tests, for loops
// over millions of words.
struct LetterTable {
  signed char code[256];
};

constexpr LetterTable make_letter_table() {
  LetterTable table{};
  for (int byte = 0; byte < 256; ++byte)
    table.code[byte] = static_cast<signed char>(letter_code(static_cast<char>(byte)));
  return table;
}

inline constexpr LetterTable LETTER_CODES = make_letter_table();

// Packs word[1] .. word[letters] into record, which the caller zeroes first
// and which holds RECORD_BUFFER_SIZE bytes. True: the first
// record_size(letters + 1) bytes are the record. False at the first byte that
// is not an ASCII letter (the buffer is then of no use), or when letters is
// outside 0 .. MAX_WORD_LENGTH - 1.
bool pack_word(const char* word, int letters, unsigned char* record);

// Decodes letters codes of record (record_size(letters + 1) bytes, no more are
// read) into upper-case text[0] .. text[letters - 1] and a zero byte at
// text[letters]; text holds TEXT_BUFFER_SIZE bytes. False at the first code
// above 25 (text is then incomplete), or when letters is outside
// 0 .. MAX_WORD_LENGTH - 1.
bool unpack_word(const unsigned char* record, int letters, char* text);

// True when size bytes from bytes on are a whole dictionary as Wordkiln
// writes one: zero bytes before the total and in the reserved block, the
// total the sum of the counts (in 16 bits), exactly the counted records and
// nothing after them, and every record's codes letters with its spare bits
// zero. No word list, UTF-16 list or program passes: their first bytes are
// not zero.
bool is_dictionary(const unsigned char* bytes, std::size_t size);

// The eight codes of a 40-bit group (code 0 in its top five bits), each
// moved into a byte of its own: code 0 in the top byte, code 7 in the lowest.
constexpr std::uint64_t spread_codes(std::uint64_t group) {
  group = ((group & 0xFFFFF00000ULL) << 12) | (group & 0xFFFFFULL);
  group = ((group & 0x000FFC00000FFC00ULL) << 6) | (group & 0x000003FF000003FFULL);
  group = ((group & 0x03E003E003E003E0ULL) << 3) | (group & 0x001F001F001F001FULL);
  return group;
}

// Eight bytes, the first the most significant, and back; a single load or
// store and a byte swap on a little-endian host.
inline std::uint64_t load_big_endian(const unsigned char* bytes) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    return __builtin_bswap64(value);
  }
#endif
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

inline void store_big_endian(char* bytes, std::uint64_t value) {
#if defined(__GNUC__)
  if constexpr (std::endian::native == std::endian::little) {
    value = __builtin_bswap64(value);
    std::memcpy(bytes, &value, sizeof value);
    return;
  }
#endif
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(value >> (8 * (7 - i)));
}

// Decodes the first COUNT codes of a spread group into text[0] ..
// text[COUNT - 1], or all eight when WHOLE; nonzero when one of the first
// COUNT is above 25.
template <int COUNT, bool WHOLE>
inline std::uint64_t put_codes(std::uint64_t spread, char* text) {
  static_assert((COUNT >= 1) && (COUNT <= 8), "a group holds one to eight codes");
  constexpr std::uint64_t BYTES = ~std::uint64_t{0} << (8 * (8 - COUNT));  // the top COUNT bytes
  const std::uint64_t letters = spread + 0x4141414141414141ULL;            // 'A' + code, no carries
  if constexpr (WHOLE) {
    store_big_endian(text, letters);
  } else {
    for (int i = 0; i < COUNT; ++i) text[i] = static_cast<char>(letters >> (8 * (7 - i)));
  }
  return (spread + 0x0606060606060606ULL) & 0x2020202020202020ULL & BYTES;  // codes 26 to 31
}

template <int LETTERS, bool PADDED>
inline bool unpack_codes(const unsigned char* record, char* text) {
  static_assert(LETTERS >= 1 && LETTERS < MAX_WORD_LENGTH, "a word has 2 to 15 letters");
  constexpr int SIZE = record_size(LETTERS + 1);
  constexpr int FIRST = SIZE > 8 ? 8 : SIZE;
  // The record's first eight bytes, most significant first, left-aligned.
  std::uint64_t head = 0;
  if constexpr (PADDED) {
    head = load_big_endian(record);
  } else {
    for (int i = 0; i < FIRST; ++i) head = (head << 8) | record[i];
    head <<= 8 * (8 - FIRST);
  }
  std::uint64_t bad = put_codes<(LETTERS < 8 ? LETTERS : 8), PADDED>(spread_codes(head >> 24), text);
  if constexpr (LETTERS > 8) {
    // Codes 8 on start at bit 40; in a 9-byte record they reach into byte 8.
    std::uint64_t rest = head << 40;
    if constexpr (SIZE > 8) {
      std::uint64_t tail = 0;  // bytes 1 to 8
      if constexpr (PADDED) {
        tail = load_big_endian(record + 1);
      } else {
        for (int i = 1; i < 9; ++i) tail = (tail << 8) | record[i];
      }
      rest = tail << 32;
    }
    // (The guarded count keeps the template valid where this branch is discarded.)
    bad |= put_codes<(LETTERS > 8 ? LETTERS - 8 : 1), PADDED>(spread_codes(rest >> 24), text + 8);
  }
  text[LETTERS] = '\0';
  return bad == 0;
}

// unpack_word with the letter count fixed at compile time, for readers of
// millions of records: eight codes at a time, with no test that depends on
// the data. Reads exactly record_size(LETTERS + 1) bytes; same results.
template <int LETTERS>
inline bool unpack_word(const unsigned char* record, char* text) {
  return unpack_codes<LETTERS, false>(record, text);
}

// The same for a reader whose buffers have room to spare: it may read the
// PADDED_BYTES bytes from record on and write the PADDED_BYTES bytes from
// text on, whatever the record's size. Same results.
inline constexpr int PADDED_BYTES = 16;
template <int LETTERS>
inline bool unpack_word_padded(const unsigned char* record, char* text) {
  return unpack_codes<LETTERS, true>(record, text);
}

}  // namespace dictformat
