// Streaming tokenizer and bucket tables of Wordkiln.
#include "intake.h"

#include <cstring>
#include <new>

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

constexpr bool is_separator(unsigned char c) { return c == ' ' || c == '\r' || c == '\n'; }

// The token being read; only its first MAX_WORD_LENGTH + 1 bytes are kept,
// which is enough to tell that a longer one is too long.
struct Token {
  char text[dictformat::MAX_WORD_LENGTH + 1];
  std::size_t length = 0;
};

bool keep_token(const Token& token, Intake& intake) {
  if (token.length < dictformat::MIN_WORD_LENGTH || token.length > dictformat::MAX_WORD_LENGTH) return true;
  const int letter = dictformat::letter_code(token.text[0]);
  if (letter < 0) return true;
  const int length = static_cast<int>(token.length);
  int& fill = intake.fill_counts.fill[length][letter];
  if (fill >= BUCKET_CAPACITY) {
    ++intake.skipped.skipped[length][letter];
    return true;
  }
  const char* copy = arena_copy(intake.arena, token.text, token.length);
  if (!copy) return false;
  intake.word_table.words[length][letter][fill] = copy;
  ++fill;
  ++intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter];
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
  Token token;
  bool first_chunk = true;
  for (;;) {
    const std::size_t read = std::fread(intake.read_buffer, 1, READ_CHUNK, input);
    const unsigned char* p = intake.read_buffer;
    const unsigned char* const end = p + read;
    // fread fills the whole chunk unless the input ends, so a byte-order mark
    // is always wholly inside the first one.
    if (first_chunk && read >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
    first_chunk = false;
    for (; p != end; ++p) {
      if (is_separator(*p)) {
        if (token.length != 0) {
          if (!keep_token(token, intake)) return IntakeResult::out_of_memory;
          token.length = 0;
        }
      } else {
        if (token.length <= dictformat::MAX_WORD_LENGTH) token.text[token.length] = static_cast<char>(*p);
        ++token.length;
      }
    }
    if (read < READ_CHUNK) {
      if (std::ferror(input)) return IntakeResult::read_error;
      break;
    }
  }
  if (token.length != 0 && !keep_token(token, intake)) return IntakeResult::out_of_memory;
  return IntakeResult::ok;
}

}  // namespace wordkiln
