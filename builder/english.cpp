// Reading the built-in ranking of common English words from its tables.
#include "english.h"

#include <cstring>

#include "generated/english_data.h"
#include "ranking.h"

namespace wordkiln {

// Decodes each bucket's words one at a time from a packed bit stream, keeping all state in the
// caller's EnglishReader. english_reader sets it to a bucket's start; english_next then draws bits
// through take, rebuilds the word over the previous one in reader.text and packs it into a record.
// Words can therefore only be read in order.
static_assert(ENGLISH_TIERS == english_data::TIERS, "the tables have one count per tier");

namespace {

constexpr int SHARED_BITS = 4;  // enough for the 13 letters two words of 15 can share
constexpr int CODE_BITS = 5;

bool is_bucket(int bucket) { return bucket >= 0 && bucket < dictformat::BUCKET_COUNT; }

// Takes the next width bits (at most 8) of the reader's stream into value;
// false when the stream has fewer left.
bool take(EnglishReader& reader, int width, int& value) {
  if (reader.position + static_cast<std::size_t>(width) > 8 * reader.size) return false;
  const std::size_t byte = reader.position / 8;
  unsigned window = static_cast<unsigned>(reader.bits[byte]) << 8;
  if (byte + 1 < reader.size) window |= reader.bits[byte + 1];
  // The window's top bit is bit 0 of the current byte. At position 6 with width 5 the shift is 5,
  // which leaves the low two bits of one byte and the top three of the next.
  value = static_cast<int>((window >> (16 - reader.position % 8 - width)) & ((1u << width) - 1));
  reader.position += static_cast<std::size_t>(width);
  return true;
}

// Ends a reading: no word follows.
bool stop(EnglishReader& reader) {
  // With the last tier current and no words left, later english_next calls return false without
  // reading the stream.
  reader.tier = ENGLISH_TIERS;
  reader.left = 0;
  return false;
}

}  // namespace

int english_word_count() { return english_data::WORD_COUNT; }

int english_tier_words(int bucket, int tier) {
  if (!is_bucket(bucket) || tier < 1 || tier > ENGLISH_TIERS) return 0;
  return english_data::BUCKETS[bucket].tier_counts[tier - 1];
}

int english_bucket_words(int bucket) {
  int words = 0;
  for (int tier = 1; tier <= ENGLISH_TIERS; ++tier) words += english_tier_words(bucket, tier);
  return words;
}

EnglishReader english_reader(int bucket) {
  static constexpr std::uint16_t NO_WORDS[ENGLISH_TIERS] = {};
  EnglishReader reader{};
  reader.tier = 1;
  if (!is_bucket(bucket)) {
    // Every count is zero, so english_next runs through the tiers and ends without touching the
    // null bits.
    reader.tier_counts = NO_WORDS;
    reader.letters = 1;
    reader.text[0] = 'A';
    return reader;
  }
  const english_data::Bucket& data = english_data::BUCKETS[bucket];
  reader.bits = reinterpret_cast<const unsigned char*>(english_data::PARTS[data.part]) + data.offset;
  reader.size = data.size;
  reader.tier_counts = data.tier_counts;
  reader.letters = dictformat::bucket_length(bucket) - 1;
  reader.left = data.tier_counts[0];
  reader.text[0] = static_cast<char>('A' + dictformat::bucket_letter(bucket));
  return reader;
}

bool english_next(EnglishReader& reader, unsigned char* record, int& tier) {
  while (reader.left == 0) {
    if (reader.tier >= ENGLISH_TIERS) return false;
    // Tier 1 is at index 0, so index tier holds the next tier's count. The loop passes over empty
    // tiers.
    reader.left = reader.tier_counts[reader.tier++];
  }
  int shared = 0;
  if (!take(reader, SHARED_BITS, shared) || shared > reader.letters) return stop(reader);
  // The shared letters stay in text from the word before: after CRANE, CRATE has shared 2 and
  // reads only T and E, 14 bits with the count.
  for (int i = 1 + shared; i <= reader.letters; ++i) {
    int code = 0;
    if (!take(reader, CODE_BITS, code) || code >= dictformat::LETTER_COUNT) return stop(reader);
    reader.text[i] = static_cast<char>('A' + code);
  }
  reader.text[reader.letters + 1] = '\0';
  std::memset(record, 0, dictformat::RECORD_BUFFER_SIZE);
  if (!dictformat::pack_word(reader.text, reader.letters, record)) return stop(reader);
  --reader.left;
  tier = reader.tier;
  return true;
}

void add_english(Ranking& ranking) {
  ranking.begin_source();
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket)
    for_each_english_word(
        bucket, [&](const unsigned char* record, int tier) { ranking.add(key_of(bucket, record), tier); });
}

}  // namespace wordkiln
