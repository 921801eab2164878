// The built-in ranking of common English words: for each bucket, the packed
// records of its words by tier, tier 1 the most common. The records are read
// where they lie in the program; nothing is built or copied before use.
#pragma once

#include "dictformat/dictformat.h"

namespace wordkiln {

// Tiers run from 1, the most common words, to ENGLISH_TIERS.
inline constexpr int ENGLISH_TIERS = 7;

// The words of one tier of one bucket: count records of
// record_size(bucket_length(bucket)) bytes each, back to back, in ascending
// byte order (which is the words' alphabetical order).
struct EnglishTier {
  const unsigned char* records;
  int count;
};

// The words of a tier (1 to ENGLISH_TIERS) of a bucket (0 to BUCKET_COUNT - 1);
// none for a bucket or tier outside those.
EnglishTier english_tier(int bucket, int tier);

// The tier of the word whose record of bucket's length is given, or 0 when it
// is no common word (or the bucket is not one).
int english_tier_of(int bucket, const unsigned char* record);

// The number of words of all buckets and tiers.
int english_word_count();

// Calls visit(record, tier) for each word of a bucket, best tier first and in
// byte order within a tier.
template <class Visit>
void for_each_english_word(int bucket, Visit&& visit) {
  const int size = dictformat::record_size(dictformat::bucket_length(bucket));
  for (int tier = 1; tier <= ENGLISH_TIERS; ++tier) {
    const EnglishTier words = english_tier(bucket, tier);
    for (int i = 0; i < words.count; ++i) visit(words.records + i * size, tier);
  }
}

}  // namespace wordkiln
