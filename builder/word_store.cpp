// Emptying Wordkiln's word store and the CountTable of what it holds.
#include "word_store.h"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#endif

namespace wordkiln {

using namespace dictformat;

void reset_store(WordStore& store) {
  std::memset(store.kept, 0, sizeof store.kept);
  std::memset(store.packed, 0, sizeof store.packed);
  std::memset(store.skipped, 0, sizeof store.skipped);
  std::memset(store.unpackable, 0, sizeof store.unpackable);
}

void prepare_store(WordStore& store) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(MADV_HUGEPAGE)
  // Once a store's page has been read, even its zero page, it stays small:
  // so nothing inside the store marks it as asked.
  static const WordStore* asked = nullptr;
  if (asked == &store) return;
  asked = &store;
  const auto first = reinterpret_cast<std::uintptr_t>(&store);
  const std::uintptr_t start = (first + LARGE_PAGE - 1) / LARGE_PAGE * LARGE_PAGE;
  const std::uintptr_t end = (first + sizeof store) / LARGE_PAGE * LARGE_PAGE;
  // Where the host has no large pages, or says no, the pages stay small.
  if (start < end) static_cast<void>(madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE));
#else
  static_cast<void>(store);
#endif
}

CountTable count_table_of(const WordStore& store) {
  CountTable table{};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket)
    table.counts[bucket_length(bucket) - MIN_WORD_LENGTH][bucket_letter(bucket)] = store.kept[bucket];
  return table;
}

}  // namespace wordkiln
