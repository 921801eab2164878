// The ranking of the rank files: each bucket's rank words as packed records,
// with their merits, source after source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "rank_file.h"
#include "word_store.h"

namespace wordkiln {

// A record of one bucket as numbers: its first eight bytes, the first the
// most significant, and its ninth. Records of one bucket are equal when
// these are.
struct Wide {
  std::uint64_t head = 0;
  unsigned tail = 0;
  bool operator==(const Wide&) const = default;
  bool operator<(const Wide& other) const { return head != other.head ? head < other.head : tail < other.tail; }
};

// The record of a word of length letters: nine bytes from its first may be
// read, but only its own count.
inline Wide wide_of(const unsigned char* record, int length) {
  const auto size = static_cast<unsigned>(dictformat::record_size(length));
  const std::uint64_t head = dictformat::load_big_endian(record);
  return {size >= 8 ? head : head & ~(~std::uint64_t{0} >> (8 * size)), size > 8 ? record[8] : 0u};
}

inline std::uint64_t hash_of(const Wide& w) {
  std::uint64_t x = (w.head ^ (std::uint64_t{w.tail} << 3)) * 0x9E3779B97F4A7C15ULL;
  x ^= x >> 29;
  return x * 0xBF58476D1CE4E5B9ULL;
}

// The words of every source (a rank file, or words already packed), bucket
// by bucket, each once. A word ranks by its merit in the first source, then,
// where that ties, in the next, and so on; a word that a source lacks ranks
// there below every word the source has. A bucket's words are kept as given
// until its table is first needed, and nothing is sorted: a full bucket
// compares its words as it needs to.
class Ranking {
 public:
  static constexpr std::uint32_t NONE = UINT32_MAX;  // no entry: a word in no source

  // Starts the next source, which only breaks the ties of those before it.
  void begin_source() { ++sources_; }
  // A word of the source begun last: its bucket, its record as pack_word
  // makes it (16 bytes may be read), and its merit there, lower better; a
  // word given twice keeps its best merit. Before the first look-up in the
  // bucket.
  void add(int bucket, const unsigned char* record, double merit);
  // Reads one more rank file as a source of its own. On bad_line and
  // out_of_range, line is the number of the line at fault.
  RankResult add_file(std::FILE* input, long& line);

  bool empty() const { return sources_ == 0; }
  // The entry of a word of the bucket, or NONE; the first look-up in a
  // bucket makes its table.
  std::uint32_t find(int bucket, const Wide& w);
  // The list has the entry's word.
  void set_matched(int bucket, std::uint32_t entry) { table(bucket).entries[entry].matched = true; }
  // The first source that has an entry's word, and its merit there: of two
  // words, the one whose first mark is lower ranks above, and where the
  // first marks are the same compare decides. NONE's comes after every other.
  struct FirstMark {
    std::uint32_t source = UINT32_MAX;
    double merit = 0;
    bool operator==(const FirstMark&) const = default;
    bool operator<(const FirstMark& other) const {
      return source != other.source ? source < other.source : merit < other.merit;
    }
  };
  FirstMark first_mark(int bucket, std::uint32_t entry) {
    if (entry == NONE) return {};
    const Bucket& b = table(bucket);
    const Mark& m = b.marks[b.entries[entry].first];
    return {m.source, m.merit};
  }
  // Below 0 when the first entry ranks above the second, 0 when they tie,
  // above 0 when it ranks below (NONE ranks below all).
  int compare(int bucket, std::uint32_t first, std::uint32_t second) const;
  // The last use of a bucket that the list never filled: count words held
  // of the bucket, as records back to back, are all the list has of it.
  // Counts its matches and lets its table go.
  void count_held(int bucket, const unsigned char* held, std::size_t count);
  // For each source: its words, and of them those that the list has.
  std::vector<std::pair<std::size_t, std::size_t>> matches();

 private:
  struct Entry {
    std::uint64_t head;
    std::uint32_t tail;
    std::uint32_t first, last;  // its marks, in source order
    bool matched = false;
    Wide key() const { return {head, tail}; }
  };
  struct Mark {
    double merit;
    std::uint32_t source, next;
  };
  struct Bucket {
    // Until the table is made: the words given, as records back to back,
    // their merits, and where each source's words start.
    std::vector<unsigned char> records;  // with room for a record of 16 bytes after the used
    std::size_t used = 0;
    std::vector<double> merits;
    std::vector<std::pair<std::uint32_t, std::size_t>> starts;
    bool made = false, counted = false;
    std::vector<std::uint32_t> places;  // open addressing: entry + 1, 0 for none
    std::vector<Entry> entries;
    std::vector<Mark> marks;
  };
  Bucket& table(int bucket);
  void count(const Bucket& b);
  std::uint32_t sources_ = 0;
  std::vector<Bucket> buckets_ = std::vector<Bucket>(dictformat::BUCKET_COUNT);
  std::vector<std::pair<std::size_t, std::size_t>> counted_;  // per source, of the buckets counted
  Bucket spare_;  // the storage of the last bucket counted, for the next table
};

}  // namespace wordkiln
