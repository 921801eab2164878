// Dictionary writer of Wordkiln: counts, total and packed records.
#pragma once

#include <cstdio>

#include "dictformat/dictformat.h"
#include "word_store.h"

namespace wordkiln {

// Writes the CountTable at COUNTS_OFFSET and the 16-bit total at
// TOTAL_OFFSET, and leaves the stream at RESERVED_OFFSET. 0 on success, -1 on
// failure; it prints nothing.
int write_counts(std::FILE* output, const dictformat::CountTable& count_table);

// Writes every counted word's record from WORDS_OFFSET on, bucket after
// bucket. 0 on success; -1 after printing what failed.
int write_words(std::FILE* output, const dictformat::CountTable& count_table, const WordTable& word_table);

}  // namespace wordkiln
