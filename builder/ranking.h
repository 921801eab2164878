// The ranking of the rank files: every word of every source, with its
// merits, source by source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <utility>
#include <vector>

#include "dictformat/dictformat.h"
#include "rank_file.h"

namespace wordkiln {

// A word as its bucket and its record: equal words have equal keys.
// Keys order bucket by bucket.
struct Key {
  std::uint16_t bucket = 0;
  std::uint8_t tail = 0;   // the record's ninth byte
  std::uint64_t head = 0;  // its first eight bytes, the first the most significant
  bool operator==(const Key&) const = default;
  auto operator<=>(const Key&) const = default;
};

// The key of a record of the bucket, as pack_word makes it. Eight bytes
// from record on are read, but only the record's own count counts: records
// in the store are always followed by as many.
inline Key key_of(int bucket, const unsigned char* record) {
  const auto size = static_cast<unsigned>(dictformat::record_size(dictformat::bucket_length(bucket)));
  std::uint64_t head = dictformat::load_big_endian(record);
  if (size < 8) head &= ~(~std::uint64_t{0} >> (8 * size));
  return {static_cast<std::uint16_t>(bucket), size > 8 ? record[8] : std::uint8_t{0}, head};
}

// The words of every source (a rank file, or the common English words),
// each once. A word ranks by its merit in the first source, then, where
// that ties, in the next, and so on; a word that a source lacks ranks there
// below every word the source has.
class Ranking {
 public:
  static constexpr std::uint32_t NONE = UINT32_MAX;  // a word in no source

  // Starts the next source, which only breaks the ties of those before it.
  void begin_source() { ++sources_; }
  // A word of the source begun last, and its merit there, lower better; a
  // word given twice keeps its best merit. Before the first look-up.
  void add(const Key& key, double merit) { given_.push_back({key, merit, sources_ - 1}); }
  // Reads one more rank file as a source of its own. On bad_line and
  // out_of_range, line is the number of the line at fault.
  RankResult add_file(std::FILE* input, long& line, LetterRule rule = LetterRule::a_z);

  bool empty() const { return sources_ == 0; }
  // The entry of a word of the list, or NONE; the entry is then one the list has.
  std::uint32_t find(const Key& key);
  // The words of the list of one bucket, in key order, are ones the list has.
  void mark_held(int bucket, std::span<const Key> keys);
  // Below 0 when the first entry ranks above the second, 0 when they tie,
  // above 0 when it ranks below (NONE ranks below all).
  int compare(std::uint32_t first, std::uint32_t second) const;
  // Of a source's words of merit 1 (the commonest, for the English
  // ranking), how many there are and how many the list has.
  std::pair<std::size_t, std::size_t> best_of(std::uint32_t source);
  // For each source: its words, and of them those that the list has.
  std::vector<std::pair<std::size_t, std::size_t>> matches();

 private:
  struct Given {
    Key key;
    double merit;
    std::uint32_t source;
  };
  struct Mark {
    double merit;
    std::uint32_t source;
  };
  struct Entry {
    Key key;
    std::uint32_t first, end;  // its marks, in source order
    bool matched = false;
  };
  // The entries, in key order (so bucket by bucket), once the words given are all in.
  void make_entries();
  std::uint32_t sources_ = 0;
  std::vector<Given> given_;
  bool made_ = false;
  std::vector<Entry> entries_;
  std::vector<Mark> marks_;
  std::uint32_t bucket_starts_[dictformat::BUCKET_COUNT + 1] = {};
};

}  // namespace wordkiln
