// The tables of common English words that tools/make-english-data.py
// generates into english_data.cpp; read them through english.h.
// Generated code lives in this folder alone: do not edit it by hand.
#pragma once

#include <cstdint>

#include "dictformat/dictformat.h"

namespace wordkiln::english_data {

inline constexpr int TIERS = 7;

// One bucket's words: how many of each tier, tier 1 first, and where they
// lie: size bytes from offset in PARTS[part]. Those are the tiers' words one
// after the other, alphabetical within a tier, each as 4 bits that count the
// letters after the first that it shares with the word before it (none for
// the first), then the 5-bit codes of its other letters; bits are taken from
// the top of each byte down, and the last byte's spare bits are zero.
struct Bucket {
  std::uint16_t tier_counts[TIERS];
  std::uint16_t size;
  std::uint8_t part;
  std::uint32_t offset;
};

// The number of words of every bucket and tier.
extern const int WORD_COUNT;

extern const Bucket BUCKETS[dictformat::BUCKET_COUNT];

// The buckets' words in bucket order, in a few arrays of at most 65,535
// bytes (each written as one string literal, the text a compiler and a
// checker read fastest), none split between two.
extern const int PART_COUNT;
extern const char* const PARTS[];

}  // namespace wordkiln::english_data
