// Dictionary writer of Wordkiln: counts, total and packed records.
#pragma once

#include <cstdio>

#include "dictformat/dictformat.h"
#include "word_store.h"

namespace wordkiln {

// Writes the CountTable at COUNTS_OFFSET and the 16-bit total at
// TOTAL_OFFSET, and leaves the stream at RESERVED_OFFSET. 0 on success, -1 on
// failure.
int write_counts(std::FILE* output, const dictformat::CountTable& count_table);

enum class WordsResult {
  ok,                            // every record was written
  seek_failed,                   // the move to WORDS_OFFSET failed; nothing was written
  short_write,                   // a write of records fell short
  unpackable,                    // the records before an unpackable word were written, and no more
  unpackable_after_short_write,  // the same, and the last write of records fell short
};

struct WordsWritten {
  WordsResult result;
  int bucket;  // of the unpackable word, for the two results that have one
};

// Writes the records of the store from WORDS_OFFSET on, bucket after bucket,
// and stops at the first word in that order that could not be packed.
WordsWritten write_words(std::FILE* output, const WordStore& store);

}  // namespace wordkiln
