// Where Wordkiln keeps the words it accepts: bucket tables, counts and the word copies.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "dictformat/dictformat.h"

namespace wordkiln {

inline constexpr int BUCKET_CAPACITY = 2000;
inline constexpr int TABLE_LENGTHS = dictformat::MAX_WORD_LENGTH + 1;  // rows 0 and 1 stay empty
inline constexpr int LETTERS = dictformat::LETTER_COUNT;

// Buckets as the intake numbers them: a word's length and the low five bits
// of its first letter (1 for A and a to 26 for Z and z), which cost no lookup.
inline constexpr int COLUMNS = 32;
inline constexpr int BUCKET_NUMBERS = TABLE_LENGTHS * COLUMNS;

constexpr int offered_column(int letter) { return letter + 1; }
// The column of a word that starts with an ASCII letter.
constexpr int column_of(char first) { return first & (COLUMNS - 1); }
constexpr int bucket_number(std::size_t length, int column) {
  return static_cast<int>(length) * COLUMNS + column;
}

// The copies of the accepted words, back to back, each with its zero byte:
// one piece of storage, obtained once, of the most the tables can hold. Only
// the part that words reach is ever touched.
inline constexpr std::size_t MOST_WORD_BYTES =
    std::size_t{BUCKET_CAPACITY} * LETTERS *
    ((dictformat::MIN_WORD_LENGTH + dictformat::MAX_WORD_LENGTH + 2) * dictformat::LENGTH_COUNT / 2);

// Each copy is made 16 bytes at a time, its zero byte and whatever follows
// written over by the next copy: a fixed-size move costs no call.
inline constexpr std::size_t COPY_BYTES = 16;
static_assert(COPY_BYTES > dictformat::MAX_WORD_LENGTH, "a word and its zero byte fit in one move");

// A word's copy, as its offset among the copies: half the size of a pointer.
using WordRef = std::uint32_t;
static_assert(MOST_WORD_BYTES <= UINT32_MAX, "every copy is within reach of a reference");

// The accepted words, indexed [length][letter][ordinal].
struct WordTable {
  WordRef words[TABLE_LENGTHS][LETTERS][BUCKET_CAPACITY];
  const char* copies = nullptr;  // what the references count from

  const char* word(int length, int letter, int ordinal) const {
    return copies + words[length][letter][ordinal];
  }
};

// Next free ordinal of each bucket of the WordTable.
struct FillCounts {
  int fill[TABLE_LENGTHS][LETTERS];
};

// Every word offered to each bucket, kept or not: the only count a full
// bucket still raises. Columns as in bucket_number.
struct OfferedCounts {
  unsigned long long offered[TABLE_LENGTHS][COLUMNS];
};

// Which buckets are full, by bucket number: set once, never cleared, so a
// thread that sees a bucket full may leave its words out, whatever the rest
// of the intake is doing.
struct FullBuckets {
  std::atomic<std::uint64_t> bits[BUCKET_NUMBERS / 64];
};

struct WordStore {
  dictformat::CountTable count_table;
  WordTable word_table;
  FillCounts fill_counts;
  OfferedCounts offered;
  FullBuckets full;
  std::unique_ptr<char[]> copies;
  std::size_t copies_used = 0;
};

// Empties every table; a fresh static WordStore is already empty. The
// storage for the copies, once obtained, is kept for the next intake.
void reset_store(WordStore& store);

// Obtains the storage for the copies, unless it is there already; false
// when there is none to be had.
bool reserve_copies(WordStore& store);

// Touches the pages of a part of the store before words arrive, so that
// the thread that keeps them does not stop for each first touch: part of
// parts of the WordTable rows words can reach, and the copies from byte
// from up to byte to. Nothing else may use those bytes meanwhile.
void warm_table(WordStore& store, int part, int parts);
void warm_copies(WordStore& store, std::size_t from, std::size_t to);

// Adds to the OfferedCounts of store.
void add_offered(WordStore& store, const OfferedCounts& offered);

// Keeps a word of 2 to 15 bytes that starts with a letter if its bucket has
// room; column is that letter's low five bits. The word counts as offered
// already. text must have COPY_BYTES bytes to read. Needs reserve_copies first.
inline void keep_word(WordStore& store, const char* text, std::size_t length, int column) {
  const int letter = column - offered_column(0);
  const int fill = store.fill_counts.fill[length][letter];
  if (fill >= BUCKET_CAPACITY) return;
  // The tables bound what is kept, so the copies always have room.
  char* copy = store.copies.get() + store.copies_used;
  std::memcpy(copy, text, COPY_BYTES);
  copy[length] = '\0';
  store.word_table.words[length][letter][fill] = static_cast<WordRef>(store.copies_used);
  store.copies_used += length + 1;
  store.fill_counts.fill[length][letter] = fill + 1;
  ++store.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter];
  if (fill + 1 == BUCKET_CAPACITY) {
    const auto bucket = static_cast<unsigned>(bucket_number(length, column));
    store.full.bits[bucket / 64].fetch_or(std::uint64_t{1} << (bucket % 64), std::memory_order_relaxed);
  }
}

// Any token: one of the wrong length or first byte is dropped, any other
// offered to its bucket. text must have COPY_BYTES bytes to read.
void keep_token(WordStore& store, const char* text, std::size_t length);

// How many words bucket (length, letter) had no room for.
inline unsigned long long skipped_words(const WordStore& store, int length, int letter) {
  return store.offered.offered[length][offered_column(letter)] -
         static_cast<unsigned long long>(store.fill_counts.fill[length][letter]);
}

}  // namespace wordkiln
