// Streams the word region through fixed buffers, whatever the counts promise.
#include "lister.h"

#include <cstring>
#include <utility>

#include "cli/cli.h"

namespace wordsift {

using namespace dictformat;

namespace {

constexpr std::size_t CHUNK = 1 << 16;
// Listings are twice the size of their dictionaries, and the system's cost
// of writing them falls with the size of each write, but little beyond
// 256 KiB.
constexpr std::size_t OUT_CHUNK = 1 << 18;

// Records are read and lines gathered a chunk at a time: the largest files
// hold tens of millions of records.
struct Streams {
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  const Notes* notes = nullptr;
  const Filter* filter = nullptr;
  int error = 0;                         // errno of the write that failed
  unsigned long long lines = 0;          // gathered, written or not
  unsigned long long lines_written = 0;  // by the writes that succeeded
  unsigned long long invalid = 0;
  // A read goes after the part of a record left over from the chunk
  // before. Both buffers have room to spare after their last record or
  // line, for unpack_word_padded's reads and writes.
  unsigned char in[MAX_RECORD_SIZE + CHUNK + PADDED_BYTES];
  std::size_t in_start = 0;
  std::size_t in_end = 0;
  char out[OUT_CHUNK + PADDED_BYTES];
  std::size_t out_used = 0;
};

// Makes at least size bytes available at in + in_start, unless the input ends.
bool fill(Streams& s, std::size_t size) {
  if (s.in_end - s.in_start >= size) return true;
  const std::size_t kept = s.in_end - s.in_start;
  std::memmove(s.in, s.in + s.in_start, kept);
  s.in_start = 0;
  s.in_end = kept + std::fread(s.in + kept, 1, CHUNK, s.input);
  return s.in_end >= size;
}

// Writes the lines gathered; false, with the reason kept, if they cannot be.
bool flush(Streams& s) {
  const std::size_t used = s.out_used;
  s.out_used = 0;
  cli::clear_write_error();
  if (std::fwrite(s.out, 1, used, s.output) == used) {
    s.lines_written = s.lines;
    return true;
  }
  s.error = cli::write_error();
  return false;
}

// Hands a note over, after the words before it where both share a stream.
bool note(Streams& s, Note kind, int length) {
  if (s.notes->in_step) {
    if (!flush(s)) return false;
    cli::clear_write_error();
    if (std::fflush(s.output) != 0) {
      s.error = cli::write_error();
      return false;
    }
  }
  s.notes->show(s.notes->context, kind, length);
  return true;
}

// Moves the input on from offset from to offset to: by a seek where it can
// move, by reading where it cannot (a pipe). A pipe that ends on the way
// is no failure, as a seek past the end of a file is none: the next read
// finds nothing. A read error is.
bool move_forward(std::FILE* input, long from, long to) {
  if (cli::can_seek(input)) return cli::seek(input, to, SEEK_SET);
  unsigned char skipped[RESERVED_SIZE];
  static_assert(COUNTS_OFFSET <= RESERVED_SIZE, "room for the bytes before the counts");
  const std::size_t gap = static_cast<std::size_t>(to - from);
  return std::fread(skipped, 1, gap, input) == gap || !std::ferror(input);
}

}  // namespace

std::optional<CountTable> read_counts(std::FILE* input) {
  if (!move_forward(input, 0, COUNTS_OFFSET)) return std::nullopt;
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

namespace {

// The records of one word length, all 26 buckets, with the length fixed at
// compile time so the decoding of each record is straight-line code.
template <int LENGTH>
ListResult list_length(Streams& s, const CountTable& count_table) {
  constexpr std::size_t SIZE = static_cast<std::size_t>(record_size(LENGTH));
  constexpr std::size_t LINE = LENGTH + 1;
  const bool filtered = s.filter->keep != nullptr;
  bool header_due = filtered;
  if (!filtered && !note(s, Note::header, LENGTH)) return ListResult::write_failed;
  for (int letter = 0; letter < LETTER_COUNT; ++letter) {
    const char first = static_cast<char>('A' + letter);
    std::size_t left = count_table.counts[LENGTH - MIN_WORD_LENGTH][letter];
    while (left > 0) {
      if (s.in_end - s.in_start < SIZE && !fill(s, SIZE))
        return flush(s) ? ListResult::cut_short : ListResult::write_failed;
      if (OUT_CHUNK - s.out_used < LINE && !flush(s)) return ListResult::write_failed;
      // As many records as both buffers hold.
      std::size_t run = (s.in_end - s.in_start) / SIZE;
      if (run > left) run = left;
      if (run > (OUT_CHUNK - s.out_used) / LINE) run = (OUT_CHUNK - s.out_used) / LINE;
      left -= run;
      const unsigned char* record = s.in + s.in_start;
      const unsigned char* const end = record + run * SIZE;
      s.in_start += run * SIZE;
      // Every line of the run has the same length: the lines are counted
      // from the bytes they take, after the run or before a note.
      std::size_t used = s.out_used;
      std::size_t counted = used;
      for (; record != end; record += SIZE) {
        // The letters go straight into their place in the line; the zero
        // byte after them becomes its line end.
        char* line = s.out + used;
        if (unpack_word_padded<LENGTH - 1>(record, line + 1)) {
          line[0] = first;
          if (filtered) {
            if (!s.filter->keep(s.filter->context, std::string_view(line, LENGTH))) continue;
            if (header_due) {
              // The header goes before this word, which a note in step
              // moves to the start of the emptied buffer. No other line of
              // this run is kept before it: the buffer is as the run or the
              // last note left it.
              header_due = false;
              char word[LENGTH];
              std::memcpy(word, line, LENGTH);
              if (!note(s, Note::header, LENGTH)) return ListResult::write_failed;
              used = counted = s.out_used;
              line = s.out + used;
              std::memcpy(line, word, LENGTH);
            }
          }
          line[LENGTH] = '\n';
          used += LINE;
        } else {
          s.lines += (used - counted) / LINE;
          ++s.invalid;
          s.out_used = used;
          if (!note(s, Note::invalid_word, LENGTH)) return ListResult::write_failed;
          used = counted = s.out_used;
        }
      }
      s.lines += (used - counted) / LINE;
      s.out_used = used;
    }
  }
  return ListResult::done;
}

template <int... LENGTHS>
ListResult list_lengths(Streams& s, const CountTable& count_table, std::integer_sequence<int, LENGTHS...>) {
  ListResult result = ListResult::done;
  // Left to right, stopping at the first length that does not finish.
  static_cast<void>(
      ((result = list_length<LENGTHS + MIN_WORD_LENGTH>(s, count_table), result == ListResult::done) && ...));
  return result;
}

}  // namespace

Listing list_words(std::FILE* input, std::FILE* output, const CountTable& count_table, const Notes& notes,
                   const Filter& filter) {
  if (!move_forward(input, RESERVED_OFFSET, WORDS_OFFSET)) return {ListResult::no_words, 0};
  static Streams s;  // over 256 KiB: too large for some hosts' stacks
  s.input = input;
  s.output = output;
  s.notes = &notes;
  s.filter = &filter;
  s.error = 0;
  s.lines = s.lines_written = s.invalid = 0;
  s.in_start = s.in_end = s.out_used = 0;
  ListResult result = list_lengths(s, count_table, std::make_integer_sequence<int, LENGTH_COUNT>{});
  if (result == ListResult::done && !flush(s)) result = ListResult::write_failed;
  return {result, result == ListResult::write_failed ? s.error : 0, s.lines_written, s.invalid};
}

}  // namespace wordsift
