// Streams the word region through fixed buffers, whatever the counts promise.
#include "lister.h"

#include <cerrno>
#include <cstring>

#include "cli/cli.h"

namespace wordsift {

using namespace dictformat;

namespace {

constexpr std::size_t CHUNK = 1 << 16;

// Records are read and lines gathered a chunk at a time: the largest files
// hold tens of millions of records.
struct Streams {
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  unsigned char in[CHUNK];
  std::size_t in_start = 0;
  std::size_t in_end = 0;
  char out[CHUNK];
  std::size_t out_used = 0;
};

// Makes at least size bytes available at in + in_start, unless the input ends.
bool fill(Streams& s, std::size_t size) {
  if (s.in_end - s.in_start >= size) return true;
  const std::size_t kept = s.in_end - s.in_start;
  std::memmove(s.in, s.in + s.in_start, kept);
  s.in_start = 0;
  s.in_end = kept + std::fread(s.in + kept, 1, CHUNK - kept, s.input);
  return s.in_end >= size;
}

bool flush(Streams& s) {
  const std::size_t used = s.out_used;
  s.out_used = 0;
  if (std::fwrite(s.out, 1, used, s.output) == used) return true;
  cli::report_system_error("Error writing output file", errno);
  return false;
}

}  // namespace

std::optional<CountTable> read_counts(std::FILE* input) {
  if (std::fseek(input, COUNTS_OFFSET, SEEK_SET) != 0) return std::nullopt;
  unsigned char bytes[COUNTS_SIZE];
  if (std::fread(bytes, 1, sizeof bytes, input) != sizeof bytes) return std::nullopt;
  CountTable table{};
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned char* at = bytes + 2 * bucket_index(length, letter);
      table.counts[length - MIN_WORD_LENGTH][letter] = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    }
  }
  return table;
}

ListResult list_words(std::FILE* input, std::FILE* output, const CountTable& count_table) {
  if (std::fseek(input, WORDS_OFFSET, SEEK_SET) != 0) {
    cli::report("Failed to seek to word data\n");
    return ListResult::cut_short;
  }
  static Streams s;  // 128 KiB: too large for every host's stack
  s.input = input;
  s.output = output;
  s.in_start = s.in_end = s.out_used = 0;
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    const std::size_t size = static_cast<std::size_t>(record_size(length));
    const int letters = length - 1;
    std::printf("== Words of length %d ==\n", length);
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned count = count_table.counts[length - MIN_WORD_LENGTH][letter];
      for (unsigned k = 0; k < count; ++k) {
        if (!fill(s, size)) {
          if (!flush(s)) return ListResult::write_failed;
          cli::report("Failed to read word data\n");
          return ListResult::cut_short;
        }
        const unsigned char* record = s.in + s.in_start;
        s.in_start += size;
        // A line is at most the first letter, 14 more, a line end; unpack
        // also writes its zero byte where the line end goes.
        if (CHUNK - s.out_used < TEXT_BUFFER_SIZE + 1 && !flush(s)) return ListResult::write_failed;
        char* line = s.out + s.out_used;
        if (unpack_word(record, letters, line + 1)) {
          line[0] = static_cast<char>('A' + letter);
          line[length] = '\n';
          s.out_used += static_cast<std::size_t>(length) + 1;
        } else {
          std::fputs("(invalid word data)\n", stdout);
        }
      }
    }
  }
  return flush(s) ? ListResult::done : ListResult::write_failed;
}

}  // namespace wordsift
