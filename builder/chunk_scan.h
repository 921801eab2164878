// The one scanner of every text Wordkiln reads: the tokens or lines of one
// chunk, found from bit masks of its bytes, with no I/O.
#pragma once

#include <algorithm>
#include <cstddef>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "wide_pack.h"
#include "word_store.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

inline constexpr std::size_t READ_CHUNK = 1 << 16;
inline constexpr std::size_t CHUNK_BLOCKS = READ_CHUNK / 64;

struct BlockMasks {
  std::uint64_t separators;  // bit i: byte i is a space, CR or LF (CR or LF, between lines)
  std::uint64_t letters;     // bit i: byte i is A to Z or a to z
};

// High bit of each byte of x set where that byte is zero, and nowhere else.
constexpr std::uint64_t zero_bytes(std::uint64_t x) {
  constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((x & low7) + low7) | x | low7);
}

using Block = std::span<const unsigned char, 64>;

// What the separators' mask of a block marks: the bytes between words
// (space, CR and LF), or those between lines (CR and LF).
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
    std::uint64_t separators = zero_bytes(x ^ every_byte('\n')) | zero_bytes(x ^ every_byte('\r'));
    if constexpr (between == Between::words) separators |= zero_bytes(x ^ every_byte(' '));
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
    __m128i separators = _mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr));
    if constexpr (between == Between::words) separators = _mm_or_si128(separators, _mm_cmpeq_epi8(bytes, space));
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
// byte, with one more word of each, all zero, for whatever lies past its end.
struct ScanMasks {
  std::uint64_t separators[CHUNK_BLOCKS + 1];
  std::uint64_t letters[CHUNK_BLOCKS + 1];
};

// Marks the separators and letters of a chunk of at most READ_CHUNK bytes;
// the bytes past its end are neither. Gives the number of blocks it has.
template <Between between>
std::size_t mark_chunk(std::span<const unsigned char> bytes, ScanMasks& masks) {
  const std::size_t size = bytes.size(), blocks = (size + 63) / 64;
  for (std::size_t block = 0; block < blocks; ++block) {
    BlockMasks m;
    if (64 * block + 64 <= size) {
      m = block_masks<between>(bytes.subspan(64 * block).first<64>());
    } else {
      unsigned char tail[64] = {};
      std::memcpy(tail, bytes.data() + 64 * block, size - 64 * block);
      m = block_masks<between>(tail);
    }
    masks.separators[block] = m.separators;
    masks.letters[block] = m.letters;
  }
  masks.separators[blocks] = masks.letters[blocks] = 0;
  return blocks;
}

// The piece (token or line) that runs from one read into the next.
struct Carry {
  bool whole = false;  // keep all its bytes, not only the first ones: set before the first read
  bool open = false;
  bool letters = true;     // every byte so far is a letter
  bool has_letter = false;  // some byte is
  bool after_cr = false;    // the last read ended with a CR
  std::size_t length = 0;
  std::string bytes;  // all of it when whole, else its first KEPT bytes
  static constexpr std::size_t KEPT = 2 * dictformat::MAX_WORD_LENGTH;

  // Ends the piece, or starts one; whole stays as it is.
  void restart(bool opened) {
    open = opened;
    letters = true;
    has_letter = false;
    length = 0;
    bytes.clear();
  }
};

// Whether every byte of [start, end) is a letter, and whether any is.
inline void letters_between(const ScanMasks& masks, std::size_t start, std::size_t end, bool& all, bool& any) {
  if (end - start < 64) {
    // Most pieces: their bits from two words of the mask, read on into the next.
    const unsigned shift = static_cast<unsigned>(start % 64);
    const std::uint64_t bits = (masks.letters[start / 64] >> shift) | ((masks.letters[start / 64 + 1] << 1) << (63 - shift));
    const std::uint64_t in_piece = (std::uint64_t{1} << (end - start)) - 1;
    all = (bits & in_piece) == in_piece;
    any = (bits & in_piece) != 0;
    return;
  }
  all = true;
  any = false;
  for (std::size_t at = start; at < end;) {
    const std::size_t shift = at % 64, count = std::min<std::size_t>(64 - shift, end - at);
    const std::uint64_t wanted = (count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << shift;
    const std::uint64_t got = masks.letters[at / 64] & wanted;
    all = all && got == wanted;
    any = any || got != 0;
    at += count;
  }
}

// Hands each piece of a chunk of at most READ_CHUNK bytes, which may be read
// on for WIDE_READ bytes past its end, to take(text, length, letters_only,
// has_letter), in input order; the piece still open at the chunk's end goes
// on in the carry. Between words, pieces are the runs of bytes that are no
// space, CR or LF; between lines, every CR, LF and CR LF ends one, empty or
// not. text holds the piece's first bytes (all of them, within a chunk or
// when the carry is whole) and WIDE_READ more that may be read.
template <Between between, class Take>
void scan_chunk(std::span<const unsigned char> bytes, Carry& carry, ScanMasks& masks, Take&& take) {
  const std::size_t size = bytes.size();
  if (size == 0) return;
  const char* const text = reinterpret_cast<const char*>(bytes.data());
  const std::size_t blocks = mark_chunk<between>(bytes, masks);
  const auto end_carry = [&](std::size_t end) {
    bool all = true, any = false;
    letters_between(masks, 0, end, all, any);
    carry.length += end;
    carry.bytes.append(text, carry.whole ? end : std::min(end, carry.KEPT - std::min(carry.KEPT, carry.bytes.size())));
    const std::size_t kept = carry.bytes.size();
    carry.bytes.append(WIDE_READ, '\0');
    take(carry.bytes.data(), carry.length, carry.letters && all, carry.has_letter || any);
    carry.bytes.resize(kept);
  };
  std::size_t start = 0;  // of the piece now read
  for (std::size_t block = 0; block < blocks; ++block) {
    for (std::uint64_t ends = masks.separators[block]; ends != 0; ends &= ends - 1) {
      const std::size_t end = 64 * block + static_cast<std::size_t>(std::countr_zero(ends));
      const std::size_t from = start;
      start = end + 1;
      if (carry.open) {
        end_carry(end);
        carry.restart(false);
        continue;
      }
      if (end == from) {
        // Between words, no piece lies between two separators; between
        // lines, none between the CR and LF of one line end.
        if (between == Between::words || (text[end] == '\n' && (end > 0 ? text[end - 1] == '\r' : carry.after_cr)))
          continue;
      }
      bool all = true, any = false;
      letters_between(masks, from, end, all, any);
      take(text + from, end - from, all, any);
    }
  }
  if (start < size) {
    bool all = true, any = false;
    letters_between(masks, start, size, all, any);
    if (!carry.open) carry.restart(true);
    carry.letters = carry.letters && all;
    carry.has_letter = carry.has_letter || any;
    const std::size_t piece = size - start;
    carry.bytes.append(text + start,
                       carry.whole ? piece : std::min(piece, carry.KEPT - std::min(carry.KEPT, carry.bytes.size())));
    carry.length += piece;
  }
  carry.after_cr = text[size - 1] == '\r';
}

// The piece still open at the end of the input, if there is one.
template <class Take>
void end_scan(Carry& carry, Take&& take) {
  if (!carry.open) return;
  carry.bytes.append(WIDE_READ, '\0');
  take(carry.bytes.data(), carry.length, carry.letters, carry.has_letter);
  carry.restart(false);
}

}  // namespace wordkiln
