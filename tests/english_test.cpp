// The built-in ranking of common English words: known words in their tiers
// and buckets, words it must not hold, every bucket read whole against its
// counts, and readings of damaged codings that stop without reading past
// their bytes.
#include "english.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "generated/english_data.h"

namespace {

using namespace wordkiln;
using dictformat::BUCKET_COUNT;
using dictformat::bucket_index;
using dictformat::record_size;

// A bucket read whole: each word's tier, by its text.
std::map<std::string, int> read_bucket(int bucket) {
  std::map<std::string, int> tiers;
  EnglishReader reader = english_reader(bucket);
  unsigned char record[dictformat::RECORD_BUFFER_SIZE];
  int tier = 0;
  while (english_next(reader, record, tier)) tiers.emplace(reader.text, tier);
  return tiers;
}

// The tier of a word, 0 when its bucket does not hold it.
int tier_of(const std::string& word) {
  std::string upper = word;
  for (char& c : upper) c = static_cast<char>(c & ~0x20);
  const auto tiers =
      read_bucket(bucket_index(static_cast<int>(word.size()), dictformat::letter_code(word[0])));
  const auto found = tiers.find(upper);
  return found == tiers.end() ? 0 : found->second;
}

TEST(EnglishRanking, KnownWordsHaveTheirTiers) {
  const std::pair<const char*, int> known[] = {
      // Common words, among them those an alphabetical list loses from full buckets.
      {"student", 1},
      {"STATION", 1},
      {"Problem", 1},
      {"computer", 1},
      {"software", 1},
      {"the", 1},
      {"water", 1},
      {"am", 1},
      {"straightforward", 1},
      // Each spelling's own words.
      {"color", 1},
      {"colour", 1},
      {"advisor", 2},
      {"acclimatisation", 5},
      // One or two of each higher level.
      {"aardvark", 2},
      {"abacus", 3},
      {"abashed", 4},
      {"zits", 4},
      {"aardvarks", 5},
      {"zydeco", 6},
      {"abseil", 6},
      {"abashedly", 7},
      {"abashment", 7},
      // In no level up to the last taken: a rare word, ones past it, and
      // words the lists hold only with accents (left out, not stripped).
      {"sitella", 0},
      {"zyzzyva", 0},
      {"qi", 0},
      {"xu", 0},
      {"eclairs", 0},
      {"clairs", 0},
      {"detente", 0},
      {"dtente", 0},
      {"chateau", 0},
  };
  for (const auto& [word, tier] : known) EXPECT_EQ(tier_of(word), tier) << word;
}

TEST(EnglishRanking, EveryBucketReadsWholeAsItsCountsSay) {
  int total = 0;
  int per_tier[ENGLISH_TIERS + 1] = {};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const int length = dictformat::bucket_length(bucket);
    const auto size = static_cast<std::size_t>(record_size(length));
    EnglishReader reader = english_reader(bucket);
    unsigned char record[dictformat::RECORD_BUFFER_SIZE];
    int tier = 0, last_tier = 1, words = 0;
    int in_tier[ENGLISH_TIERS + 1] = {};
    std::string previous;
    std::vector<std::string> seen;
    while (english_next(reader, record, tier)) {
      const std::string text = reader.text;
      ASSERT_EQ(text.size(), static_cast<std::size_t>(length)) << "bucket " << bucket;
      EXPECT_EQ(text[0], 'A' + dictformat::bucket_letter(bucket)) << text;
      // The record is the word's, as the builder packs it.
      char unpacked[dictformat::TEXT_BUFFER_SIZE];
      ASSERT_TRUE(dictformat::unpack_word(record, length - 1, unpacked)) << text;
      EXPECT_EQ(text.substr(1), unpacked);
      unsigned char packed[dictformat::RECORD_BUFFER_SIZE] = {};
      ASSERT_TRUE(dictformat::pack_word(text.c_str(), length - 1, packed));
      EXPECT_EQ(std::memcmp(packed, record, size), 0) << text;
      EXPECT_GE(tier, last_tier) << text << ": best tier first";
      if (tier == last_tier && !previous.empty()) {
        EXPECT_LT(previous, text) << "alphabetical in a tier";
      }
      last_tier = tier;
      previous = text;
      ++in_tier[tier];
      ++words;
      seen.push_back(text);
    }
    // The coding ends where its bytes do, and the next bucket's begin, in
    // the same part or at the start of the next.
    const english_data::Bucket& data = english_data::BUCKETS[bucket];
    EXPECT_EQ((reader.position + 7) / 8, data.size) << "bucket " << bucket;
    if (bucket + 1 < BUCKET_COUNT) {
      const english_data::Bucket& next = english_data::BUCKETS[bucket + 1];
      if (next.part == data.part) {
        EXPECT_EQ(next.offset, data.offset + data.size) << "bucket " << bucket;
      } else {
        EXPECT_EQ(next.part, data.part + 1) << "bucket " << bucket;
        EXPECT_EQ(next.offset, 0u) << "bucket " << bucket;
      }
    } else {
      EXPECT_EQ(data.part + 1, english_data::PART_COUNT);
    }
    EXPECT_EQ(words, english_bucket_words(bucket)) << "bucket " << bucket;
    for (int t = 1; t <= ENGLISH_TIERS; ++t) {
      EXPECT_EQ(in_tier[t], english_tier_words(bucket, t)) << "bucket " << bucket << " tier " << t;
      per_tier[t] += in_tier[t];
    }
    // A word stands in one tier only, its best.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "bucket " << bucket;
    total += words;
  }
  EXPECT_EQ(total, english_word_count());
  for (int tier = 1; tier <= ENGLISH_TIERS; ++tier) EXPECT_GT(per_tier[tier], 1000) << "tier " << tier;
  EXPECT_LT(per_tier[1], per_tier[3]) << "the most common words are the fewest";
}

