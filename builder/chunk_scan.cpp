// The chunk scan: token starts from whole blocks of masks, then their lengths.
#include "chunk_scan.h"

#include <bit>
#include <cstring>

namespace wordkiln {
namespace {

// Appends base plus the index of each of the count set bits of bits to
// positions, lowest first. Eight are always written, the tested loop only
// runs for more, so the number of tokens in a block costs no guess the
// processor can get wrong.
inline std::uint32_t* append_positions(std::uint32_t* positions, std::uint32_t base, std::uint64_t bits,
                                       int count) {
  constexpr std::uint64_t TOP = std::uint64_t{1} << 63;  // a bit to find once bits run out
  for (int i = 0; i < 8; ++i) {
    positions[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits | TOP));
    bits &= bits - 1;
  }
  for (int i = 8; i < count; ++i) {
    positions[i] = base + static_cast<std::uint32_t>(std::countr_zero(bits));
    bits &= bits - 1;
  }
  return positions + count;
}

// Bit i set where the 16 bytes from byte i of a block on, read on into the
// next block, hold no separator: a token that starts there is too long.
inline std::uint64_t long_runs(std::uint64_t separators, std::uint64_t next_separators) {
  std::uint64_t low = ~separators;
  std::uint64_t high = ~next_separators;
  // Each step doubles the length of run tested. The top bits of high go
  // wrong, as nothing is read past it, but never the bits the steps use.
  low &= (low >> 1) | (high << 63);
  high &= high >> 1;
  low &= (low >> 2) | (high << 62);
  high &= high >> 2;
  low &= (low >> 4) | (high << 60);
  high &= high >> 4;
  low &= (low >> 8) | (high << 56);
  return low;
}

}  // namespace

// The bytes inside tokens are never looked at one by one: tokens too short,
// too long or without a letter first cost nothing more than their bits.
void scan_chunk(std::span<const unsigned char> bytes, bool opens_in_token, const FullBuckets& full,
                ScanMasks& masks, OfferedCounts& offered, ChunkWords& found) {
  const std::size_t size = bytes.size();
  found.count = 0;
  found.first_separator = found.open_start = size;
  if (size == 0) return;
  std::uint64_t* const separators = masks.separators;
  const std::size_t blocks = (size + 63) / 64;
  for (std::size_t block = 0; block < size / 64; ++block) {
    const BlockMasks m = block_masks(bytes.subspan(64 * block).first<64>());
    separators[block] = m.separators;
    masks.letters[block] = m.letters;
  }
  if (size % 64 != 0) {
    // The last bytes, padded with spaces: every token has ended by the end of the chunk.
    unsigned char tail[64];
    std::memset(tail, ' ', sizeof tail);
    std::memcpy(tail, bytes.data() + (size - size % 64), size % 64);
    const BlockMasks m = block_masks(tail);
    separators[size / 64] = m.separators;
    masks.letters[size / 64] = m.letters;
  }
  separators[blocks] = ~std::uint64_t{0};

  if (opens_in_token) {
    std::size_t block = 0;
    while (separators[block] == 0) ++block;
    const std::size_t first = 64 * block + static_cast<std::size_t>(std::countr_zero(separators[block]));
    found.first_separator = first < size ? first : size;
  }

  const std::size_t last = size - 1;
  if (((separators[last / 64] >> (last % 64)) & 1) == 0) {
    // The token still open at the end starts after the chunk's last separator.
    std::size_t block = last / 64;
    std::uint64_t before = separators[block] & ((std::uint64_t{2} << (last % 64)) - 1);
    while (before == 0 && block > 0) before = separators[--block];
    found.open_start = before == 0 ? 0 : 64 * block + 64 - static_cast<std::size_t>(std::countl_zero(before));
  }

  // Every word is counted; only those whose bucket may have room are listed,
  // so a chunk of words for full buckets writes nothing.
  std::uint64_t full_bits[BUCKET_NUMBERS / 64] = {};
  for (int i = 0; i < BUCKET_NUMBERS / 64; ++i) full_bits[i] = full.bits[i].load(std::memory_order_relaxed);
  std::uint32_t* const words = found.words;
  std::uint32_t* listed_end = words;
  std::uint64_t previous_separator = opens_in_token ? 0 : 1;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::uint64_t here = separators[block];
    const std::uint64_t next = separators[block + 1];
    const std::uint64_t token_starts = ~here & ((here << 1) | previous_separator);
    const std::uint64_t one_byte = (here >> 1) | (next << 63);
    std::uint64_t starts = token_starts & masks.letters[block] & ~one_byte & ~long_runs(here, next);
    // The padding ended the open token with the chunk; it goes on into the next one.
    if (found.open_start / 64 == block) starts &= ~(std::uint64_t{1} << (found.open_start % 64));
    previous_separator = here >> 63;
    // A word takes three bytes with its separator: at most 22 start in a block.
    std::uint32_t positions[22 + 8];
    const int count = std::popcount(starts);
    append_positions(positions, static_cast<std::uint32_t>(64 * block), starts, count);
    for (int i = 0; i < count; ++i) {
      const std::size_t start = positions[i];
      const std::uint64_t* from = separators + start / 64;
      const unsigned shift = start % 64;
      // The separators from the start on: the first is 2 to 15 bytes away.
      const std::uint64_t ahead = (from[0] >> shift) | ((from[1] << 1) << (63 - shift));
      const std::uint32_t word_found = found_word(start, static_cast<std::size_t>(std::countr_zero(ahead)),
                                                  column_of(static_cast<char>(bytes[start])));
      const int bucket = found_bucket(word_found);
      ++offered.offered[bucket / COLUMNS][bucket % COLUMNS];
      *listed_end = word_found;
      listed_end += ((full_bits[bucket / 64] >> (bucket % 64)) & 1) ^ 1;
    }
  }
  found.count = static_cast<std::size_t>(listed_end - words);
}

}  // namespace wordkiln
