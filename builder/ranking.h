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
};

// The record's first record_size(length) bytes; no byte after them is read.
Wide wide_of(const unsigned char* record, int length);
std::uint64_t hash_of(const Wide& w);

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
  // makes it, and its merit there, lower better; a word given twice keeps
  // its best merit. Before the first look-up in the bucket.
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
  // Whether the first entry ranks above the second (NONE ranks below all).
  bool above(int bucket, std::uint32_t first, std::uint32_t second) const;
  // For each source: its words, and of them those that the list has.
  std::vector<std::pair<std::size_t, std::size_t>> matches();

 private:
  struct Given {
    Wide key;
    double merit;
  };
  struct Entry {
    Wide key;
    std::uint32_t first, last;  // its marks, in source order
    bool matched = false;
  };
  struct Mark {
    double merit;
    std::uint32_t source, next;
  };
  struct Bucket {
    std::vector<Given> given;  // until the table is made
    std::vector<std::pair<std::uint32_t, std::size_t>> starts;  // where each source's words start in given
    bool made = false;
    std::vector<std::uint32_t> places;  // open addressing: entry + 1, 0 for none
    std::vector<Entry> entries;
    std::vector<Mark> marks;
  };
  Bucket& table(int bucket);
  std::uint32_t sources_ = 0;
  std::vector<Bucket> buckets_ = std::vector<Bucket>(dictformat::BUCKET_COUNT);
};

}  // namespace wordkiln
