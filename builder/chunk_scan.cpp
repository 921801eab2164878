// The chunk scan: token starts from whole blocks of masks, then their lengths.
#include "chunk_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace wordkiln {
namespace {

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

void carry_on(Carry& carry, std::span<const unsigned char> bytes) {
  constexpr std::size_t KEPT = sizeof carry.bytes;
  if (carry.length < KEPT)
    std::memcpy(carry.bytes + carry.length, bytes.data(), std::min(bytes.size(), KEPT - carry.length));
  carry.length += bytes.size();
}

}  // namespace

std::size_t mark_chunk(std::span<const unsigned char> bytes, ScanMasks& masks) {
  const std::size_t size = bytes.size();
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
  masks.letters[blocks] = 0;
  return blocks;
}

// The bytes inside tokens are never looked at one by one: tokens too short,
// too long or without a letter first cost nothing more than their bits.
void scan_chunk(std::span<const unsigned char> bytes, Carry& carry, WordStore& store, ScanMasks& masks) {
  const std::size_t size = bytes.size();
  if (size == 0) return;
  // A list that fills a whole read, less a byte-order mark, is long enough
  // for large pages to pay: a shorter one keeps its few small ones.
  if (size >= READ_CHUNK - 3) prepare_store(store);
  const std::size_t blocks = mark_chunk(bytes, masks);
  const std::uint64_t* const separators = masks.separators;

  const bool opens_in_token = carry.open;
  if (opens_in_token) {
    std::size_t block = 0;
    while (separators[block] == 0) ++block;
    const std::size_t end = std::min<std::size_t>(
        64 * block + static_cast<std::size_t>(std::countr_zero(separators[block])), size);
    carry_on(carry, bytes.first(end));
    if (end == size) return;  // the whole chunk lies inside the token
    carry.open = false;
    keep_token(store, carry.bytes, carry.length);
  }

  std::size_t open_start = size;  // where the token still open at the end starts, if there is one
  const std::size_t last = size - 1;
  if (((separators[last / 64] >> (last % 64)) & 1) == 0) {
    // It starts after the chunk's last separator.
    std::size_t block = last / 64;
    std::uint64_t before = separators[block] & ((std::uint64_t{2} << (last % 64)) - 1);
    while (before == 0 && block > 0) before = separators[--block];
    open_start = before == 0 ? 0 : 64 * block + 64 - static_cast<std::size_t>(std::countl_zero(before));
  }

  const char* const text = reinterpret_cast<const char*>(bytes.data());
  std::uint64_t previous_separator = opens_in_token ? 0 : 1;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::uint64_t here = separators[block];
    const std::uint64_t next = separators[block + 1];
    const std::uint64_t token_starts = ~here & ((here << 1) | previous_separator);
    const std::uint64_t one_byte = (here >> 1) | (next << 63);
    std::uint64_t starts = token_starts & masks.letters[block] & ~one_byte & ~long_runs(here, next);
    // The padding ended the open token with the chunk; it goes on into the next one.
    if (open_start / 64 == block) starts &= ~(std::uint64_t{1} << (open_start % 64));
    previous_separator = here >> 63;
    const std::uint64_t letters_here = masks.letters[block];
    const std::uint64_t letters_next = masks.letters[block + 1];
    for (; starts != 0; starts &= starts - 1) {
      const unsigned shift = static_cast<unsigned>(std::countr_zero(starts));
      // The separators and the letters from the start on, read on into the
      // next block: the first separator is 2 to 15 bytes away.
      const std::uint64_t ahead = (here >> shift) | ((next << 1) << (63 - shift));
      const std::uint64_t letters = (letters_here >> shift) | ((letters_next << 1) << (63 - shift));
      const int length = std::countr_zero(ahead);
      const bool letters_only = (~letters & ((std::uint64_t{1} << length) - 1)) == 0;
      const std::size_t start = 64 * block + shift;
      // A letter's code from its low five bits, 1 for A and a: no lookup.
      keep_word(store, text + start, length, (bytes[start] & 31) - 1, letters_only);
    }
  }

  if (open_start < size) {
    carry.open = true;
    carry.length = 0;
    carry_on(carry, bytes.subspan(open_start));
  }
}

}  // namespace wordkiln
