// The ranking: a hash table of each bucket's words and the merits each
// source gives them.
#include "ranking.h"

#include <cstring>

namespace wordkiln {

using namespace dictformat;

Wide wide_of(const unsigned char* record, int length) {
  unsigned char bytes[16] = {};
  std::memcpy(bytes, record, static_cast<std::size_t>(record_size(length)));
  return {load_big_endian(bytes), bytes[8]};
}

std::uint64_t hash_of(const Wide& w) {
  std::uint64_t x = (w.head ^ (std::uint64_t{w.tail} << 3)) * 0x9E3779B97F4A7C15ULL;
  x ^= x >> 29;
  return x * 0xBF58476D1CE4E5B9ULL;
}

std::uint32_t Ranking::find(int bucket, const Wide& w) const {
  const Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.places.empty()) return NONE;
  const std::size_t mask = b.places.size() - 1;
  for (std::size_t at = hash_of(w) >> 32 & mask;; at = (at + 1) & mask) {
    const std::uint32_t place = b.places[at];
    if (place == 0) return NONE;
    if (b.entries[place - 1].key == w) return place - 1;
  }
}

void Ranking::add(int bucket, const unsigned char* record, double merit) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  const Wide w = wide_of(record, bucket_length(bucket));
  std::uint32_t entry = find(bucket, w);
  const auto mark = static_cast<std::uint32_t>(marks_.size());
  if (entry == NONE) {
    if (2 * (b.entries.size() + 1) > b.places.size()) {
      // At most half full: a look-up that finds nothing stops soon.
      b.places.assign(std::max<std::size_t>(16, 2 * b.places.size()), 0);
      const std::size_t mask = b.places.size() - 1;
      for (std::size_t e = 0; e < b.entries.size(); ++e) {
        std::size_t at = hash_of(b.entries[e].key) >> 32 & mask;
        while (b.places[at] != 0) at = (at + 1) & mask;
        b.places[at] = static_cast<std::uint32_t>(e + 1);
      }
    }
    const std::size_t mask = b.places.size() - 1;
    std::size_t at = hash_of(w) >> 32 & mask;
    while (b.places[at] != 0) at = (at + 1) & mask;
    entry = static_cast<std::uint32_t>(b.entries.size());
    b.places[at] = entry + 1;
    b.entries.push_back({w, mark, mark});
  } else {
    Entry& e = b.entries[entry];
    Mark& last = marks_[e.last];
    if (last.source == sources_ - 1) {
      last.merit = std::min(last.merit, merit);
      return;
    }
    last.next = mark;
    e.last = mark;
  }
  marks_.push_back({merit, sources_ - 1, NONE});
}

RankResult Ranking::add_file(std::FILE* input, long& line) {
  begin_source();
  return read_rank_file(input, line, [this](const char* word, std::size_t length, double merit) {
    unsigned char record[WIDE_WRITE];
    pack_letters(word, static_cast<int>(length), record);
    add(bucket_index(static_cast<int>(length), (word[0] & 31) - 1), record, merit);
  });
}

bool Ranking::above(int bucket, std::uint32_t first, std::uint32_t second) const {
  if (first == second || first == NONE) return false;
  if (second == NONE) return true;
  const std::vector<Entry>& entries = buckets_[static_cast<std::size_t>(bucket)].entries;
  for (std::uint32_t i = entries[first].first, j = entries[second].first;; i = marks_[i].next, j = marks_[j].next) {
    // A source that has the one word and lacks the other decides.
    if (i == NONE || j == NONE) return j == NONE && i != NONE;
    const Mark &x = marks_[i], &y = marks_[j];
    if (x.source != y.source) return x.source < y.source;
    if (x.merit != y.merit) return x.merit < y.merit;
  }
}

std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() const {
  std::vector<std::pair<std::size_t, std::size_t>> counts(sources_);
  for (const Bucket& b : buckets_)
    for (const Entry& e : b.entries)
      for (std::uint32_t m = e.first; m != NONE; m = marks_[m].next) {
        ++counts[marks_[m].source].first;
        counts[marks_[m].source].second += e.matched;
      }
  return counts;
}

}  // namespace wordkiln
