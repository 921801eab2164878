// Finding the words of one chunk of a word list from bit masks of its bytes,
// with no I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "wide_pack.h"
#include "word_store.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

inline constexpr std::size_t READ_CHUNK = 1 << 16;
inline constexpr std::size_t CHUNK_BLOCKS = READ_CHUNK / 64;

struct BlockMasks {
  std::uint64_t separators;  // bit i: byte i is a space, CR or LF (or LF alone, between lines)
  std::uint64_t letters;     // bit i: byte i is A to Z or a to z
};

// High bit of each byte of x set where that byte is zero, and nowhere else.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & low7) + low7) | x | low7);
}

using Block = std::span<const unsigned char, 64>;

// What the separators' mask of a block marks: the bytes between words
// (space, CR and LF), or those between lines (LF alone).
enum class Between { words, lines };

// Eight bytes at a time in plain integers: the same on every host, whatever
// its byte order.
template <Between between = Between::words>
inline BlockMasks block_masks_portable(Block block) {
  BlockMasks masks{0, 0};
  for (int word = 0; word < 8; ++word) {
    const unsigned char* b = block.data() + 8 * word;
    std::uint64_t x = 0;
    for (int i = 7; i >= 0; --i) x = (x << 8) | b[i];
    std::uint64_t separators = zero_bytes(x ^ every_byte('\n'));
    if constexpr (between == Between::words)
      separators |= zero_bytes(x ^ every_byte(' ')) | zero_bytes(x ^ every_byte('\r'));
    // Gathers the eight high bits into one byte, byte i to bit i.
    constexpr std::uint64_t gather = 0x0002040810204081ULL;
    masks.separators |= ((separators * gather) >> 56) << (8 * word);
    masks.letters |= ((letter_bytes(x) * gather) >> 56) << (8 * word);
  }
  return masks;
}

#if defined(__SSE2__) || defined(_M_X64)
// The same with SSE2, which every x86-64 processor has: 16 bytes a step.
template <Between between = Between::words>
inline BlockMasks block_masks(Block block) {
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i lower = _mm_set1_epi8(0x20);
  // Folded letters plus 0x1F land on -128 to -103 and nothing else does.
  const __m128i shift = _mm_set1_epi8(0x80 - 'a');
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 26));
  BlockMasks masks{0, 0};
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block.data() + 16 * part));
    __m128i separators = _mm_cmpeq_epi8(bytes, lf);
    if constexpr (between == Between::words)
      separators = _mm_or_si128(separators, _mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, cr)));
    const __m128i letters = _mm_cmplt_epi8(_mm_add_epi8(_mm_or_si128(bytes, lower), shift), limit);
    masks.separators |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(separators)))
                        << (16 * part);
    masks.letters |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(letters)))
                     << (16 * part);
  }
  return masks;
}
#else
template <Between between = Between::words>
inline BlockMasks block_masks(Block block) {
  return block_masks_portable<between>(block);
}
#endif

// Working space of one scan: the chunk's separators and letters, one bit per
// byte, with one more word of each for whatever lies past its end.
struct ScanMasks {
  std::uint64_t separators[CHUNK_BLOCKS + 1];
  std::uint64_t letters[CHUNK_BLOCKS + 1];
};

// Marks the separators and letters of a chunk of at most READ_CHUNK bytes,
// the last block padded with spaces and one more block all separators;
// gives the number of blocks the chunk has.
std::size_t mark_chunk(std::span<const unsigned char> bytes, ScanMasks& masks);

// The token that runs from one chunk into the next.
struct Carry {
  bool open = false;           // one has begun and not yet ended
  char bytes[WIDE_READ] = {};  // its first bytes: more than a word has, and room to pack it
  std::size_t length = 0;      // its whole length so far
};

// Finds the tokens of a chunk of at most READ_CHUNK bytes, which may be
// read on for WIDE_READ bytes past its end, and offers each
// word to the store, in input order: first the token carried in from the
// chunks before, if this chunk ends it, then those that end inside the
// chunk. The token still open at its end is carried on.
void scan_chunk(std::span<const unsigned char> bytes, Carry& carry, WordStore& store, ScanMasks& masks);

}  // namespace wordkiln
