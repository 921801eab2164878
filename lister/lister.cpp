// Streams the word region through fixed buffers, whatever the counts promise.
#include "lister.h"

#include <cerrno>
#include <cstring>
#include <utility>

#if DCT_THREADS
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#endif

#include "cli/cli.h"

namespace wordsift {

using namespace dictformat;

namespace {

constexpr std::size_t CHUNK = 1 << 16;
// Listings are twice the size of their dictionaries, and the system's cost
// of writing them falls with the size of each write, but little beyond
// 256 KiB; two buffers of 1 MiB cost more memory than the rest of the program.
constexpr std::size_t OUT_CHUNK = 1 << 18;
constexpr std::size_t IN_HEAD = 64;
static_assert(IN_HEAD >= MAX_RECORD_SIZE, "room for the part of a record left over");

#if DCT_THREADS
// Writes each full buffer of lines on a thread of its own while the next
// is filled: the listing is twice the size of the dictionary, and its
// writing takes about as long as its decoding.
struct Writer {
  std::FILE* output = nullptr;
  std::mutex lock;
  std::condition_variable changed;
  const char* bytes = nullptr;  // the buffer handed over, while busy
  std::size_t size = 0;
  bool busy = false;
  bool failed = false;
  int error = 0;  // errno of the failed write, for the calling thread
  bool stop = false;
  std::thread thread;
};

void write_buffers(Writer& w) {
  std::unique_lock<std::mutex> guard(w.lock);
  for (;;) {
    w.changed.wait(guard, [&] { return w.busy || w.stop; });
    if (!w.busy) return;
    guard.unlock();
    const bool written = std::fwrite(w.bytes, 1, w.size, w.output) == w.size;
    const int error = errno;
    guard.lock();
    if (!written) {
      w.failed = true;
      w.error = error;
    }
    w.busy = false;
    w.changed.notify_all();
  }
}
#endif

// Records are read and lines gathered a chunk at a time: the largest files
// hold tens of millions of records.
struct Streams {
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  // Both buffers have room to spare after their last record or line, for
  // the decoder's wide reads and writes. Reads go to in + IN_HEAD, after
  // the part of a record left over from the chunk before: some processors
  // copy a read into a buffer that is not aligned to 32 bytes at a quarter
  // of the speed.
  alignas(64) unsigned char in[IN_HEAD + CHUNK + PADDED_BYTES] = {};
  std::size_t in_start = 0;
  std::size_t in_end = 0;
  // Lines go to out[filling] while the other buffer may still be written.
  alignas(64) char out[2][OUT_CHUNK + PADDED_BYTES];
  int filling = 0;
  std::size_t out_used = 0;
#if DCT_THREADS
  Writer writer;  // its thread is joinable while it runs
#endif
};

// Makes at least size bytes available at in + in_start, unless the input ends.
bool fill(Streams& s, std::size_t size) {
  if (s.in_end - s.in_start >= size) return true;
  const std::size_t kept = s.in_end - s.in_start;
  std::memmove(s.in + IN_HEAD - kept, s.in + s.in_start, kept);
  s.in_start = IN_HEAD - kept;
  s.in_end = IN_HEAD + std::fread(s.in + IN_HEAD, 1, CHUNK, s.input);
  return s.in_end - s.in_start >= size;
}

bool report_write_error(int error) {
  cli::report_system_error("Error writing output file", error);
  return false;
}

// Waits until every line handed over is written; false, once reported, if
// any could not be. Called before anything else is said, so the messages
// come as they would if each write were made at once.
bool settle([[maybe_unused]] Streams& s) {
#if DCT_THREADS
  if (s.writer.thread.joinable()) {
    Writer& w = s.writer;
    std::unique_lock<std::mutex> guard(w.lock);
    w.changed.wait(guard, [&] { return !w.busy; });
    if (w.failed) return report_write_error(w.error);
  }
#endif
  return true;
}

// Writes the lines gathered, or hands them to the writer's thread.
bool flush(Streams& s) {
  if (!settle(s)) return false;
  const char* bytes = s.out[s.filling];
  const std::size_t used = s.out_used;
  s.out_used = 0;
#if DCT_THREADS
  if (s.writer.thread.joinable()) {
    Writer& w = s.writer;
    const std::lock_guard<std::mutex> guard(w.lock);
    w.bytes = bytes;
    w.size = used;
    w.busy = true;
    w.changed.notify_all();
    s.filling ^= 1;
    return true;
  }
#endif
  if (std::fwrite(bytes, 1, used, s.output) == used) return true;
  return report_write_error(errno);
}

// Starts the writer's thread where there are threads and processors for it,
// and stops it again when the listing ends, however it ends.
struct WriterThread {
  WriterThread(Streams& streams, Writes writes) : s(streams) {
#if DCT_THREADS
    if (writes != Writes::behind || std::thread::hardware_concurrency() < 2) return;
    Writer& w = s.writer;
    w.output = s.output;
    w.busy = w.failed = w.stop = false;
    try {
      w.thread = std::thread(write_buffers, std::ref(w));
    } catch (const std::exception&) {  // no thread, or no storage for one: write here
    }
#else
    static_cast<void>(writes);
#endif
  }
  ~WriterThread() {
#if DCT_THREADS
    if (!s.writer.thread.joinable()) return;
    {
      const std::lock_guard<std::mutex> guard(s.writer.lock);
      s.writer.stop = true;
      s.writer.changed.notify_all();
    }
    s.writer.thread.join();
#endif
  }
  WriterThread(const WriterThread&) = delete;
  WriterThread& operator=(const WriterThread&) = delete;
  Streams& s;
};

// Moves the input on from offset from to offset to: by a seek where it can
// move, by reading where it cannot (a pipe). A pipe that ends on the way
// is no failure, as a seek past the end of a file is none: the next read
// finds nothing. A read error is.
bool move_forward(std::FILE* input, long from, long to) {
  if (cli::can_seek(input)) return std::fseek(input, to, SEEK_SET) == 0;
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
  if (!settle(s)) return ListResult::write_failed;
  char header[32];
  std::snprintf(header, sizeof header, "== Words of length %d ==\n", LENGTH);
  cli::output(header);
  for (int letter = 0; letter < LETTER_COUNT; ++letter) {
    const char first = static_cast<char>('A' + letter);
    const unsigned count = count_table.counts[LENGTH - MIN_WORD_LENGTH][letter];
    std::size_t left = count;
    while (left > 0) {
      if (s.in_end - s.in_start < SIZE && !fill(s, SIZE)) {
        if (!flush(s) || !settle(s)) return ListResult::write_failed;
        cli::report("Failed to read word data\n");
        return ListResult::cut_short;
      }
      if (OUT_CHUNK - s.out_used < LINE && !flush(s)) return ListResult::write_failed;
      // As many records as both buffers hold, through locals the compiler
      // keeps in registers: the text stores could alias the buffer state.
      std::size_t run = (s.in_end - s.in_start) / SIZE;
      if (run > left) run = left;
      if (run > (OUT_CHUNK - s.out_used) / LINE) run = (OUT_CHUNK - s.out_used) / LINE;
      const unsigned char* record = s.in + s.in_start;
      char* const out = s.out[s.filling];
      char* line = out + s.out_used;
      for (const unsigned char* end = record + run * SIZE; record != end; record += SIZE) {
        // The decoder also writes where the line end and the next line go.
        if (unpack_word_padded<LENGTH - 1>(record, line + 1)) {
          line[0] = first;
          line[LENGTH] = '\n';
          line += LINE;
        } else {
          if (!settle(s)) return ListResult::write_failed;
          cli::output("(invalid word data)\n");
        }
      }
      s.in_start = static_cast<std::size_t>(record - s.in);
      s.out_used = static_cast<std::size_t>(line - out);
      left -= run;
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

ListResult list_words(std::FILE* input, std::FILE* output, const CountTable& count_table, Writes writes) {
  if (!move_forward(input, RESERVED_OFFSET, WORDS_OFFSET)) {
    cli::report("Failed to seek to word data\n");
    return ListResult::cut_short;
  }
  static Streams s;  // over 1 MiB: too large for every host's stack
  s.input = input;
  s.output = output;
  s.in_start = s.in_end = s.out_used = 0;
  const WriterThread writer(s, writes);
  const ListResult result = list_lengths(s, count_table, std::make_integer_sequence<int, LENGTH_COUNT>{});
  if (result != ListResult::done) return result;
  return flush(s) && settle(s) ? ListResult::done : ListResult::write_failed;
}

}  // namespace wordsift
