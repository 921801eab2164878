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

struct LetterTable {
  signed char code[256];
};

constexpr LetterTable make_letter_table() {
  LetterTable table{};
  for (int byte = 0; byte < 256; ++byte)
    table.code[byte] = static_cast<signed char>(dictformat::letter_code(static_cast<char>(byte)));
  return table;
}

// A lookup rather than two range tests: word lists mix cases at random.
constexpr LetterTable LETTER_CODES = make_letter_table();

// Called for every token of the input: one test rejects a token of the wrong
// length or first byte.
inline bool keep_token(const char* text, std::size_t length, Intake& intake) {
  const int letter = LETTER_CODES.code[static_cast<unsigned char>(text[0])];
  const bool wrong_length = length - dictformat::MIN_WORD_LENGTH >
                            std::size_t{dictformat::MAX_WORD_LENGTH - dictformat::MIN_WORD_LENGTH};
  if (wrong_length | (letter < 0)) return true;
  int& fill = intake.fill_counts.fill[length][letter];
  if (fill >= BUCKET_CAPACITY) {
    ++intake.skipped.skipped[length][letter];
    return true;
  }
  const char* copy = arena_copy(intake.arena, text, length);
  if (!copy) return false;
  intake.word_table.words[length][letter][fill] = copy;
  ++fill;
  ++intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter];
  return true;
}

// Index of the lowest set bit of a non-zero x, by de Bruijn multiplication:
// portable, and as fast as a count-trailing-zeros instruction here.
int lowest_bit(std::uint64_t x) {
  static const unsigned char index[64] = {0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,
                                          62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
                                          63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
                                          46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
  return index[((x & (~x + 1)) * 0x03F79D71B4CB0A89ULL) >> 58];
}

// Where the scan stands between blocks and between chunks of the input.
struct Scan {
  bool in_token = false;         // the byte before the next one belongs to a token
  std::size_t start = 0;         // where that token starts in the current chunk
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

// A token ends just before chunk[end].
bool end_token(Scan& scan, const unsigned char* chunk, std::size_t end, Intake& intake) {
  if (!scan.carried)
    return keep_token(reinterpret_cast<const char*>(chunk) + scan.start, end - scan.start, intake);
  carry_append(scan, chunk, end);
  scan.carried = false;
  return keep_token(scan.carry, scan.carry_length, intake);
}

// Finds every token boundary of one chunk from the separator masks, so the
// bytes inside tokens are never looked at one by one.
bool scan_chunk(Scan& scan, const unsigned char* chunk, std::size_t size, Intake& intake) {
  std::uint64_t previous_separator = scan.in_token ? 0 : 1;
  unsigned char tail[64];
  for (std::size_t base = 0; base < size; base += 64) {
    const std::size_t length = size - base < 64 ? size - base : 64;
    const unsigned char* block = chunk + base;
    if (length < 64) {
      std::memset(tail, 0, sizeof tail);
      std::memcpy(tail, block, length);
      block = tail;
    }
    const std::uint64_t separators = separator_mask(block);
    const std::uint64_t valid = length == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << length) - 1;
    std::uint64_t changes = (separators ^ ((separators << 1) | previous_separator)) & valid;
    while (changes != 0) {
      const int bit = lowest_bit(changes);
      changes &= changes - 1;
      const std::size_t at = base + static_cast<std::size_t>(bit);
      if ((separators >> bit) & 1) {
        if (!end_token(scan, chunk, at, intake)) return false;
      } else {
        scan.start = at;
      }
    }
    previous_separator = (separators >> (length - 1)) & 1;
  }
  if (size == 0) return true;
  scan.in_token = previous_separator == 0;
  if (scan.in_token) {
    if (scan.carried) {
      carry_append(scan, chunk, size);  // the whole chunk lies inside one token
    } else {
      scan.carried = true;
      scan.carry_length = 0;
      carry_append(scan, chunk + scan.start, size - scan.start);
    }
  }
  return true;
}

}  // namespace

void reset_intake(Intake& intake) {
  std::memset(&intake.count_table, 0, sizeof intake.count_table);
  std::memset(&intake.fill_counts, 0, sizeof intake.fill_counts);
  std::memset(&intake.skipped, 0, sizeof intake.skipped);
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
