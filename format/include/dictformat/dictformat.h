// Byte layout of the game's dictionary file and the 5-bit packing of its word records.
#pragma once

#include <cstdint>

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

}  // namespace dictformat
