// Emptying, storage and token checks of Wordkiln's word store.
#include "word_store.h"

#include <algorithm>
#include <new>

namespace wordkiln {

void reset_store(WordStore& store) {
  std::memset(&store.count_table, 0, sizeof store.count_table);
  std::memset(&store.fill_counts, 0, sizeof store.fill_counts);
  std::memset(&store.offered, 0, sizeof store.offered);
  for (auto& bits : store.full.bits) bits.store(0, std::memory_order_relaxed);
  store.copies_used = 0;
}

bool reserve_copies(WordStore& store) {
  if (!store.copies) store.copies.reset(new (std::nothrow) char[MOST_WORD_BYTES + COPY_BYTES]);
  store.word_table.copies = store.copies.get();
  return store.copies != nullptr;
}

namespace {

// A size no system's pages are smaller than: touching a byte every this many
// touches each page.
constexpr std::size_t PAGE = 4096;

void warm(unsigned char* bytes, std::size_t from, std::size_t to) {
  for (std::size_t at = (from + PAGE - 1) / PAGE * PAGE; at < to; at += PAGE) bytes[at] = 0;
}

}  // namespace

void warm_table(WordStore& store, int part, int parts) {
  auto* const rows = reinterpret_cast<unsigned char*>(&store.word_table.words);
  const std::size_t begin = sizeof store.word_table.words[0] * dictformat::MIN_WORD_LENGTH;
  const std::size_t size = sizeof store.word_table.words - begin;
  const auto share = [&](int n) { return begin + size / static_cast<std::size_t>(parts) * static_cast<std::size_t>(n); };
  warm(rows, share(part), part + 1 == parts ? begin + size : share(part + 1));
}

void warm_copies(WordStore& store, std::size_t from, std::size_t to) {
  constexpr std::size_t SIZE = MOST_WORD_BYTES + COPY_BYTES;
  warm(reinterpret_cast<unsigned char*>(store.copies.get()), std::min(from, SIZE), std::min(to, SIZE));
}

void add_offered(WordStore& store, const OfferedCounts& offered) {
  for (int length = 0; length < TABLE_LENGTHS; ++length)
    for (int column = 0; column < COLUMNS; ++column)
      store.offered.offered[length][column] += offered.offered[length][column];
}

void keep_token(WordStore& store, const char* text, std::size_t length) {
  const bool wrong_length = length - dictformat::MIN_WORD_LENGTH >
                            std::size_t{dictformat::MAX_WORD_LENGTH - dictformat::MIN_WORD_LENGTH};
  if (wrong_length || dictformat::LETTER_CODES.code[static_cast<unsigned char>(text[0])] < 0) return;
  const int column = column_of(text[0]);
  ++store.offered.offered[length][column];
  keep_word(store, text, length, column);
}

}  // namespace wordkiln
