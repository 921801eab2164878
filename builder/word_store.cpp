// Emptying, storage and token checks of Wordkiln's word store.
#include "word_store.h"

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
