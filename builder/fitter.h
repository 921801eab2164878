// Fitting a word list to the game: each bucket's best words, once each, in
// the order of the list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "intake.h"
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

// The words a fitting left out, as they were read, when they are asked for:
// by cause, those of full buckets by bucket, best first, the others in the
// order of the list.
struct Dropped {
  std::vector<std::string> full_bucket, not_letters, duplicate, too_long;
};

// Takes the tokens of a list and keeps, in each bucket, its best
// BUCKET_CAPACITY words once each, in the store's record areas. A repeat
// (case-blind) of a word held is a duplicate; a repeat of a word that a
// full bucket left out is left out again, as what tells it from a new word
// would grow with the list.
class Fitter {
 public:
  Fitter(WordStore& store, Ranking& ranking) : store_(store), ranking_(ranking) {}
  // Keeps the words left out, for dropped(); before the first token.
  void keep_dropped() { keeping_dropped_ = true; }
  bool keeping_dropped() const { return keeping_dropped_; }
  // Every token of the list, in order: WIDE_READ bytes of text may be read
  // past its first min(length, 16), and all length are there when the words
  // left out are kept.
  void token(const char* text, std::size_t length, bool letters_only, bool has_letter);
  // After the last token: puts each bucket's words in list order, sets the
  // store's counts and puts the words left out by full buckets in order.
  void finish();

  const LeftOut& left_out() const { return left_out_; }
  const Dropped& dropped() const { return dropped_; }
  // Words offered to a bucket, duplicates not counted.
  unsigned long long offered(int bucket) const { return offered_[static_cast<std::size_t>(bucket)]; }

 private:
  // A word held or left out, where it stands: its rank entry and the first
  // source that has it and its merit there (most comparisons need no more),
  // its place among the words offered to its bucket, and the slot of its
  // record.
  struct Word {
    std::uint32_t entry = Ranking::NONE;
    Ranking::FirstMark first;
    unsigned long long ordinal = 0;
    std::uint16_t slot = 0;
  };
  struct Bucket {
    std::uint16_t count = 0;
    bool in_order = true;  // every word held came after the one before it, none took another's place
    Wide last;             // the last word offered, while in order
    std::vector<std::uint16_t> index;  // each word held, by its slot, by open addressing; 0 for none
    std::vector<Word> heap;            // once full, with a ranking: the words held, the worst on top
    std::vector<std::string> texts;    // per slot, as read, when the words left out are kept
  };
  struct LeftOutWord {
    int bucket;
    Word word;
    std::string text;
  };

  void word(const char* text, int length);
  bool ranks_above(int bucket, const Word& a, const Word& b) const;
  // A word of the list as its rank entry tells, marked as matched.
  Word match(int bucket, const Wide& w, unsigned long long ordinal, std::size_t slot);
  Wide wide_at(int bucket, std::size_t slot) const;
  std::size_t home(const Bucket& b, std::uint64_t hash) const;
  void index_all(Bucket& b, int bucket);
  void index_at(Bucket& b, int bucket, std::size_t place, std::size_t slot, std::uint64_t hash);
  void unindex(Bucket& b, int bucket, std::size_t slot);

  WordStore& store_;
  Ranking& ranking_;
  std::vector<Bucket> buckets_ = std::vector<Bucket>(dictformat::BUCKET_COUNT);
  std::vector<unsigned long long> offered_ = std::vector<unsigned long long>(dictformat::BUCKET_COUNT);
  LeftOut left_out_;
  bool keeping_dropped_ = false;
  std::vector<LeftOutWord> full_left_out_;
  Dropped dropped_;
};

// Reads the whole input into the fitter, and finishes it.
IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter);

}  // namespace wordkiln