TEST(EnglishRanking, ForEachVisitsTheReadersWordsInItsOrder) {
  for (const int bucket : {bucket_index(2, 0), bucket_index(7, 'S' - 'A'), bucket_index(15, 'C' - 'A')}) {
    std::vector<std::pair<std::string, int>> read, visited;
    EnglishReader reader = english_reader(bucket);
    unsigned char record[dictformat::RECORD_BUFFER_SIZE];
    int tier = 0;
    while (english_next(reader, record, tier)) read.emplace_back(reader.text, tier);
    const int letters = dictformat::bucket_length(bucket) - 1;
    for_each_english_word(bucket, [&](const unsigned char* packed, int word_tier) {
      char text[dictformat::TEXT_BUFFER_SIZE + 1] = {
          static_cast<char>('A' + dictformat::bucket_letter(bucket))};
      ASSERT_TRUE(dictformat::unpack_word(packed, letters, text + 1));
      visited.emplace_back(text, word_tier);
    });
    EXPECT_EQ(visited, read) << "bucket " << bucket;
    EXPECT_FALSE(read.empty()) << "bucket " << bucket;
  }
}

TEST(EnglishRanking, BucketsAndTiersOutsideTheTablesHoldNoWords) {
  for (const auto& [bucket, tier] : std::vector<std::pair<int, int>>{
           {-1, 1}, {BUCKET_COUNT, 1}, {0, 0}, {0, ENGLISH_TIERS + 1}, {bucket_index(7, 18), -1}}) {
    EXPECT_EQ(english_tier_words(bucket, tier), 0) << bucket << " " << tier;
  }
  for (const int bucket : {-1, BUCKET_COUNT, 1000000}) {
    EXPECT_EQ(english_bucket_words(bucket), 0) << bucket;
    int words = 0;
    for_each_english_word(bucket, [&](const unsigned char*, int) { ++words; });
    EXPECT_EQ(words, 0) << bucket;
  }
}

// A reader of 3-letter words over hand-made bits: codes of two letters after
// the first, 4 + 10 bits for a word that shares nothing.
EnglishReader reader_over(const std::vector<unsigned char>& bits, const std::uint16_t* counts) {
  EnglishReader reader = english_reader(bucket_index(3, 'C' - 'A'));
  reader.bits = bits.data();
  reader.size = bits.size();
  reader.tier_counts = counts;
  reader.left = counts[0];
  return reader;
}

TEST(EnglishRanking, DamagedCodingsStopTheReading) {
  // COT in tier 1; CAB, then CAT sharing one letter with it, in tier 3.
  const std::vector<unsigned char> good = {0x07, 0x4C, 0x00, 0x11, 0x98};
  const std::uint16_t counts[ENGLISH_TIERS] = {1, 0, 2, 0, 0, 0, 0};
  {
    EnglishReader reader = reader_over(good, counts);
    unsigned char record[dictformat::RECORD_BUFFER_SIZE];
    int tier = 0;
    std::vector<std::pair<std::string, int>> words;
    while (english_next(reader, record, tier)) words.emplace_back(reader.text, tier);
    EXPECT_EQ(words, (std::vector<std::pair<std::string, int>>{{"COT", 1}, {"CAB", 3}, {"CAT", 3}}));
    EXPECT_FALSE(english_next(reader, record, tier)) << "the end stays the end";
  }
  struct Damage {
    const char* what;
    std::vector<unsigned char> bits;
    int words;  // read before the reading stops
  };
  const Damage table[] = {
      {"the last word's bits cut short", {0x07, 0x4C, 0x00, 0x11}, 2},
      {"no bits at all", {}, 0},
      {"a first word that shares 3 letters of 2", {0x37, 0x4C, 0x00, 0x11, 0x98}, 0},
      {"a second word that shares 15 letters of 2", {0x07, 0x4F, 0xC0, 0x11, 0x98}, 1},
      {"the first word cut inside a code", {0x07}, 0},
      {"a code above 25 (Z + 1) in the second word", {0x07, 0x4C, 0x34, 0x11, 0x98}, 1},
  };
  for (const Damage& row : table) {
    // In a buffer of its own size, so that a read past it shows under the
    // address sanitizer.
    EnglishReader reader = reader_over(row.bits, counts);
    unsigned char record[dictformat::RECORD_BUFFER_SIZE];
    int tier = 0, words = 0;
    while (english_next(reader, record, tier)) ++words;
    EXPECT_EQ(words, row.words) << row.what;
    EXPECT_FALSE(english_next(reader, record, tier)) << row.what;
  }
}

}  // namespace
