// The intake's pipeline: reading chunks, scanning them on threads and taking
// their words into the store in input order, or all on the calling thread.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#if DCT_THREADS
#include <atomic>
#include <thread>
#endif

#include "chunk_scan.h"
#include "intake.h"
#include "thread_waits.h"

namespace wordkiln {
namespace {

// One chunk of the input on its way through the intake: read, then scanned
// for words by whichever thread is free, then taken into the store in input
// order.
struct Chunk {
  // Aligned: some processors copy a read into a buffer that is not aligned
  // to 32 bytes at a quarter of the speed. A word's copy may read on past
  // the bytes read.
  alignas(64) unsigned char bytes[READ_CHUNK + COPY_BYTES];
  std::size_t size;
  bool opens_in_token;  // the byte before the chunk belongs to a token
  bool last;            // the input ends with this chunk
  std::size_t end;      // bytes of the input up to the end of this chunk
  ChunkWords found;
#if DCT_THREADS
  // One more than the number of the chunk last scanned here.
  Progress scanned;
#endif

  std::span<const unsigned char> read_bytes() const { return {bytes, size}; }
};

// The bytes kept of a token: more than the longest word, and enough for its copy.
constexpr std::size_t KEPT_BYTES = COPY_BYTES;

// The token that runs from one chunk into the next.
struct Carry {
  bool open = false;       // one has begun and not yet ended
  char bytes[KEPT_BYTES];  // its first bytes
  std::size_t length = 0;  // its whole length so far
};

void carry_append(Carry& carry, std::span<const unsigned char> bytes) {
  if (carry.length < KEPT_BYTES)
    std::memcpy(carry.bytes + carry.length, bytes.data(), std::min(bytes.size(), KEPT_BYTES - carry.length));
  carry.length += bytes.size();
}

// Takes a scanned chunk's words into the store; chunks come in input order.
void take_chunk(Carry& carry, const Chunk& chunk, WordStore& store) {
  if (chunk.size == 0) return;
  const ChunkWords& found = chunk.found;
  if (carry.open) {
    carry_append(carry, chunk.read_bytes().first(found.first_separator));
    if (found.first_separator == chunk.size) return;  // the whole chunk lies inside the token
    carry.open = false;
    keep_token(store, carry.bytes, carry.length);
  }
  const char* text = reinterpret_cast<const char*>(chunk.bytes);
  for (std::size_t i = 0; i < found.count; ++i) {
    const std::uint32_t word = found.words[i];
    keep_word(store, text + found_start(word), found_length(word), found_column(word));
  }
  if (found.open_start < chunk.size) {
    carry.open = true;
    carry.length = 0;
    carry_append(carry, chunk.read_bytes().subspan(found.open_start));
  }
}

// Reads the chunks in order; only one thread at a time reads.
struct Reader {
  std::FILE* input;
  bool first = true;
  bool last_in_token = false;  // the last byte read belongs to a token
  bool ended = false;          // the input has ended or failed
  bool failed = false;
  int error = 0;          // errno of a failure, for the calling thread
  std::size_t bytes = 0;  // read so far, less a byte-order mark
};

void read_chunk(Reader& reader, Chunk& chunk) {
  const std::size_t read = std::fread(chunk.bytes, 1, READ_CHUNK, reader.input);
  chunk.size = read;
  // fread fills the whole chunk unless the input ends, so a byte-order mark
  // is always wholly inside the first one.
  if (reader.first && read >= 3 && chunk.bytes[0] == 0xEF && chunk.bytes[1] == 0xBB &&
      chunk.bytes[2] == 0xBF) {
    std::memmove(chunk.bytes, chunk.bytes + 3, read - 3);
    chunk.size = read - 3;
  }
  reader.first = false;
  reader.bytes += chunk.size;
  chunk.end = reader.bytes;
  chunk.opens_in_token = reader.last_in_token;
  if (chunk.size > 0) {
    const unsigned char last = chunk.bytes[chunk.size - 1];
    reader.last_in_token = last != ' ' && last != '\r' && last != '\n';
  }
  chunk.last = read < READ_CHUNK;
  if (chunk.last) {
    reader.ended = true;
    reader.failed = std::ferror(reader.input) != 0;
    reader.error = errno;
  }
}

IntakeResult finish(const Reader& reader, const Carry& carry, WordStore& store) {
  if (reader.failed) {
    errno = reader.error;
    return IntakeResult::read_error;
  }
  if (carry.open) keep_token(store, carry.bytes, carry.length);
  return IntakeResult::ok;
}

IntakeResult collect_alone(std::FILE* input, WordStore& store) {
  const std::unique_ptr<Chunk> chunk(new (std::nothrow) Chunk);
  const std::unique_ptr<ScanMasks> masks(new (std::nothrow) ScanMasks);
  if (!chunk || !masks) return IntakeResult::out_of_memory;
  Reader reader{input};
  Carry carry;
  while (!reader.ended) {
    read_chunk(reader, *chunk);
    scan_chunk(chunk->read_bytes(), chunk->opens_in_token, store.full, *masks, store.offered, chunk->found);
    take_chunk(carry, *chunk, store);
  }
  return finish(reader, carry, store);
}

#if DCT_THREADS
// What a thread that scans works with.
struct Scanner {
  int part;  // of the WordTable, for its first touches
  ScanMasks masks;
  OfferedCounts offered;  // the words it found, added to the store's at the end
};

// Chunks in flight: one for each scanner, one being read and one being taken.
constexpr std::size_t chunk_slots(int scanners) { return static_cast<std::size_t>(scanners) + 2; }

// The reading thread's progress in one number, so that a scanner waits on
// one value: the chunks read, times two, plus one once the input has ended.
constexpr std::size_t reading(std::size_t chunks, bool ended) { return 2 * chunks + (ended ? 1 : 0); }
constexpr std::size_t chunks_read(std::size_t progress) { return progress / 2; }
constexpr bool reading_ended(std::size_t progress) { return progress % 2 != 0; }

// What the threads share. Chunk n goes into slot n % slots, and each count
// says how far one stage has come, so each slot and the reader belong to one
// thread at a time: to the reader until read counts past it, then to the
// scanner that claimed it until its scanned number is set, then to the taker
// until taken counts past it.
struct Pipeline {
  Pipeline(WordStore& into, std::FILE* input, Chunk* slots_in, std::size_t slot_count)
      : store(into), reader{input}, chunks(slots_in), slots(slot_count) {}
  WordStore& store;
  Reader reader;
  Chunk* const chunks;
  const std::size_t slots;
  Progress read{reading(0, false)};                  // as reading() gives it
  std::atomic<std::size_t> claimed{0};               // chunks claimed by a scanner
  Progress taken;                                    // chunks taken
  Progress started;                                  // scanners started, once all are
  Progress warmed;                                   // scanners done with their part of the table
};

void publish_reading(Pipeline& p, std::size_t progress) { advance(p.read, progress); }

// The reading thread: reads ahead into the slots as they are taken.
void read_chunks(Pipeline& p) {
  for (std::size_t n = 0; !p.reader.ended; ++n) {
    wait_for(p.taken, [&](std::size_t taken) { return taken + p.slots > n; });
    read_chunk(p.reader, p.chunks[n % p.slots]);
    publish_reading(p, reading(n + 1, p.reader.ended));
  }
}

// First touches cost microseconds each, and the taking thread, which
// keeps every word, would stop for each page of the store it reaches. A
// list longer than a chunk has its WordTable touched by the scanners before
// any word is taken, and the copies of each chunk's words by the scanner of
// the chunk: a chunk's words take no more bytes than the chunk and those
// before it, so the taker is never in the part being touched.
void warm_part_of_table(Pipeline& p, int part) {
  const std::size_t progress = wait_for(
      p.read, [](std::size_t seen) { return chunks_read(seen) > 0 || reading_ended(seen); });
  const bool longer_than_a_chunk = chunks_read(progress) > 0 && !reading_ended(progress);
  // Only once all are started is it known how many share the table.
  const int parts = static_cast<int>(wait_for(p.started, [](std::size_t n) { return n != 0; }));
  if (longer_than_a_chunk) warm_table(p.store, part, parts);
  count_one(p.warmed);
}

// A scanning thread: claims the next chunk and scans it once it is read.
void scan_chunks(Pipeline& p, Scanner& scanner) {
  warm_part_of_table(p, scanner.part);
  for (;;) {
    const std::size_t n = p.claimed.fetch_add(1);
    const std::size_t progress = wait_for(
        p.read, [n](std::size_t seen) { return chunks_read(seen) > n || reading_ended(seen); });
    if (chunks_read(progress) <= n) return;  // the input ended before this chunk
    Chunk& chunk = p.chunks[n % p.slots];
    scan_chunk(chunk.read_bytes(), chunk.opens_in_token, p.store.full, scanner.masks, scanner.offered,
               chunk.found);
    warm_copies(p.store, chunk.end - chunk.size + COPY_BYTES, chunk.end + COPY_BYTES);
    advance(chunk.scanned, n + 1);
  }
}

// One thread reads, the scanners scan, and the calling thread takes the
// chunks in order. Nothing, before any input is read, when the threads or
// their storage cannot be had.
std::optional<IntakeResult> collect_together(std::FILE* input, WordStore& store, int scanners) {
  const std::size_t slots = chunk_slots(scanners);
  const std::unique_ptr<Chunk[]> chunks(new (std::nothrow) Chunk[slots]);
  const std::unique_ptr<Scanner[]> scanning(new (std::nothrow) Scanner[static_cast<std::size_t>(scanners)]());
  if (!chunks || !scanning) return std::nullopt;
  Pipeline p(store, input, chunks.get(), slots);
  std::thread threads[MOST_SCANNERS + 1];
  int started = 0;
  for (int i = 0; i < scanners; ++i) scanning[i].part = i;
  while (started < scanners && start_thread(threads[started], scan_chunks, p, scanning[started])) ++started;
  const int scanning_threads = started;
  advance(p.started, static_cast<std::size_t>(scanning_threads));
  const bool reader = started > 0 && start_thread(threads[started], read_chunks, p);
  if (reader) {
    ++started;
    const auto all = static_cast<std::size_t>(scanning_threads);
    wait_for(p.warmed, [all](std::size_t warmed) { return warmed == all; });
  } else {
    publish_reading(p, reading(0, true));  // the scanners started stop at once
  }
  Carry carry;
  for (std::size_t n = 0; reader; ++n) {
    Chunk& chunk = chunks[n % slots];
    wait_for(chunk.scanned, [n](std::size_t scanned) { return scanned == n + 1; });
    take_chunk(carry, chunk, store);
    const bool last = chunk.last;  // the slot is the reader's again once taken
    advance(p.taken, n + 1);
    if (last) break;
  }
  for (int i = 0; i < started; ++i) threads[i].join();
  if (!reader) return std::nullopt;
  for (int i = 0; i < scanning_threads; ++i) add_offered(store, scanning[i].offered);
  return finish(p.reader, carry, store);
}
#endif

}  // namespace

IntakeResult collect_words(std::FILE* input, WordStore& store, int scanners) {
  if (!reserve_copies(store)) return IntakeResult::out_of_memory;
#if DCT_THREADS
  if (scanners > 0) {
    if (const auto result = collect_together(input, store, std::min(scanners, MOST_SCANNERS))) return *result;
  }
#else
  static_cast<void>(scanners);
#endif
  return collect_alone(input, store);
}

int default_scanners() {
#if DCT_THREADS
  // The reading and the taking thread need a processor each; with fewer
  // than three, the threads would only take turns, so one does all.
  return spare_processors(2, MOST_SCANNERS);
#else
  return 0;
#endif
}

}  // namespace wordkiln
