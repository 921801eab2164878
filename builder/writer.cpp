// Writes the dictionary layout around the words collected by the intake.
#include "writer.h"

#include <cstring>

#include "cli/cli.h"

namespace wordkiln {

using namespace dictformat;

namespace {

void put_u16(unsigned char* at, unsigned value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

int write_counts(std::FILE* output, const CountTable& count_table) {
  if (std::fseek(output, COUNTS_OFFSET, SEEK_SET) != 0) return -1;
  unsigned char bytes[COUNTS_SIZE] = {};
  std::uint16_t total = 0;
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned count = count_table.counts[length - MIN_WORD_LENGTH][letter];
      total = static_cast<std::uint16_t>(total + count);
      put_u16(bytes + 2 * bucket_index(length, letter), count);
    }
  }
  if (std::fwrite(bytes, 1, sizeof bytes, output) != sizeof bytes) return -1;
  const long after_counts = std::ftell(output);
  if (after_counts < 0 || std::fseek(output, TOTAL_OFFSET, SEEK_SET) != 0) return -1;
  unsigned char total_bytes[2];
  put_u16(total_bytes, total);
  if (std::fwrite(total_bytes, 1, 2, output) != 2) return -1;
  // Moving back flushes the total; a failure here would otherwise go unseen.
  if (std::fseek(output, after_counts, SEEK_SET) != 0) return -1;
  return 0;
}

namespace {

// Records are gathered here and written in large pieces; what was gathered
// before a failing word still goes out first.
struct RecordBuffer {
  unsigned char bytes[1 << 16];
  std::size_t used = 0;
};

bool flush_records(std::FILE* output, RecordBuffer& buffer) {
  const std::size_t used = buffer.used;
  buffer.used = 0;
  return std::fwrite(buffer.bytes, 1, used, output) == used;
}

// Starts fetching a word a few records ahead: the words of one bucket lie
// scattered over the copies, in input order.
inline void prefetch(const char* word) {
#if defined(__GNUC__)
  __builtin_prefetch(word);
#else
  (void)word;
#endif
}

// The word for a message: each control byte but the tab, NUL included, as
// \xNN, so that none acts on a terminal and the whole word shows; every
// other byte as it was read.
constexpr std::size_t SHOWN_SIZE = 4 * MAX_WORD_LENGTH + 1;

void show_word(const char* word, std::size_t length, char (&shown)[SHOWN_SIZE]) {
  static const char digits[] = "0123456789ABCDEF";
  char* at = shown;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(word[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      *at++ = '\\';
      *at++ = 'x';
      *at++ = digits[byte >> 4];
      *at++ = digits[byte & 0xF];
    } else {
      *at++ = static_cast<char>(byte);
    }
  }
  *at = '\0';
}

}  // namespace

int write_words(std::FILE* output, const CountTable& count_table, const WordTable& word_table) {
  if (std::fseek(output, WORDS_OFFSET, SEEK_SET) != 0) {
    cli::report("Failed to seek to word data\n");
    return -1;
  }
  static RecordBuffer buffer;
  buffer.used = 0;
  constexpr unsigned AHEAD = 8;
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    const std::size_t size = static_cast<std::size_t>(record_size(length));
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned count = count_table.counts[length - MIN_WORD_LENGTH][letter];
      const auto word = [&](unsigned k) { return word_table.word(length, letter, static_cast<int>(k)); };
      for (unsigned k = 0; k < count && k < AHEAD; ++k) prefetch(word(k));
      for (unsigned k = 0; k < count; ++k) {
        if (k + AHEAD < count) prefetch(word(k + AHEAD));
        if (sizeof buffer.bytes - buffer.used < RECORD_BUFFER_SIZE && !flush_records(output, buffer)) {
          cli::report("Failed to write word data\n");
          return -1;
        }
        // pack_word may touch the whole 32-byte working buffer.
        unsigned char* record = buffer.bytes + buffer.used;
        std::memset(record, 0, RECORD_BUFFER_SIZE);
        if (!pack_word(word(k), length - 1, record)) {
          const bool flushed = flush_records(output, buffer);
          char shown[SHOWN_SIZE];
          show_word(word(k), static_cast<std::size_t>(length), shown);
          cli::report("Could not pack word %s\n", shown);
          if (!flushed) cli::report("Failed to write word data\n");
          return -1;
        }
        buffer.used += size;
      }
    }
  }
  if (!flush_records(output, buffer)) {
    cli::report("Failed to write word data\n");
    return -1;
  }
  return 0;
}

}  // namespace wordkiln
