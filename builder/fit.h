// Fitting a word list to the game: the best dictionary it can hold, by rank
// files or by the order of the list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "intake.h"
#include "word_store.h"

namespace wordkiln {

// A word of letters, whatever their case: its bucket and its record.
struct WordKey {
  std::uint64_t head;  // the record's first eight bytes
  std::uint32_t tail;  // its ninth byte and the bucket

  bool operator==(const WordKey&) const = default;
};

// The key of a word of 2 to 15 letters of which WIDE_READ bytes may be read.
WordKey key_of(const char* word, int length);

enum class RankResult {
  ok,            // the file was read
  bad_line,      // a line is neither a word nor a word and a number: line tells which
  read_error,    // reading failed; errno tells why
  out_of_memory  // no storage for the reading
};

// The words of the rank files and their merit: 0 for the best, NO_MERIT for
// a word in none of them.
class Ranking {
 public:
  static constexpr std::uint32_t NO_MERIT = UINT32_MAX;

  // Reads one more rank file, which ranks below the ones before it: it only
  // breaks their ties. On bad_line, line is the number of the line at fault.
  RankResult add_file(std::FILE* input, long& line);
  // Orders the words of every file added; before any merit is asked for.
  void finish();

  bool empty() const { return files_ == 0; }
  std::uint32_t merit(const WordKey& key);  // and notes that the list has the word
  // How many entries of each file, and of them how many matched a word of the list.
  std::vector<std::pair<std::size_t, std::size_t>> matches() const;

 private:
  std::size_t slot_of(const WordKey& key) const;  // in index_, where the key is or would go
  std::size_t find_or_add(const WordKey& key);

  int files_ = 0;
  std::vector<WordKey> keys_;
  std::vector<std::vector<double>> values_;  // per file, per key: lower is better, +inf for none
  std::vector<std::uint32_t> merits_;        // per key
  std::vector<std::uint8_t> matched_;        // per key
  std::vector<std::uint32_t> index_;         // open addressing: key number + 1, 0 for none
};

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
// BUCKET_CAPACITY words once each, in the store's record areas.
class Fitter {
 public:
  Fitter(WordStore& store, Ranking& ranking);
  // Keeps the words left out, for dropped(); before the first token.
  void keep_dropped() { keeping_dropped_ = true; }
  bool keeping_dropped() const { return keeping_dropped_; }
  // Every token of the list, in order: WIDE_READ bytes of text may be read,
  // and as_read is all of it when the words left out are kept.
  void token(const char* text, std::size_t length, std::string_view as_read, bool letters_only,
             bool has_letter);
  // Puts each bucket's words in list order and sets the store's counts.
  void finish();

  const LeftOut& left_out() const { return left_out_; }
  const Dropped& dropped() const { return dropped_; }
  // Words offered to a bucket, duplicates not counted.
  unsigned long long offered(int bucket) const { return offered_[bucket]; }

 private:
  struct Bucket {
    std::uint16_t count = 0;
    // Per slot, only where there are rank files: without, no word takes
    // another's place, and the slots are in list order.
    std::vector<std::uint32_t> ordinals;
    std::vector<std::uint32_t> merits;
    std::vector<std::uint16_t> heap;      // the slots, the worst on top, once the bucket is full
    std::vector<std::uint16_t> index;     // open addressing by key: slot + 1, 0 for none
    std::vector<std::string> texts;       // per slot, as read, when the words left out are kept
  };
  // A word a full bucket left out, until they are put in order.
  struct LeftOutWord {
    int bucket;
    std::uint32_t merit;
    std::uint32_t ordinal;
    std::string text;
  };

  void word(const char* text, int length, std::string_view as_read);
  bool worse(const Bucket& b, std::size_t slot, std::uint32_t merit, std::uint32_t ordinal) const;
  std::size_t probe(int bucket, const unsigned char* record) const;

  WordStore& store_;
  Ranking& ranking_;
  std::vector<Bucket> buckets_;
  unsigned long long offered_[dictformat::BUCKET_COUNT] = {};
  std::uint32_t ordinal_ = 0;
  LeftOut left_out_;
  bool keeping_dropped_ = false;
  std::vector<LeftOutWord> full_left_out_;
  Dropped dropped_;
};

// Reads the whole input into the fitter.
IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter);

}  // namespace wordkiln
