// Word intake of Wordkiln: tokens of the word list into fixed bucket tables.
#pragma once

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
// updates for a word that a full bucket has no room for.
struct OfferedCounts {
  unsigned long long offered[TABLE_LENGTHS][LETTERS];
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

inline constexpr std::size_t READ_CHUNK = 1 << 16;

struct Intake {
  dictformat::CountTable count_table;
  WordTable word_table;
  FillCounts fill_counts;
  OfferedCounts offered;
  WordArena arena;
  unsigned char read_buffer[READ_CHUNK];
  // Where the tokens of the chunk being read start and end: at most one of
  // each per two bytes, and room for the eight a block always writes.
  std::uint32_t token_starts[READ_CHUNK / 2 + 72];
  std::uint32_t token_ends[READ_CHUNK / 2 + 72];
};

enum class IntakeResult {
  ok,             // the whole input was read
  read_error,     // reading failed; errno tells why
  out_of_memory,  // no storage for a word's copy
};

// How many words bucket (length, letter) had no room for.
inline unsigned long long skipped_words(const Intake& intake, int length, int letter) {
  return intake.offered.offered[length][letter] -
         static_cast<unsigned long long>(intake.fill_counts.fill[length][letter]);
}

// Empties every table of intake; a fresh static Intake is already empty.
void reset_intake(Intake& intake);

// Reads the whole input and keeps each token of 2 to 15 bytes that starts
// with an ASCII letter, in its bucket, in input order; a bucket that is full
// only counts it as offered. Tokens are runs of bytes other than
// space, carriage return and line feed. A UTF-8 byte-order mark at the very
// start is not part of the first token.
IntakeResult collect_words(std::FILE* input, Intake& intake);

}  // namespace wordkiln
