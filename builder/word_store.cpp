// Taking words into Wordkiln's store, and the CountTable of what it holds.
#include "word_store.h"

namespace wordkiln {

using namespace dictformat;

void keep_word(WordStore& store, const char* text, int length, int letter) {
  const int bucket = bucket_index(length, letter);
  const unsigned kept = store.kept[bucket];
  if (kept >= BUCKET_CAPACITY) {
    ++store.skipped[bucket];
    return;
  }
  store.kept[bucket] = static_cast<std::uint16_t>(kept + 1);
  // After a word that cannot be packed only the count goes on: the writing
  // stops at that word.
  if (store.packed[bucket] != kept) return;
  unsigned char record[RECORD_BUFFER_SIZE] = {};
  if (pack_word(text, length - 1, record)) {
    std::memcpy(store.record(bucket, kept), record, static_cast<std::size_t>(record_size(length)));
    store.packed[bucket] = static_cast<std::uint16_t>(kept + 1);
  } else {
    std::memcpy(store.unpackable[bucket], text, static_cast<std::size_t>(length));
  }
}

CountTable count_table_of(const WordStore& store) {
  CountTable table{};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket)
    table.counts[bucket_length(bucket) - MIN_WORD_LENGTH][bucket_letter(bucket)] = store.kept[bucket];
  return table;
}

}  // namespace wordkiln
