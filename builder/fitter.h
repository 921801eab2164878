// Fitting a word list to the game: each bucket's best words, once each, in
// the order of the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "letters.h"
#include "ranking.h"
#include "removal.h"
#include "word_store.h"

namespace wordkiln {

// What a fitting left out, by cause.
struct LeftOut {
  unsigned long long full_bucket = 0;
  unsigned long long not_letters = 0;  // a token with a letter and a byte that is not one
  unsigned long long duplicate = 0;
  unsigned long long too_long = 0;  // letters only, more than 15
  unsigned long long names = 0;     // written with a capital, and never in lower case
};

// The words with letters beyond A to Z that the rule spelled in A to Z, and
// of them those that became repeats of a word held and those too long.
struct Spelled {
  unsigned long long words = 0;
  unsigned long long repeats = 0;
  unsigned long long too_long = 0;
  unsigned long long umlauts = 0;  // words that hold Ä, Ö or Ü
};

// The words a fitting left out, as they were read (control bytes as \xNN),
// each followed by a line feed, when they are asked for: by cause, those of full buckets by bucket,
// best first, the others in the order of the list.
struct Dropped {
  std::vector<std::string> full_bucket;  // bucket by bucket, each as small as its words
  std::string not_letters, duplicate, too_long, names;
};

// A word as read starts with a capital: A to Z, or one of Latin-1's (É, Ä).
bool starts_with_capital(std::string_view as_read);

// Takes the tokens of a list and keeps, in each bucket, its best
// BUCKET_CAPACITY words once each, in the store. A repeat (case-blind) of a
// word held is a duplicate; a repeat of a word that a full bucket left out
// is offered again, and left out again.
class Fitter {
 public:
  Fitter(WordStore& store, Ranking& ranking, bool keep_dropped, LetterRule rule = LetterRule::a_z);
  // Every token of the list, in order: kept of its length bytes are in
  // text, all of them when the words left out are kept.
  void token(const char* text, std::size_t length, std::size_t kept, bool letters_only, bool any_letter);
  // After the last token: puts each bucket's words in list order into the
  // store, with its counts, and the words left out by full buckets in order.
  void finish();

  const LeftOut& left_out() const { return left_out_; }
  const Spelled& spelled() const { return spelled_; }
  // The words of the list that are names or abbreviations, in key order:
  // left out wherever they are written with a capital. Before the first token.
  void leave_out_names(std::vector<Key> names) { names_ = std::move(names); }
  // The words never to keep. Before the first token.
  void remove(Removal* removal) { removal_ = removal; }
  const Dropped& dropped() const { return dropped_; }
  // After finish: whether a bucket that no ranking filled holds the word.
  bool holds(const Key& key) const;
  // Words offered to a bucket, duplicates not counted.
  unsigned long long offered(int bucket) const { return buckets_[static_cast<std::size_t>(bucket)].offered; }

 private:
  // A word that a ranked full bucket holds or left out: its rank entry, its
  // place among the words offered to the bucket, and, when the words left
  // out are kept, where its text as read lies in the bucket's texts.
  struct Ranked {
    unsigned long long ordinal;
    std::uint32_t entry;
    std::uint32_t text_at;
    std::uint16_t slot;  // of its record, while held
    std::uint16_t text_length;
  };
  struct Bucket {
    unsigned long long offered = 0;
    std::uint16_t count = 0;            // words held: the store's records 0 to count - 1
    std::vector<std::uint16_t> by_key;  // the slots of the words held, ordered by key: tells a repeat
    std::vector<Ranked> heap;           // once full, with a ranking: the words held, the worst on top
    std::vector<Ranked> ranked_left;    // the words that heap left out
    std::string left;                   // the words an unranked full bucket left out, in list order
    // With a ranking, when the words left out are kept: the texts of the
    // words offered, and where each held word's lies, by slot, until full.
    std::string texts;
    std::vector<std::uint32_t> text_at;
  };

  // A word of letters A to Z, and the token it was as read.
  void word(const char* letters, int length, std::string_view as_read, bool spelled);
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
  LetterRule rule_;
  std::string spelling_;
  Spelled spelled_;
  std::vector<Key> names_;
  Removal* removal_ = nullptr;
  std::vector<Bucket> buckets_ = std::vector<Bucket>(dictformat::BUCKET_COUNT);
  LeftOut left_out_;
  Dropped dropped_;
};

}  // namespace wordkiln
