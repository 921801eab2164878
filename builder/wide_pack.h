// Packing a word of letters that lies in a buffer with room after it, many
// letters at a time, with no test that depends on them.
#pragma once

#include <cstdint>

#include "dictformat/dictformat.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

// Bytes that pack_wide may read from the word's first byte on, and write
// from the record's first byte on, whatever the word's length.
inline constexpr int WIDE_READ = 1 + 2 * 8;
inline constexpr int WIDE_WRITE = 5 + 8;

constexpr std::uint64_t every_byte(unsigned char c) { return 0x0101010101010101ULL * c; }

// High bit of each byte of x set where that byte is an ASCII letter.
constexpr std::uint64_t letter_bytes(std::uint64_t x) {
  constexpr std::uint64_t high = every_byte(0x80);
  // Folding case and dropping the high bit leave every byte below 0x80, so
  // adding 0x1F or 0x05 carries into no neighbour.
  const std::uint64_t folded = (x | every_byte(0x20)) & ~high;
  const std::uint64_t from_a = folded + every_byte(0x80 - 'a');
  const std::uint64_t past_z = folded + every_byte(0x80 - ('z' + 1));
  return from_a & ~past_z & ~x & high;
}

namespace wide {

// The first count bytes of eight, the first the most significant, with
// every byte after them an A; count 0 to 8.
inline std::uint64_t letters_at(const unsigned char* bytes, int count) {
  const std::uint64_t x = dictformat::load_big_endian(bytes);
  // All ones in the top count bytes; a shift by 64 is not defined, so by halves.
  const std::uint64_t kept = ~((~std::uint64_t{0} >> (4 * count)) >> (4 * count));
  return (x & kept) | (every_byte('A') & ~kept);
}

// The eight letters of x as codes, code 0 in the top five bits of 40: the
// inverse of spread_codes. A and a are 0x41 and 0x61, so a letter less one
// keeps its code in its low five bits, and no byte borrows from the next.
inline std::uint64_t gather(std::uint64_t letters) {
  std::uint64_t x = (letters - every_byte(1)) & every_byte(0x1F);
  x = ((x & 0xFF00FF00FF00FF00ULL) >> 3) | (x & 0x00FF00FF00FF00FFULL);
  x = ((x & 0xFFFF0000FFFF0000ULL) >> 6) | (x & 0x0000FFFF0000FFFFULL);
  x = ((x & 0xFFFFFFFF00000000ULL) >> 12) | (x & 0x00000000FFFFFFFFULL);
  return x;
}

}  // namespace wide

// A record as two groups of 40 bits, each the codes of eight letters, the
// first code highest: the letters after the first, then zero codes.
struct LetterGroups {
  std::uint64_t head, tail;
};

// Writes the record of the groups: record_size(length) bytes, then zero
// bytes up to WIDE_WRITE.
inline void put_groups(const LetterGroups& groups, unsigned char* record) {
  dictformat::store_big_endian(reinterpret_cast<char*>(record), groups.head << 24);
  dictformat::store_big_endian(reinterpret_cast<char*>(record) + 5, groups.tail << 24);
}

// The groups of a word of 2 to 15 letters of which WIDE_READ bytes may be
// read. Whether the bytes are letters is the caller's to know, from its
// scan. In plain integers, the same on every host, whatever its byte order.
inline LetterGroups letter_groups_portable(const char* word, int length) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(word) + 1;
  const int letters = length - 1;
  const int first = letters < 8 ? letters : 8;
  return {wide::gather(wide::letters_at(bytes, first)), wide::gather(wide::letters_at(bytes + 8, letters - first))};
}

#if defined(__SSE2__) || defined(_M_X64)
// The same with SSE2, which every x86-64 processor has: all letters at once.
inline LetterGroups letter_groups(const char* word, int length) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(word + 1));
  const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m128i in_word = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(length - 1)), index);
  // A and a are 0x41 and 0x61: a letter less one has its code in its low five bits.
  const __m128i codes =
      _mm_and_si128(_mm_and_si128(_mm_sub_epi8(bytes, _mm_set1_epi8(1)), _mm_set1_epi8(0x1F)), in_word);
  // Two codes in ten bits, the first one high; then four in twenty; then eight in forty.
  const __m128i pairs =
      _mm_or_si128(_mm_slli_epi16(_mm_and_si128(codes, _mm_set1_epi16(0x00FF)), 5), _mm_srli_epi16(codes, 8));
  const __m128i quads = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010400));
  const __m128i groups =
      _mm_add_epi64(_mm_mul_epu32(quads, _mm_set1_epi64x(1 << 20)), _mm_srli_epi64(quads, 32));
  return {static_cast<std::uint64_t>(_mm_cvtsi128_si64(groups)),
          static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(groups, groups)))};
}
#else
inline LetterGroups letter_groups(const char* word, int length) { return letter_groups_portable(word, length); }
#endif

// pack_word for a word of 2 to 15 letters of which WIDE_READ bytes may be
// read: the same record in the first record_size(length) bytes of record,
// followed by zero bytes up to WIDE_WRITE.
inline void pack_letters_portable(const char* word, int length, unsigned char* record) {
  put_groups(letter_groups_portable(word, length), record);
}

inline void pack_letters(const char* word, int length, unsigned char* record) {
  put_groups(letter_groups(word, length), record);
}

}  // namespace wordkiln
