// Reading the built-in ranking of common English words from its tables.
#include "english.h"

#include <cstring>

#include "english_data.h"

namespace wordkiln {

static_assert(ENGLISH_TIERS == english_data::TIERS, "the tables have one count per tier");

EnglishTier english_tier(int bucket, int tier) {
  if (bucket < 0 || bucket >= dictformat::BUCKET_COUNT || tier < 1 || tier > ENGLISH_TIERS) return {nullptr, 0};
  const std::uint16_t* counts = english_data::TIER_COUNTS[bucket];
  int before = 0;
  for (int lower = 0; lower < tier - 1; ++lower) before += counts[lower];
  const int size = dictformat::record_size(dictformat::bucket_length(bucket));
  const auto* records = reinterpret_cast<const unsigned char*>(english_data::RECORDS[bucket]);
  return {records + before * size, counts[tier - 1]};
}

int english_tier_of(int bucket, const unsigned char* record) {
  if (bucket < 0 || bucket >= dictformat::BUCKET_COUNT) return 0;
  const auto size = static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(bucket)));
  for (int tier = 1; tier <= ENGLISH_TIERS; ++tier) {
    const EnglishTier words = english_tier(bucket, tier);
    // The first record not below the one sought, by halving.
    int low = 0, high = words.count;
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (std::memcmp(words.records + middle * size, record, size) < 0) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    if (low < words.count && std::memcmp(words.records + low * size, record, size) == 0) return tier;
  }
  return 0;
}

int english_word_count() { return english_data::WORD_COUNT; }

}  // namespace wordkiln
