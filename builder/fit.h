// Fitting a word list to the game: the best dictionary it can hold, by rank
// files or by the order of the list.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "intake.h"
#include "word_store.h"

namespace wordkiln {

// A record of size bytes as numbers: its first eight bytes, the first the
// most significant, and its ninth. Records of one bucket are equal when
// these are.
struct Wide {
  std::uint64_t head;
  unsigned tail;
  bool operator==(const Wide&) const = default;
  bool operator>(const Wide& other) const {
    return head > other.head || (head == other.head && tail > other.tail);
  }
};

// The same from the groups a record is written from: a record just
// written is not read back while its two stores are on their way.
inline Wide wide_of(const LetterGroups& groups, std::size_t size) {
  const std::uint64_t head = (groups.head << 24) | (groups.tail >> 16);
  return {size >= 8 ? head : head & ~(~std::uint64_t{0} >> (8 * size)),
          size > 8 ? static_cast<unsigned>((groups.tail >> 8) & 0xFF) : 0u};
}

enum class RankResult {
  ok,            // the file was read
  bad_line,      // a line is neither a word nor a word and a number: line tells which
  read_error,    // reading failed; errno tells why
  out_of_memory  // no storage for the reading
};

// Numbers below a bound: in two bytes each where the bound allows, else four.
class Numbers {
 public:
  void assign(std::size_t count, std::size_t bound) {
    narrow_ = bound <= UINT16_MAX;
    narrow_ ? (wide_.clear(), small_.assign(count, 0)) : (small_.clear(), wide_.assign(count, 0));
  }
  std::uint32_t operator[](std::size_t at) const { return narrow_ ? small_[at] : wide_[at]; }
  // The bound of assign: one that every number kept is below.
  std::size_t bound() const { return narrow_ ? UINT16_MAX : UINT32_MAX; }
  void set(std::size_t at, std::uint32_t value) {
    narrow_ ? void(small_[at] = static_cast<std::uint16_t>(value)) : void(wide_[at] = value);
  }
  const void* address(std::size_t at) const {
    return narrow_ ? static_cast<const void*>(&small_[at]) : static_cast<const void*>(&wide_[at]);
  }

 private:
  bool narrow_ = true;
  std::vector<std::uint16_t> small_;
  std::vector<std::uint32_t> wide_;
};

// The words of the rank files, bucket by bucket, each once, and their merit
// within their bucket: lower is better. Merits are only ever compared within
// a bucket, so a single plain file's merit is the place of the word's first
// reading among the words of its bucket, in the file's order.
class Ranking {
 public:
  static constexpr std::uint32_t NO_MERIT = UINT32_MAX;  // a word in none of the files
  static constexpr std::uint32_t NONE = UINT32_MAX;      // no entry

  // Reads one more rank file, which ranks below the ones before it: it only
  // breaks their ties. On bad_line, line is the number of the line at fault.
  RankResult add_file(std::FILE* input, long& line);
  // Before the first look-up.
  void finish() {}

  bool empty() const { return read_.empty(); }
  // The entry of a record of the bucket, or NONE; 8 bytes from the
  // record's first may be read.
  std::uint32_t find(int bucket, const unsigned char* record) const;
  // Whether a fitting holds the entry's word now.
  void set_held(int bucket, std::uint32_t entry, bool on) {
    set_bit(tables_[static_cast<std::size_t>(bucket)].held, entry, on);
  }
  // For a bucket whose table no look-up asked for: counts each file's words
  // in it, and those of them that are among the count words held, given as
  // records back to back. Otherwise marks the entries of the words held as
  // matched. Once for each bucket that never filled, at the end.
  void count_held(int bucket, const unsigned char* held, std::size_t count);
  // How many words each file has, and of them how many matched a word of
  // the list: once count_held has been given the words of the buckets
  // that never filled.
  std::vector<std::pair<std::size_t, std::size_t>> matches() const;

  // The words of one bucket, as records back to back: while a file is
  // read, in its order, repeats and all; then each once, grouped by hash,
  // so that a look-up reads the few records of one group and nothing else.
  struct Table {
    std::size_t entries = 0;             // records
    std::vector<unsigned char> records;  // and 16 bytes more, for wide loads and copies
    Numbers merits;                      // per entry
    std::size_t groups = 0;
    Numbers starts;  // per group, where its entries start; and where the last ends
    // Per entry: the list has its word; a fitting holds it now.
    std::vector<std::uint64_t> matched, held;
    std::vector<std::vector<std::uint64_t>> in_file;  // with several files: per file, its entries
  };
  // A bucket's words, for the look-ups of every word of a list. A bucket's
  // records are grouped, and the files' tables merged, only when its table
  // is first asked for: most buckets never need theirs.
  Table& table(int bucket) {
    if (!ready_[static_cast<std::size_t>(bucket)]) make_ready(bucket);
    return tables_[static_cast<std::size_t>(bucket)];
  }

 private:
  static bool bit(const std::vector<std::uint64_t>& bits, std::uint32_t at) {
    return (bits[at / 64] >> (at % 64)) & 1;
  }
  static void set_bit(std::vector<std::uint64_t>& bits, std::uint32_t at, bool on) {
    const std::uint64_t mask = std::uint64_t{1} << (at % 64);
    bits[at / 64] = on ? bits[at / 64] | mask : bits[at / 64] & ~mask;
  }
  void make_ready(int bucket);
  void merge(int bucket, const Table& added);
  void count_unready(int bucket, const unsigned char* held, std::size_t count);

