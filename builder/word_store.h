// Where Wordkiln keeps the words it accepts: each bucket's packed records and counts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dictformat/dictformat.h"
#include "wide_pack.h"

namespace wordkiln {

inline constexpr int BUCKET_CAPACITY = 2000;

// Each bucket has room for BUCKET_CAPACITY records, back to back, and the
// buckets follow one another in bucket order with nothing between them:
// full buckets lie in memory as they lie in the file.
constexpr std::size_t record_area_size(int bucket) {
  return std::size_t{BUCKET_CAPACITY} *
         static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(bucket)));
}

constexpr std::array<std::size_t, dictformat::BUCKET_COUNT + 1> record_area_starts() {
  std::array<std::size_t, dictformat::BUCKET_COUNT + 1> starts{};
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket)
    starts[static_cast<std::size_t>(bucket) + 1] =
        starts[static_cast<std::size_t>(bucket)] + record_area_size(bucket);
  return starts;
}

inline constexpr std::array<std::size_t, dictformat::BUCKET_COUNT + 1> RECORD_AREA_STARTS =
    record_area_starts();
inline constexpr std::size_t RECORD_AREA_BYTES = RECORD_AREA_STARTS[dictformat::BUCKET_COUNT];

// The record areas start on a boundary of the host's large pages where it
// has them: a large page is one first touch in place of 512, which on a
// full list is a tenth of the run.
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
inline constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;
#else
inline constexpr std::size_t LARGE_PAGE = 64;
#endif

// Everything kept of a word list, by bucket index. Lives in static storage
// or is emptied by reset_store. Only the pages of its record areas that
// records reach are ever touched (large ones, where prepare_store got them),
// and only the packed records count.
struct WordStore {
  alignas(LARGE_PAGE) unsigned char records[RECORD_AREA_BYTES + WIDE_WRITE];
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

  const unsigned char* records_of(int bucket) const {
    return &records[RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)]];
  }
  bool has_unpackable(int bucket) const { return packed[bucket] < kept[bucket]; }
};

// Before the first word of a long list goes in: asks the host to back the
// store with large pages as its records first reach them. Only the speed
// of the first touches and the memory taken depend on it; a store already
// in use stays as it is.
void prepare_store(WordStore& store);

// Empties a store that has been used; a fresh static one is empty already.
// The record areas are left as they are: only the packed records count.
void reset_store(WordStore& store);

// Takes a word of 2 to 15 bytes whose first byte is a letter, with letter
// code letter, into its bucket if the bucket has room: packs it after the
// bucket's records when all its bytes are letters, or else keeps its text.
// WIDE_READ bytes of text may be read.
inline void keep_word(WordStore& store, const char* text, int length, int letter, bool letters_only) {
  const int bucket = dictformat::bucket_index(length, letter);
  const unsigned kept = store.kept[bucket];
  if (kept >= BUCKET_CAPACITY) {
    ++store.skipped[bucket];
    return;
  }
  store.kept[bucket] = static_cast<std::uint16_t>(kept + 1);
  // After a word that cannot be packed only the count goes on: the writing
  // stops at that word.
  if (store.packed[bucket] != kept) return;
  const std::size_t size = static_cast<std::size_t>(dictformat::record_size(length));
  unsigned char* record = store.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)] + kept * size;
  if (letters_only) {
    // Packing writes WIDE_WRITE bytes: not past the bucket's last record
    // into the next bucket's first ones.
    if (kept * size + WIDE_WRITE <= BUCKET_CAPACITY * size) {
      pack_letters(text, length, record);
    } else {
      unsigned char last[WIDE_WRITE];
      pack_letters(text, length, last);
      std::memcpy(record, last, size);
    }
    store.packed[bucket] = static_cast<std::uint16_t>(kept + 1);
  } else {
    std::memcpy(store.unpackable[bucket], text, static_cast<std::size_t>(length));
  }
}

// The CountTable of what the store kept.
dictformat::CountTable count_table_of(const WordStore& store);

}  // namespace wordkiln
