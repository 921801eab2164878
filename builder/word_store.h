// Where Wordkiln keeps the words of its dictionary: each bucket's packed records and counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dictformat/dictformat.h"

namespace wordkiln {

inline constexpr int BUCKET_CAPACITY = 2000;

// Each bucket has room for BUCKET_CAPACITY records, back to back, and the
// buckets follow one another in bucket order: full buckets lie in memory as
// they lie in the file.
constexpr std::array<std::size_t, dictformat::BUCKET_COUNT + 1> record_area_starts() {
  std::array<std::size_t, dictformat::BUCKET_COUNT + 1> starts{};
  std::size_t at = 0;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    starts[static_cast<std::size_t>(bucket)] = at;
    at += std::size_t{BUCKET_CAPACITY} *
          static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(bucket)));
  }
  starts[dictformat::BUCKET_COUNT] = at;
  return starts;
}

inline constexpr std::array<std::size_t, dictformat::BUCKET_COUNT + 1> RECORD_AREA_STARTS =
    record_area_starts();

// Eight bytes may be read from the start of any record: the last bucket's
// are nine bytes long.
static_assert(dictformat::record_size(dictformat::MAX_WORD_LENGTH) >= 8);

// Everything the dictionary will hold, by bucket index. In static storage,
// whose pages are touched only as far as the records reach.
struct WordStore {
  unsigned char records[RECORD_AREA_STARTS[dictformat::BUCKET_COUNT]];
  // The words taken into each bucket, at most BUCKET_CAPACITY: the bucket's
  // count in the file, the word that could not be packed and those after it
  // included.
  std::uint16_t kept[dictformat::BUCKET_COUNT];
  // Of these, the first ones, packed: fewer than kept when the word at this
  // ordinal could not be packed. Nothing after it is packed, as the file
  // ends at it.
  std::uint16_t packed[dictformat::BUCKET_COUNT];
  // The words offered to each bucket once it was full.
  unsigned long long skipped[dictformat::BUCKET_COUNT];
  // The text, as read, of the word that could not be packed, where there is one.
  char unpackable[dictformat::BUCKET_COUNT][dictformat::MAX_WORD_LENGTH];

  unsigned char* record(int bucket, std::size_t slot) {
    return &records[RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)] +
                    slot *
                        static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(bucket)))];
  }
  const unsigned char* records_of(int bucket) const {
    return &records[RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)]];
  }
  bool has_unpackable(int bucket) const { return packed[bucket] < kept[bucket]; }
};

// Empties a store that has been used; a fresh static one is empty already.
// The records are left as they are: only the packed ones count.
inline void reset_store(WordStore& store) {
  std::memset(store.kept, 0, sizeof store.kept);
  std::memset(store.packed, 0, sizeof store.packed);
  std::memset(store.skipped, 0, sizeof store.skipped);
  std::memset(store.unpackable, 0, sizeof store.unpackable);
}

// Takes a word of 2 to 15 bytes whose first byte is a letter, of letter
// code letter, into its bucket if the bucket has room: packs it after the
// bucket's records, or keeps its text when it cannot be packed.
void keep_word(WordStore& store, const char* text, int length, int letter);

// The CountTable of what the store kept.
dictformat::CountTable count_table_of(const WordStore& store);

}  // namespace wordkiln
