// Separator masks of 64-byte blocks: where the spaces, CRs and LFs of a word list are.
#pragma once

#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

// High bit of each byte of x set where that byte is zero, and nowhere else.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & low7) + low7) | x | low7);
}

constexpr std::uint64_t every_byte(unsigned char c) { return 0x0101010101010101ULL * c; }

// Bit i set where byte i of the 64 at block is a space, CR or LF. Eight bytes
// at a time in plain integers: the same on every host, whatever its byte order.
inline std::uint64_t separator_mask_portable(const unsigned char* block) {
  std::uint64_t mask = 0;
  for (int word = 0; word < 8; ++word) {
    const unsigned char* b = block + 8 * word;
    std::uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = (x << 8) | b[i];
    const std::uint64_t hits =
        zero_bytes(x ^ every_byte(' ')) | zero_bytes(x ^ every_byte('\r')) | zero_bytes(x ^ every_byte('\n'));
    // Gathers the eight high bits into one byte, byte i to bit i.
    mask |= ((hits * 0x0002040810204081ULL) >> 56) << (8 * word);
  }
  return mask;
}

#if defined(__SSE2__) || defined(_M_X64)
// The same with SSE2, which every x86-64 processor has: 16 bytes a step.
inline std::uint64_t separator_mask(const unsigned char* block) {
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  std::uint64_t mask = 0;
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16 * part));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, cr)),
                                      _mm_cmpeq_epi8(bytes, lf));
    mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits))) << (16 * part);
  }
  return mask;
}
#else
inline std::uint64_t separator_mask(const unsigned char* block) { return separator_mask_portable(block); }
#endif

}  // namespace wordkiln
