// Word intake of Wordkiln: tokens of the word list into fixed bucket tables.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "dictformat/dictformat.h"

namespace wordkiln {

inline constexpr int BUCKET_CAPACITY = 2000;
inline constexpr int TABLE_LENGTHS = dictformat::MAX_WORD_LENGTH + 1;  // rows 0 and 1 stay empty
inline constexpr int LETTERS = dictformat::LETTER_COUNT;

// The program's copies of the accepted words, indexed [length][letter][ordinal].
struct WordTable {
  const char* words[TABLE_LENGTHS][LETTERS][BUCKET_CAPACITY];
};

// Next free ordinal of each bucket of the WordTable.
struct FillCounts {
  int fill[TABLE_LENGTHS][LETTERS];
};

// Every word offered to each bucket, kept or not: the only table the intake
// updates for a word that a full bucket has no room for. Its columns are the
// low five bits of the first letter, 1 for A and a to 26 for Z and z, which
// cost no lookup.
inline constexpr int COLUMNS = 32;

struct OfferedCounts {
  unsigned long long offered[TABLE_LENGTHS][COLUMNS];
};

constexpr int offered_column(int letter) { return letter + 1; }
// The column of a word that starts with an ASCII letter.
constexpr int column_of(char first) { return first & (COLUMNS - 1); }

// A bucket as one number, the row and column of the OfferedCounts flattened.
inline constexpr int BUCKET_NUMBERS = TABLE_LENGTHS * COLUMNS;
constexpr int bucket_number(std::size_t length, int column) {
  return static_cast<int>(length) * COLUMNS + column;
}

// Which buckets are full: set once, never cleared, so a thread that sees a
// bucket full may leave its words out, whatever the rest of the intake is doing.
struct FullBuckets {
  std::atomic<std::uint64_t> bits[BUCKET_NUMBERS / 64];
};

// Storage for the word copies: large blocks carved up, never freed one by
// one. The tables bound how many words are kept, so a fixed number of blocks
// always suffices.
inline constexpr std::size_t ARENA_BLOCK = 1 << 18;
inline constexpr std::size_t MOST_WORD_BYTES =
    std::size_t{BUCKET_CAPACITY} * LETTERS *
    ((dictformat::MIN_WORD_LENGTH + dictformat::MAX_WORD_LENGTH + 2) * dictformat::LENGTH_COUNT / 2);
inline constexpr std::size_t ARENA_BLOCKS = MOST_WORD_BYTES / (ARENA_BLOCK - dictformat::MAX_WORD_LENGTH) + 1;

struct WordArena {
  std::unique_ptr<char[]> blocks[ARENA_BLOCKS];
  std::size_t used_blocks = 0;
  char* next = nullptr;
  std::size_t left = 0;
};

inline constexpr std::size_t READ_CHUNK = 1 << 17;
inline constexpr std::size_t CHUNK_BLOCKS = READ_CHUNK / 64;

// A word found in a chunk: its offset and its bucket number, in one number.
static_assert(std::uint64_t{READ_CHUNK} * BUCKET_NUMBERS <= std::uint64_t{1} << 32,
              "offsets fit beside buckets");
constexpr std::uint32_t found_word(std::size_t start, std::size_t length, int column) {
  return static_cast<std::uint32_t>(start * BUCKET_NUMBERS +
                                    static_cast<std::size_t>(bucket_number(length, column)));
}
constexpr std::size_t found_start(std::uint32_t word) { return word / BUCKET_NUMBERS; }
constexpr int found_bucket(std::uint32_t word) { return static_cast<int>(word % BUCKET_NUMBERS); }
constexpr std::size_t found_length(std::uint32_t word) {
  return static_cast<std::size_t>(found_bucket(word) / COLUMNS);
}
constexpr int found_column(std::uint32_t word) { return found_bucket(word) % COLUMNS; }

// One chunk of the input on its way through the intake: read, then scanned
// for words by whichever thread is free, then taken into the tables in input
// order.
struct Chunk {
  // Aligned: some processors copy a read into a buffer that is not aligned
  // to 32 bytes at a quarter of the speed.
  alignas(64) unsigned char bytes[READ_CHUNK];
  std::size_t size;
  bool opens_in_token;  // the byte before the chunk belongs to a token
  // Found by the scan:
  std::size_t first_separator;  // where a token begun before the chunk ends; size if it does not
  std::size_t open_start;       // start of the token still open at the end; size if none
  // The chunk's words, those that end inside it, by bucket number.
  std::uint32_t offered[BUCKET_NUMBERS];
  // Those of them whose bucket was not yet full when the chunk was scanned
  // (at first all tokens of 2 to 15 bytes that start with a letter: at most
  // one per three bytes, and room for the eight a block always writes).
  std::size_t word_count;
  std::uint32_t words[READ_CHUNK / 3 + 72];
  // Its separators and letters, one bit per byte, with one more word of
  // separators for whatever lies past its end.
  std::uint64_t separators[CHUNK_BLOCKS + 1];
  std::uint64_t letters[CHUNK_BLOCKS];
};

// Chunks scanned at the same time, and chunks in all: enough for each
// scanning thread to find a free one while the oldest is being taken.
inline constexpr int MOST_SCANNERS = 4;
inline constexpr int CHUNK_SLOTS = 2 * MOST_SCANNERS + 2;

struct Intake {
  dictformat::CountTable count_table;
  WordTable word_table;
  FillCounts fill_counts;
  OfferedCounts offered;
  FullBuckets full;
  WordArena arena;
  Chunk chunks[CHUNK_SLOTS];
};

enum class IntakeResult {
  ok,             // the whole input was read
  read_error,     // reading failed; errno tells why
  out_of_memory,  // no storage for a word's copy
};

// How many words bucket (length, letter) had no room for.
inline unsigned long long skipped_words(const Intake& intake, int length, int letter) {
  return intake.offered.offered[length][offered_column(letter)] -
         static_cast<unsigned long long>(intake.fill_counts.fill[length][letter]);
}

// Empties every table of intake; a fresh static Intake is already empty.
void reset_intake(Intake& intake);

// Reads the whole input and keeps each token of 2 to 15 bytes that starts
// with an ASCII letter, in its bucket, in input order; a bucket that is full
// only counts it as offered. Tokens are runs of bytes other than
// space, carriage return and line feed. A UTF-8 byte-order mark at the very
// start is not part of the first token.
// With scanners above zero, one more thread reads the input, that many scan
// it, and the calling thread takes their words into the tables; with none,
// or where threads are not to be had, the calling thread does all. Every
// count of scanners gives the same tables.
IntakeResult collect_words(std::FILE* input, Intake& intake, int scanners);

// The scanners for this machine: its processors less two, at most
// MOST_SCANNERS; none below three processors.
int default_scanners();

}  // namespace wordkiln
