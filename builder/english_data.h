// The tables of common English words that tools/make-english-data.py
// generates into english_data.cpp; read them through english.h.
#pragma once

#include <cstdint>

#include "dictformat/dictformat.h"

namespace wordkiln::english_data {

inline constexpr int TIERS = 7;

// One bucket's words: how many of each tier, tier 1 first, and where they
// lie in WORDS (size bytes from offset). Those are the tiers' words one
// after the other, alphabetical within a tier, each as 4 bits that count the
// letters after the first that it shares with the word before it (none for
// the first), then the 5-bit codes of its other letters; bits are taken from
// the top of each byte down, and the last byte's spare bits are zero.
// Offsets rather than pointers: the tables need no relocation when the
// program loads.
struct Bucket {
  std::uint16_t tier_counts[TIERS];
  std::uint16_t size;
  std::uint32_t offset;
};

// The number of words of every bucket and tier.
extern const int WORD_COUNT;

extern const Bucket BUCKETS[dictformat::BUCKET_COUNT];

// Every bucket's words, in bucket order, WORDS_SIZE bytes.
extern const unsigned char WORDS[];
extern const std::uint32_t WORDS_SIZE;

}  // namespace wordkiln::english_data
