// Streaming tokenizer and bucket tables of Wordkiln.
#include "intake.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

#if DCT_THREADS
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <thread>
#endif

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

// Keeps a word of 2 to 15 bytes that starts with a letter if its bucket
// has room; column is that letter's low five bits.
inline bool keep_word(const char* text, std::size_t length, int column, Intake& intake) {
  const int letter = column - offered_column(0);
  const int fill = intake.fill_counts.fill[length][letter];
  if (fill >= BUCKET_CAPACITY) return true;
  const char* copy = arena_copy(intake.arena, text, length);
  if (!copy) return false;
  intake.word_table.words[length][letter][fill] = copy;
  intake.fill_counts.fill[length][letter] = fill + 1;
  ++intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter];
  if (fill + 1 == BUCKET_CAPACITY) {
    const auto bucket = static_cast<unsigned>(bucket_number(length, column));
    intake.full.bits[bucket / 64].fetch_or(std::uint64_t{1} << (bucket % 64), std::memory_order_relaxed);
  }
  return true;
}

// Any token: one of the wrong length or first byte is dropped, any other offered.
bool keep_token(const char* text, std::size_t length, Intake& intake) {
  const bool wrong_length = length - dictformat::MIN_WORD_LENGTH >
                            std::size_t{dictformat::MAX_WORD_LENGTH - dictformat::MIN_WORD_LENGTH};
  if (wrong_length || dictformat::LETTER_CODES.code[static_cast<unsigned char>(text[0])] < 0) return true;
  const int column = column_of(text[0]);
  ++intake.offered.offered[length][column];
  return keep_word(text, length, column, intake);
}

