// Emptying Wordkiln's word store and the CountTable of what it holds.
#include "word_store.h"

namespace wordkiln {

using namespace dictformat;

void reset_store(WordStore& store) {
  std::memset(store.kept, 0, sizeof store.kept);
  std::memset(store.packed, 0, sizeof store.packed);
  std::memset(store.skipped, 0, sizeof store.skipped);
  std::memset(store.unpackable, 0, sizeof store.unpackable);
}

CountTable count_table_of(const WordStore& store) {
  CountTable table{};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket)
    table.counts[bucket_length(bucket) - MIN_WORD_LENGTH][bucket_letter(bucket)] = store.kept[bucket];
  return table;
}

}  // namespace wordkiln