  // Each file as read: each bucket's records in the file's order, repeats
  // and all, and of a scored file their values' ranks, lower is better.
  struct Read {
    std::vector<Table> tables;
    std::vector<Numbers> ranks;  // empty for a plain file
  };
  std::vector<Read> read_;
  std::vector<Table> tables_;
  std::array<bool, dictformat::BUCKET_COUNT> ready_{};
  // Per file: its words, and those matched, in the buckets counted by count_unready.
  std::vector<std::pair<std::size_t, std::size_t>> counted_;
  std::vector<std::uint64_t> counting_;  // count_unready's table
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
             bool has_letter) {
    if (length < dictformat::MIN_WORD_LENGTH) return;
    if (!letters_only) {
      if (!has_letter) return;
      ++left_out_.not_letters;
      if (keeping_dropped_) dropped_.not_letters.emplace_back(as_read);
    } else if (length > dictformat::MAX_WORD_LENGTH) {
      ++left_out_.too_long;
      if (keeping_dropped_) dropped_.too_long.emplace_back(as_read);
    } else {
      word(text, static_cast<int>(length), as_read);
    }
  }
  // Takes the words given and not yet taken: before their text goes.
  void flush();
  // Puts each bucket's words in list order and sets the store's counts.
  void finish();

  const LeftOut& left_out() const { return left_out_; }
  const Dropped& dropped() const { return dropped_; }
  // Words offered to a bucket, duplicates not counted.
  unsigned long long offered(int bucket) const { return offered_[bucket]; }

 private:
  struct Bucket {
    std::uint16_t count = 0;
    std::uint16_t unranked = 0;  // the words in index
    std::uint16_t gone = 0;      // places of words taken out of it
    std::uint16_t waiting = 0;   // its words in the batch
    // Once the bucket is full and there are rank files, its slots by rank,
    // the worst on top: each slot's key, its merit above its ordinal, and
    // the slot. Until then no word takes another's place, the slots are in
    // list order, and the rank files are not looked at.
    std::vector<std::uint64_t> keys;
    std::vector<std::uint16_t> slots;
    // The words held that the ranking does not mark (until the bucket is
    // full: all of them), by open addressing in groups of four places:
    // slot + 1 and a few bits of the hash, 0 for none, GONE where a word
    // was taken out; sized to them. None while they came in increasing
    // order: each is then new when it is above the last.
    std::vector<std::uint16_t> index;
    bool in_order = true;
    Wide last{};  // the last word held, while in order
    std::vector<std::string> texts;  // per slot, as read, when the words left out are kept
  };
  // A word a full bucket left out, until they are put in order.
  struct LeftOutWord {
    int bucket;
    std::uint32_t merit;
    std::uint32_t ordinal;
    std::string text;
  };

  // Words are taken a few at a time, after the memory that their look-ups
  // read has been asked for: the look-ups of one wait for none of the others.
  struct Given {
    const char* text;
    int length;
    std::string_view as_read;
  };
  static constexpr std::size_t BATCH = 16;

  // A word that its bucket, not yet full, takes in increasing order, as
  // most of an alphabetical list, is taken at once: nothing needs its hash.
  // Any other waits for the batch.
  void word(const char* text, int length, std::string_view as_read) {
    const int bucket = dictformat::bucket_index(length, (text[0] & 31) - 1);
    Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    if (b.in_order && b.waiting == 0 && b.count < BUCKET_CAPACITY) {
      const auto size = static_cast<std::size_t>(dictformat::record_size(length));
      const LetterGroups groups = letter_groups(text, length);
      const Wide w = wide_of(groups, size);
      if (b.count == 0 || w > b.last) {
        ++ordinal_;
        ++offered_[bucket];
        hold(b, bucket, size, groups, as_read);
        b.last = w;
        return;
      }
    }
    wait(b, text, length, as_read);
  }
  void wait(Bucket& b, const char* text, int length, std::string_view as_read);
  // Puts a word in the next slot of a bucket that is not full.
  void hold(Bucket& b, int bucket, std::size_t size, const LetterGroups& groups, std::string_view as_read) {
    // Put whole where that stays inside the bucket's records: the slots
    // after it are not yet used.
    if (b.count * size + WIDE_WRITE > BUCKET_CAPACITY * size) return hold_last(b, bucket, size, groups, as_read);
    put_groups(groups, store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)] + b.count * size);
    ++b.count;
    if (keeping_dropped_) b.texts.emplace_back(as_read);
  }
  void hold_last(Bucket& b, int bucket, std::size_t size, const LetterGroups& groups, std::string_view as_read);
  void take(int bucket, std::size_t size, const LetterGroups& groups, std::uint64_t head, unsigned tail,
            std::uint64_t hash, std::string_view as_read);
  // Where a word is in a bucket's index, and the first place it could take.
  struct Place {
    std::size_t found, free;
  };
  static constexpr std::size_t NOWHERE = SIZE_MAX;
  Place probe(const Bucket& b, int bucket, std::uint64_t head, unsigned tail, std::uint64_t hash) const;
  Place find_held(Bucket& b, int bucket, std::uint64_t head, unsigned tail, std::uint64_t hash);
  void index_held(Bucket& b, int bucket);
  void rank_full(Bucket& b, int bucket);
  void index_slot(Bucket& b, int bucket, std::size_t slot, std::uint64_t hash, std::size_t free);
  void unindex_slot(Bucket& b, int bucket, std::size_t slot);

  WordStore& store_;
  Ranking& ranking_;
  std::vector<Bucket> buckets_;
  unsigned long long offered_[dictformat::BUCKET_COUNT] = {};
  std::uint32_t ordinal_ = 0;
  Given given_[BATCH] = {};
  std::size_t given_count_ = 0;
  LeftOut left_out_;
  bool keeping_dropped_ = false;
  std::vector<LeftOutWord> full_left_out_;
  Dropped dropped_;
};

// Reads the whole input into the fitter.
IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter);

}  // namespace wordkiln
