// The built-in ranking of common English words: known words in their tiers
// and buckets, words it must not hold, and every record of every bucket the
// one the packing makes of its word, found again by its lookup.
#include "english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace wordkiln;
using dictformat::bucket_index;
using dictformat::BUCKET_COUNT;
using dictformat::record_size;

// A word's bucket and its record, as the builder makes them from a list.
struct Packed {
  int bucket;
  unsigned char record[dictformat::RECORD_BUFFER_SIZE];
};

Packed pack(const std::string& word) {
  Packed packed{bucket_index(static_cast<int>(word.size()), dictformat::letter_code(word[0])), {}};
  EXPECT_TRUE(dictformat::pack_word(word.c_str(), static_cast<int>(word.size()) - 1, packed.record)) << word;
  return packed;
}

// The tier a word must have: 1 for the most common, 0 for none.
struct Known {
  const char* word;
  int tier;
};

TEST(EnglishRanking, KnownWordsHaveTheirTiers) {
  const Known known[] = {
      // The words an alphabetical list loses first from full buckets.
      {"student", 1}, {"STATION", 1}, {"Problem", 1}, {"computer", 1}, {"software", 1},
      {"the", 1}, {"water", 1}, {"am", 1}, {"straightforward", 1},
      // Each spelling's own words.
      {"color", 1}, {"colour", 1}, {"advisor", 2}, {"acclimatisation", 5},
      // One of each higher level.
      {"aardvark", 2}, {"abacus", 3}, {"abashed", 4}, {"zits", 4}, {"aardvarks", 5}, {"zydeco", 6},
      {"abseil", 6}, {"abashedly", 7}, {"abashment", 7},
      // In no level up to the last taken: a rare word, ones past it, and
      // words the lists hold only with accents (left out, not stripped).
      {"sitella", 0}, {"zyzzyva", 0}, {"qi", 0}, {"xu", 0}, {"eclairs", 0}, {"clairs", 0},
      {"detente", 0}, {"dtente", 0}, {"chateau", 0},
  };
  for (const Known& row : known) {
    const Packed packed = pack(row.word);
    EXPECT_EQ(english_tier_of(packed.bucket, packed.record), row.tier) << row.word;
  }
}

TEST(EnglishRanking, AWordIsLookedUpInItsOwnBucketOnly) {
  // STUDENT's record in the buckets of other letters and of other lengths
  // with the same record size.
  Packed student = pack("STUDENT");
  for (const int bucket : {bucket_index(7, 0), bucket_index(7, 17), bucket_index(6, 18), -1, BUCKET_COUNT})
    EXPECT_EQ(english_tier_of(bucket, student.record), 0) << bucket;
  EXPECT_EQ(english_tier_of(student.bucket, student.record), 1);
}

TEST(EnglishRanking, EveryRecordIsItsWordPackedAndFoundInItsTier) {
  int total = 0;
  int per_tier[ENGLISH_TIERS + 1] = {};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const int length = dictformat::bucket_length(bucket);
    const auto size = static_cast<std::size_t>(record_size(length));
    std::vector<std::string> seen;
    int last_tier = 1;
    const unsigned char* previous = nullptr;
    for_each_english_word(bucket, [&](const unsigned char* record, int tier) {
      ++total;
      ++per_tier[tier];
      EXPECT_GE(tier, last_tier) << "bucket " << bucket << ": best tier first";
      if (tier != last_tier) previous = nullptr;
      last_tier = tier;
      char text[dictformat::TEXT_BUFFER_SIZE + 1];
      text[0] = static_cast<char>('A' + dictformat::bucket_letter(bucket));
      ASSERT_TRUE(dictformat::unpack_word(record, length - 1, text + 1)) << "bucket " << bucket;
      // The bytes the builder makes of the word, spare bits and all, so that
      // records compare as bytes.
      const Packed packed = pack(text);
      EXPECT_EQ(packed.bucket, bucket) << text;
      EXPECT_EQ(std::memcmp(packed.record, record, size), 0) << text;
      if (previous != nullptr) {
        EXPECT_LT(std::memcmp(previous, record, size), 0) << text << ": byte order";
      }
      previous = record;
      EXPECT_EQ(english_tier_of(bucket, record), tier) << text;
      seen.emplace_back(text);
    });
    // A word stands in one tier only, its best.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "bucket " << bucket;
  }
  EXPECT_EQ(total, english_word_count());
  for (int tier = 1; tier <= ENGLISH_TIERS; ++tier) EXPECT_GT(per_tier[tier], 1000) << "tier " << tier;
  // The most common words are the fewest.
  EXPECT_LT(per_tier[1], per_tier[3]);
}

TEST(EnglishRanking, TiersAndBucketsOutsideTheTablesAreEmpty) {
  for (const auto& [bucket, tier] : std::vector<std::pair<int, int>>{
           {-1, 1}, {BUCKET_COUNT, 1}, {0, 0}, {0, ENGLISH_TIERS + 1}, {bucket_index(7, 18), -1}}) {
    const EnglishTier words = english_tier(bucket, tier);
    EXPECT_EQ(words.count, 0) << bucket << " " << tier;
    EXPECT_EQ(words.records, nullptr) << bucket << " " << tier;
  }
  int sum = 0;
  for_each_english_word(-1, [&](const unsigned char*, int) { ++sum; });
  EXPECT_EQ(sum, 0);
}

}  // namespace
