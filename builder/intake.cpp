// Streaming tokenizer and bucket tables of Wordkiln.
#include "intake.h"

#include <cstdint>
#include <cstring>
#include <new>

#include "scan.h"

namespace wordkiln {
namespace {

const char* arena_copy(WordArena& arena, const char* text, std::size_t length) {
  if (arena.left < length + 1) {
    if (arena.used_blocks == ARENA_BLOCKS) return nullptr;
    std::unique_ptr<char[]>& block = arena.blocks[arena.used_blocks];
    block.reset(new (std::nothrow) char[ARENA_BLOCK]);
    if (!block) return nullptr;
    ++arena.used_blocks;
    arena.next = block.get();
    arena.left = ARENA_BLOCK;
  }
  char* copy = arena.next;
  std::memcpy(copy, text, length);
  copy[length] = '\0';
  arena.next += length + 1;
  arena.left -= length + 1;
  return copy;
}

// The longest token whose bytes are kept; anything longer is skipped anyway.
constexpr std::size_t KEPT_BYTES = dictformat::MAX_WORD_LENGTH + 1;

// Called for every token of the input: one test rejects a token of the wrong
// length or first byte.
inline bool keep_token(const char* text, std::size_t length, Intake& intake) {
  const int letter = dictformat::LETTER_CODES.code[static_cast<unsigned char>(text[0])];
  const bool wrong_length = length - dictformat::MIN_WORD_LENGTH >
                            std::size_t{dictformat::MAX_WORD_LENGTH - dictformat::MIN_WORD_LENGTH};
  if (wrong_length | (letter < 0)) return true;
  // One count per word, whatever becomes of it: a separate test of the fill
  // count and a second table to update cost half the time of a large list.
  const unsigned long long offered = intake.offered.offered[length][letter]++;
  if (offered >= BUCKET_CAPACITY) return true;
  const char* copy = arena_copy(intake.arena, text, length);
  if (!copy) return false;
  const int fill = static_cast<int>(offered);
  intake.word_table.words[length][letter][fill] = copy;
  intake.fill_counts.fill[length][letter] = fill + 1;
  ++intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter];
  return true;
}

// Index of the lowest set bit of a non-zero x: one
// instruction where the compiler offers it, plain C++ elsewhere.
int lowest_bit(std::uint64_t x) {
#if defined(__GNUC__)
  return __builtin_ctzll(x);
#else
  static const unsigned char index[64] = {0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,
                                          62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
                                          63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
                                          46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
  return index[((x & (~x + 1)) * 0x03F79D71B4CB0A89ULL) >> 58];  // de Bruijn
#endif
}

// Where the scan stands between blocks and between chunks of the input.
struct Scan {
  bool in_token = false;         // the byte before the next one belongs to a token
  bool carried = false;          // it started in an earlier chunk: its bytes are in carry
  char carry[KEPT_BYTES];        // its first bytes
  std::size_t carry_length = 0;  // its whole length so far
};

void carry_append(Scan& scan, const unsigned char* bytes, std::size_t count) {
  if (scan.carry_length < KEPT_BYTES) {
    const std::size_t room = KEPT_BYTES - scan.carry_length;
    std::memcpy(scan.carry + scan.carry_length, bytes, count < room ? count : room);
  }
  scan.carry_length += count;
}

// The builtin only where it is one instruction: without one it is a call.
int count_bits(std::uint64_t x) {
#if defined(__GNUC__) && defined(__POPCNT__)
  return __builtin_popcountll(x);
#else
  x = x - ((x >> 1) & 0x5555555555555555ULL);
  x = (x & 0x3333333333333333ULL) + ((x >> 2) & 0x3333333333333333ULL);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
  return static_cast<int>((x * 0x0101010101010101ULL) >> 56);
#endif
}

// Appends base plus the index of each of the count set bits of bits to
// positions, lowest first. Eight are always written, the tested loop only
// runs for more, so the number of tokens in a block costs no guess the
// processor can get wrong.
inline std::uint32_t* append_positions(std::uint32_t* positions, std::uint32_t base, std::uint64_t bits,
                                       int count) {
  constexpr std::uint64_t TOP = std::uint64_t{1} << 63;  // keeps lowest_bit defined once bits run out
  for (int i = 0; i < 8; ++i) {
    positions[i] = base + static_cast<std::uint32_t>(lowest_bit(bits | TOP));
    bits &= bits - 1;
  }
  for (int i = 8; i < count; ++i) {
    positions[i] = base + static_cast<std::uint32_t>(lowest_bit(bits));
    bits &= bits - 1;
  }
  return positions + count;
}

// Finds every token of one chunk from the separator masks, so the bytes
// inside tokens are never looked at one by one: first the positions where
// tokens start and end, then the tokens, pair by pair.
bool scan_chunk(Scan& scan, const unsigned char* chunk, std::size_t size, Intake& intake) {
  if (size == 0) return true;
  std::uint32_t* const starts = intake.token_starts;
  std::uint32_t* const ends = intake.token_ends;
  std::uint32_t* starts_end = starts;
  std::uint32_t* ends_end = ends;
  std::uint64_t previous_separator = scan.in_token ? 0 : 1;
  const auto add_block = [&](const unsigned char* block, std::size_t base, std::size_t length) {
    const std::uint64_t separators = separator_mask(block);
    const std::uint64_t valid = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
    const std::uint64_t after_separator = (separators << 1) | previous_separator;
    const auto at = static_cast<std::uint32_t>(base);
    const std::uint64_t starts_here = ~separators & after_separator & valid;
    const std::uint64_t last_separator = (separators >> (length - 1)) & 1;
    const int start_count = count_bits(starts_here);
    // Starts and ends alternate, so one count gives the other: one more end
    // when a token was open before the block, one fewer when one is open after it.
    const int end_count =
        start_count - static_cast<int>(previous_separator) + static_cast<int>(last_separator);
    starts_end = append_positions(starts_end, at, starts_here, start_count);
    ends_end = append_positions(ends_end, at, separators & ~after_separator & valid, end_count);
    previous_separator = last_separator;
  };
  std::size_t base = 0;
  for (; size - base >= 64; base += 64) add_block(chunk + base, base, 64);
  if (base < size) {
    // The last bytes, padded with zero bytes, which are no separators.
    unsigned char tail[64] = {};
    std::memcpy(tail, chunk + base, size - base);
    add_block(tail, base, size - base);
  }
  const char* text = reinterpret_cast<const char*>(chunk);
  const std::uint32_t* end = ends;
  if (scan.carried && end != ends_end) {
    // The first token to end began in an earlier chunk; its first bytes are in carry.
    carry_append(scan, chunk, *end++);
    scan.carried = false;
    if (!keep_token(scan.carry, scan.carry_length, intake)) return false;
  }
  const std::uint32_t* start = starts;
  for (; end != ends_end; ++end, ++start) {
    if (!keep_token(text + *start, *end - *start, intake)) return false;
  }
  scan.in_token = previous_separator == 0;
  if (scan.in_token) {
    if (scan.carried) {
      carry_append(scan, chunk, size);  // the whole chunk lies inside one token
    } else {
      // The one start left without an end.
      scan.carried = true;
      scan.carry_length = 0;
      carry_append(scan, chunk + *start, size - *start);
    }
  }
  return true;
}

}  // namespace

void reset_intake(Intake& intake) {
  std::memset(&intake.count_table, 0, sizeof intake.count_table);
  std::memset(&intake.fill_counts, 0, sizeof intake.fill_counts);
  std::memset(&intake.offered, 0, sizeof intake.offered);
  for (auto& block : intake.arena.blocks) block.reset();
  intake.arena.used_blocks = 0;
  intake.arena.next = nullptr;
  intake.arena.left = 0;
}

IntakeResult collect_words(std::FILE* input, Intake& intake) {
  Scan scan;
  bool first_chunk = true;
  for (;;) {
    const std::size_t read = std::fread(intake.read_buffer, 1, READ_CHUNK, input);
    const unsigned char* chunk = intake.read_buffer;
    std::size_t size = read;
    // fread fills the whole chunk unless the input ends, so a byte-order mark
    // is always wholly inside the first one.
    if (first_chunk && size >= 3 && chunk[0] == 0xEF && chunk[1] == 0xBB && chunk[2] == 0xBF) {
      chunk += 3;
      size -= 3;
    }
    first_chunk = false;
    if (!scan_chunk(scan, chunk, size, intake)) return IntakeResult::out_of_memory;
    if (read < READ_CHUNK) {
      if (std::ferror(input)) return IntakeResult::read_error;
      break;
    }
  }
  if (scan.in_token && !keep_token(scan.carry, scan.carry_length, intake)) return IntakeResult::out_of_memory;
  return IntakeResult::ok;
}

}  // namespace wordkiln
