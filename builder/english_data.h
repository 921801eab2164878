// The tables of common English words that tools/make-english-data.py
// generates into english_data.cpp; read them through english.h.
#pragma once

#include <cstdint>

#include "dictformat/dictformat.h"

namespace wordkiln::english_data {

inline constexpr int TIERS = 7;

// The number of words in every bucket and tier.
extern const int WORD_COUNT;

// The words of each tier of each bucket, tier 1 first.
extern const std::uint16_t TIER_COUNTS[dictformat::BUCKET_COUNT][TIERS];

// Each bucket's records back to back: tier 1's in byte order, then tier 2's,
// and so on.
extern const char* const RECORDS[dictformat::BUCKET_COUNT];

}  // namespace wordkiln::english_data