#if !defined(__GNUC__)
// Index of the one set bit of x, without a builtin: de Bruijn.
int single_bit_index(std::uint64_t x) {
  static const unsigned char index[64] = {0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,
                                          62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
                                          63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
                                          46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
  return index[(x * 0x03F79D71B4CB0A89ULL) >> 58];
}
#endif

// Index of the lowest and of the highest set bit of a non-zero x: one
// instruction where the compiler offers it, plain C++ elsewhere.
inline int lowest_bit(std::uint64_t x) {
#if defined(__GNUC__)
  return __builtin_ctzll(x);
#else
  return single_bit_index(x & (~x + 1));
#endif
}

inline int highest_bit(std::uint64_t x) {
#if defined(__GNUC__)
  return 63 - __builtin_clzll(x);
#else
  for (int step = 1; step < 64; step *= 2) x |= x >> step;
  return single_bit_index(x ^ (x >> 1));
#endif
}

// The token that runs from one chunk into the next.
struct Carry {
  bool open = false;       // one has begun and not yet ended
  char bytes[KEPT_BYTES];  // its first bytes
  std::size_t length = 0;  // its whole length so far
};

void carry_append(Carry& carry, const unsigned char* bytes, std::size_t count) {
  if (carry.length < KEPT_BYTES) {
    const std::size_t room = KEPT_BYTES - carry.length;
    std::memcpy(carry.bytes + carry.length, bytes, count < room ? count : room);
  }
  carry.length += count;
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

// Finds the words of one chunk from its masks, so the bytes inside tokens
// are never looked at one by one: first the starts of the tokens that can be
// words, from the bits of whole blocks, then their lengths. Tokens too short,
// too long or without a letter first cost nothing more. Needs only the chunk
// and the buckets known to be full, so any thread may scan it.
void scan_chunk(Chunk& chunk, const FullBuckets& full) {
  const std::size_t size = chunk.size;
  if (size == 0) return;
  std::uint64_t* const separators = chunk.separators;
  const std::size_t blocks = (size + 63) / 64;
  for (std::size_t block = 0; block < size / 64; ++block) {
    const BlockMasks masks = block_masks(chunk.bytes + 64 * block);
    separators[block] = masks.separators;
    chunk.letters[block] = masks.letters;
  }
  if (size % 64 != 0) {
    // The last bytes, padded with spaces: every token has ended by the end of the chunk.
    unsigned char tail[64];
    std::memset(tail, ' ', sizeof tail);
    std::memcpy(tail, chunk.bytes + (size - size % 64), size % 64);
    const BlockMasks masks = block_masks(tail);
    separators[size / 64] = masks.separators;
    chunk.letters[size / 64] = masks.letters;
  }
  separators[blocks] = ~std::uint64_t{0};

  if (chunk.opens_in_token) {
    std::size_t block = 0;
    while (separators[block] == 0) ++block;
    const std::size_t first = 64 * block + static_cast<std::size_t>(lowest_bit(separators[block]));
    chunk.first_separator = first < size ? first : size;
  }

  std::uint32_t* const words = chunk.words;
  std::uint32_t* words_end = words;
  std::uint64_t previous_separator = chunk.opens_in_token ? 0 : 1;
  for (std::size_t block = 0; block < blocks; ++block) {
    const std::uint64_t here = separators[block];
    const std::uint64_t next = separators[block + 1];
    const std::uint64_t token_starts = ~here & ((here << 1) | previous_separator);
    const std::uint64_t one_byte = (here >> 1) | (next << 63);
    const std::uint64_t starts = token_starts & chunk.letters[block] & ~one_byte & ~long_runs(here, next);
    words_end =
        append_positions(words_end, static_cast<std::uint32_t>(64 * block), starts, count_bits(starts));
    previous_separator = here >> 63;
  }

  const std::size_t last = size - 1;
  chunk.open_start = size;
  if (((separators[last / 64] >> (last % 64)) & 1) == 0) {
    // The token still open at the end starts after the chunk's last separator.
    std::size_t block = last / 64;
    std::uint64_t before = separators[block] & ((std::uint64_t{2} << (last % 64)) - 1);
    while (before == 0 && block > 0) before = separators[--block];
    chunk.open_start = before == 0 ? 0 : 64 * block + static_cast<std::size_t>(highest_bit(before)) + 1;
    // The padding ended it with the chunk; it goes on into the next one.
    if (words_end != words && words_end[-1] == chunk.open_start) --words_end;
  }

  // Every word is counted; only those whose bucket may have room stay listed.
  std::uint64_t full_bits[BUCKET_NUMBERS / 64] = {};
  for (int i = 0; i < BUCKET_NUMBERS / 64; ++i) full_bits[i] = full.bits[i].load(std::memory_order_relaxed);
  std::memset(chunk.offered, 0, sizeof chunk.offered);
  std::uint32_t* listed_end = words;
  for (const std::uint32_t* word = words; word != words_end; ++word) {
    const std::size_t start = *word;
    const std::uint64_t* from = separators + start / 64;
    const unsigned shift = start % 64;
    // The separators from the start on: the first is 2 to 15 bytes away.
    const std::uint64_t ahead = (from[0] >> shift) | ((from[1] << 1) << (63 - shift));
    const std::uint32_t found = found_word(start, static_cast<std::size_t>(lowest_bit(ahead)),
                                           column_of(static_cast<char>(chunk.bytes[start])));
    const int bucket = found_bucket(found);
    ++chunk.offered[bucket];
    *listed_end = found;
    listed_end += ((full_bits[bucket / 64] >> (bucket % 64)) & 1) ^ 1;
  }
  chunk.word_count = static_cast<std::size_t>(listed_end - words);
}

// Takes a scanned chunk's words into the tables; chunks come in input order.
bool take_chunk(Carry& carry, const Chunk& chunk, Intake& intake) {
  if (chunk.size == 0) return true;
  if (carry.open) {
    carry_append(carry, chunk.bytes, chunk.first_separator);
    if (chunk.first_separator == chunk.size) return true;  // the whole chunk lies inside the token
    carry.open = false;
    if (!keep_token(carry.bytes, carry.length, intake)) return false;
  }
  for (int length = 0; length < TABLE_LENGTHS; ++length)
    for (int column = 0; column < COLUMNS; ++column)
      intake.offered.offered[length][column] +=
          chunk.offered[bucket_number(static_cast<std::size_t>(length), column)];
  const char* text = reinterpret_cast<const char*>(chunk.bytes);
  for (std::size_t i = 0; i < chunk.word_count; ++i) {
    const std::uint32_t word = chunk.words[i];
    if (!keep_word(text + found_start(word), found_length(word), found_column(word), intake)) return false;
  }
  if (chunk.open_start < chunk.size) {
    carry.open = true;
    carry.length = 0;
    carry_append(carry, chunk.bytes + chunk.open_start, chunk.size - chunk.open_start);
  }
  return true;
}

// Reads the chunks in order; only one thread at a time reads.
struct Reader {
  std::FILE* input;
  bool first = true;
  bool last_in_token = false;  // the last byte read belongs to a token
  bool ended = false;          // the input has ended or failed
  bool failed = false;
  int error = 0;  // errno of a failure, for the calling thread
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
  chunk.opens_in_token = reader.last_in_token;
  if (chunk.size > 0) {
    const unsigned char last = chunk.bytes[chunk.size - 1];
    reader.last_in_token = last != ' ' && last != '\r' && last != '\n';
  }
  if (read < READ_CHUNK) {
    reader.ended = true;
    reader.failed = std::ferror(reader.input) != 0;
    reader.error = errno;
  }
}

IntakeResult finish(const Reader& reader, Carry& carry, Intake& intake) {
  if (reader.failed) {
    errno = reader.error;
    return IntakeResult::read_error;
  }
  if (carry.open && !keep_token(carry.bytes, carry.length, intake)) return IntakeResult::out_of_memory;
  return IntakeResult::ok;
}

IntakeResult collect_alone(std::FILE* input, Intake& intake) {
  Reader reader{input};
  Carry carry;
  Chunk& chunk = intake.chunks[0];
  while (!reader.ended) {
    read_chunk(reader, chunk);
    scan_chunk(chunk, intake.full);
    if (!take_chunk(carry, chunk, intake)) return IntakeResult::out_of_memory;
  }
  return finish(reader, carry, intake);
}

#if DCT_THREADS
// Waits until ready() holds. Work comes every few microseconds, and waking
// a blocked thread costs far more than that, so it first spins, then
// yields, and only then sleeps, so that a slow input costs no processor time.
template <class Ready>
void wait_until(Ready ready) {
  for (int i = 0; i < 64; ++i) {
    if (ready()) return;
#if defined(__SSE2__) || defined(_M_X64)
    _mm_pause();
#endif
  }
  for (int i = 0; i < 256; ++i) {
    if (ready()) return;
    std::this_thread::yield();
  }
  while (!ready()) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

constexpr std::size_t NOT_YET = ~std::size_t{0};

// What the threads share. Chunk n goes into slot n % CHUNK_SLOTS, and each
// count says how far one stage has come, so each slot and the reader belong
// to one thread at a time: to the reader until read counts past it, then to
// the scanner that claimed it until its scanned number is set, then to the
// taker until taken counts past it.
struct Pipeline {
  Pipeline(Intake& into, std::FILE* input) : intake(into), reader{input} {
    for (auto& slot : scanned) slot.store(0);
  }
  Intake& intake;
  Reader reader;
  std::atomic<std::size_t> read{0};          // chunks read
  std::atomic<std::size_t> chunks{NOT_YET};  // chunks in all, once the input has ended
  std::atomic<std::size_t> claimed{0};       // chunks claimed by a scanner
  // In each slot, one more than the number of the chunk last scanned there.
  std::atomic<std::size_t> scanned[CHUNK_SLOTS];
  std::atomic<std::size_t> taken{0};  // chunks taken
  std::atomic<bool> stop{false};      // the words are no longer wanted
};

// The reading thread: reads ahead into the slots as they are taken.
void read_chunks(Pipeline& p) {
  for (std::size_t n = 0;; ++n) {
    wait_until([&] { return p.stop.load() || p.taken.load(std::memory_order_acquire) + CHUNK_SLOTS > n; });
    if (p.stop.load()) return;
    read_chunk(p.reader, p.intake.chunks[n % CHUNK_SLOTS]);
    p.read.store(n + 1, std::memory_order_release);
    if (p.reader.ended) {
      p.chunks.store(n + 1, std::memory_order_release);
      return;
    }
  }
}

// A scanning thread: claims the next chunk and scans it once it is read.
void scan_chunks(Pipeline& p) {
  for (;;) {
    const std::size_t n = p.claimed.fetch_add(1);
    bool ready = false;
    wait_until([&] {
      ready = p.read.load(std::memory_order_acquire) > n;
      return ready || p.stop.load() || p.chunks.load(std::memory_order_acquire) <= n;
    });
    if (!ready) return;
    const std::size_t slot = n % CHUNK_SLOTS;
    scan_chunk(p.intake.chunks[slot], p.intake.full);
    p.scanned[slot].store(n + 1, std::memory_order_release);
  }
}

// Starts a thread running f(p); false if none can be had.
bool start_thread(std::thread& thread, void (*f)(Pipeline&), Pipeline& p) {
  try {
    thread = std::thread(f, std::ref(p));
    return true;
  } catch (const std::exception&) {  // no thread, or no storage for one
    return false;
  }
}

// One thread reads, the scanners scan, and the calling thread takes the
// chunks in order. Returns false, before any input is read, when the threads
// cannot be started.
bool collect_together(std::FILE* input, Intake& intake, int scanners, IntakeResult& result) {
  Pipeline p(intake, input);
  std::thread threads[MOST_SCANNERS + 1];
  int started = 0;
  while (started < scanners && start_thread(threads[started], scan_chunks, p)) ++started;
  const bool reading = started > 0 && start_thread(threads[started], read_chunks, p);
  if (reading) ++started;
  Carry carry;
  bool taken = true;
  for (std::size_t n = 0; reading && taken; ++n) {
    const std::size_t slot = n % CHUNK_SLOTS;
    bool ready = false;
    wait_until([&] {
      ready = p.scanned[slot].load(std::memory_order_acquire) == n + 1;
      return ready || p.chunks.load(std::memory_order_acquire) <= n;
    });
    if (!ready) break;  // every chunk is taken
    taken = take_chunk(carry, intake.chunks[slot], intake);
    p.taken.store(n + 1, std::memory_order_release);
  }
  p.stop.store(true);
  for (int i = 0; i < started; ++i) threads[i].join();
  if (!reading) return false;
  result = taken ? finish(p.reader, carry, intake) : IntakeResult::out_of_memory;
  return true;
}
#endif

}  // namespace

void reset_intake(Intake& intake) {
  std::memset(&intake.count_table, 0, sizeof intake.count_table);
  std::memset(&intake.fill_counts, 0, sizeof intake.fill_counts);
  std::memset(&intake.offered, 0, sizeof intake.offered);
  for (auto& bits : intake.full.bits) bits.store(0, std::memory_order_relaxed);
  for (auto& block : intake.arena.blocks) block.reset();
  intake.arena.used_blocks = 0;
  intake.arena.next = nullptr;
  intake.arena.left = 0;
}

IntakeResult collect_words(std::FILE* input, Intake& intake, int scanners) {
#if DCT_THREADS
  IntakeResult result = IntakeResult::ok;
  if (scanners > 0 &&
      collect_together(input, intake, scanners < MOST_SCANNERS ? scanners : MOST_SCANNERS, result))
    return result;
#else
  (void)scanners;
#endif
  return collect_alone(input, intake);
}

int default_scanners() {
#if DCT_THREADS
  // The reading and the taking thread need a processor each; with fewer
  // than three, the threads would only take turns, so one does all.
  const int left_over = static_cast<int>(std::thread::hardware_concurrency()) - 2;
  if (left_over < 1) return 0;
  return left_over < MOST_SCANNERS ? left_over : MOST_SCANNERS;
#else
  return 0;
#endif
}

}  // namespace wordkiln
