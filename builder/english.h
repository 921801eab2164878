// The built-in ranking of common English words: each bucket's words with
// their tiers, 1 the most common. The words are compiled into the program in
// a compact coding and read where they lie, bucket by bucket, word by word:
// nothing is built or copied before a bucket is read.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictformat/dictformat.h"

namespace wordkiln {

class Ranking;

// Tiers run from 1, the most common words, to ENGLISH_TIERS.
inline constexpr int ENGLISH_TIERS = 7;

// How many words there are in every bucket, in one bucket, in one tier of
// one bucket; none for a bucket (0 to BUCKET_COUNT - 1) or tier outside those.
int english_word_count();
int english_bucket_words(int bucket);
int english_tier_words(int bucket, int tier);

// Where a reading of one bucket's words stands. The words come tier by tier,
// alphabetical within a tier; each is coded as the number of letters after
// the first that it shares with the word before it, then the rest.
struct EnglishReader {
  const unsigned char* bits;                // the bucket's coded words, top bit first
  std::size_t size;                         // bytes of them
  std::size_t position;                     // bits read
  const std::uint16_t* tier_counts;         // the words of each tier, tier 1 first
  int letters;                              // letters of each word after the first
  int tier;                                 // the tier being read
  int left;                                 // its words not yet read
  char text[dictformat::TEXT_BUFFER_SIZE];  // the word read last
};

// A reader at the first word of a bucket (of no words, for a bucket outside
// 0 to BUCKET_COUNT - 1).
EnglishReader english_reader(int bucket);

// Reads the next word: puts its record into record (RECORD_BUFFER_SIZE bytes,
// of which the first record_size of the bucket's length are the record, as
// pack_word makes it), its tier into tier, and gives true; its text is then
// in reader.text. False at the end of the bucket, and from a coding that
// does not hold (a count or code out of range, or bits past the end).
bool english_next(EnglishReader& reader, unsigned char* record, int& tier);

// Calls visit(record, tier) for each word of a bucket, in the reader's order.
template <class Visit>
void for_each_english_word(int bucket, Visit&& visit) {
  EnglishReader reader = english_reader(bucket);
  unsigned char record[dictformat::RECORD_BUFFER_SIZE];
  int tier = 0;
  while (english_next(reader, record, tier)) visit(static_cast<const unsigned char*>(record), tier);
}

// Gives the ranking every word as its next source, its tier the merit: it
// then ranks common words above rarer ones, as a rank file would.
void add_english(Ranking& ranking);

}  // namespace wordkiln
