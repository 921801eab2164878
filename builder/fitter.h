// Fitting a word list to the game: each bucket's best words, once each, in
// the order of the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ranking.h"
#include "word_store.h"

namespace wordkiln {

// What a fitting left out, by cause.
struct LeftOut {
  unsigned long long full_bucket = 0;
  unsigned long long not_letters = 0;  // a token with a letter and a byte that is not one
  unsigned long long duplicate = 0;
  unsigned long long too_long = 0;  // letters only, more than 15
};

// The words a fitting left out, as they were read (control bytes as \xNN),
// each followed by a line feed, when they are asked for: by cause, those of full buckets by bucket,
// best first, the others in the order of the list.
struct Dropped {
  std::string full_bucket, not_letters, duplicate, too_long;
};

// Takes the tokens of a list and keeps, in each bucket, its best
// BUCKET_CAPACITY words once each, in the store. A repeat (case-blind) of a
// word held is a duplicate; a repeat of a word that a full bucket left out
// is offered again, and left out again.
class Fitter {
 public:
  Fitter(WordStore& store, Ranking& ranking, bool keep_dropped);
  // Every token of the list, in order; all of length is there when the
  // words left out are kept, else its first 16 bytes at least.
  void token(const char* text, std::size_t length, bool letters_only, bool any_letter);
  // After the last token: puts each bucket's words in list order into the
  // store, with its counts, and the words left out by full buckets in order.
  void finish();

  const LeftOut& left_out() const { return left_out_; }
  const Dropped& dropped() const { return dropped_; }
  // Words offered to a bucket, duplicates not counted.
  unsigned long long offered(int bucket) const { return buckets_[static_cast<std::size_t>(bucket)].offered; }

 private:
  // A word that a ranked full bucket holds or left out: its rank entry and
  // its place among the words offered to the bucket.
  using Text = std::array<char, dictformat::MAX_WORD_LENGTH>;  // as read: the bucket tells its length
  struct Ranked {
    unsigned long long ordinal;
    std::uint32_t entry;
    std::uint16_t slot;  // of its record, while held
    Text text;           // when the words left out are kept
  };
  struct Bucket {
    unsigned long long offered = 0;
    std::uint16_t count = 0;            // words held: the store's records 0 to count - 1
    std::vector<std::uint16_t> by_key;  // the slots of the words held, ordered by key: tells a repeat
    std::vector<Ranked> heap;           // once full, with a ranking: the words held, the worst on top
    std::vector<Ranked> ranked_left;    // the words that heap left out
    std::string left;                   // the words an unranked full bucket left out, in list order
    std::vector<Text> texts;  // by slot, until a ranked bucket is full, when the words left out are kept
  };

  void word(const char* text, int length);
  bool ranks_above(const Ranked& a, const Ranked& b) const;
  Key key_at(int bucket, std::size_t slot) const {
    return key_of(bucket, store_.records_of(bucket) + slot * record_bytes(bucket));
  }
  static std::size_t record_bytes(int bucket) {
    return static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(bucket)));
  }
  // Where key is, or would go, among a bucket's words held.
  std::vector<std::uint16_t>::iterator place_of(int bucket, Bucket& b, const Key& key) const;

  WordStore& store_;
  Ranking& ranking_;
  bool keep_dropped_;
  std::vector<Bucket> buckets_ = std::vector<Bucket>(dictformat::BUCKET_COUNT);
  LeftOut left_out_;
  Dropped dropped_;
};

}  // namespace wordkiln
