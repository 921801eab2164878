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

void Ranking::add(int bucket, const unsigned char* record, double merit) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.starts.empty() || b.starts.back().first != sources_ - 1) b.starts.emplace_back(sources_ - 1, b.given.size());
  b.given.push_back({wide_of(record, bucket_length(bucket)), merit});
}

namespace {

// Where a key is in a table of places, or the empty place where it would go.
template <class Entries>
std::size_t place_of(const std::vector<std::uint32_t>& places, const Entries& entries, const Wide& w) {
  const std::size_t mask = places.size() - 1;
  std::size_t at = hash_of(w) >> 32 & mask;
  while (places[at] != 0 && !(entries[places[at] - 1].key == w)) at = (at + 1) & mask;
  return at;
}

}  // namespace

// A bucket's words are put in its table in one go, bucket by bucket: the
// table of one bucket stays in the processor's caches while it is made.
Ranking::Bucket& Ranking::table(int bucket) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.made) return b;
  b.made = true;
  std::size_t places = 16;
  while (places < 2 * b.given.size()) places *= 2;  // at most half full
  b.places.assign(places, 0);
  for (std::size_t s = 0; s < b.starts.size(); ++s) {
    const std::uint32_t source = b.starts[s].first;
    const std::size_t end = s + 1 < b.starts.size() ? b.starts[s + 1].second : b.given.size();
    for (std::size_t g = b.starts[s].second; g < end; ++g) {
      const Given& given = b.given[g];
      const std::size_t at = place_of(b.places, b.entries, given.key);
      const auto mark = static_cast<std::uint32_t>(b.marks.size());
      if (b.places[at] == 0) {
        b.places[at] = static_cast<std::uint32_t>(b.entries.size() + 1);
        b.entries.push_back({given.key, mark, mark});
      } else {
        Entry& e = b.entries[b.places[at] - 1];
        Mark& last = b.marks[e.last];
        if (last.source == source) {
          last.merit = std::min(last.merit, given.merit);
          continue;
        }
        last.next = mark;
        e.last = mark;
      }
      b.marks.push_back({given.merit, source, NONE});
    }
  }
  std::vector<Given>().swap(b.given);
  std::vector<std::pair<std::uint32_t, std::size_t>>().swap(b.starts);
  return b;
}

std::uint32_t Ranking::find(int bucket, const Wide& w) {
  const Bucket& b = table(bucket);
  const std::uint32_t place = b.places[place_of(b.places, b.entries, w)];
  return place == 0 ? NONE : place - 1;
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
  const Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  for (std::uint32_t i = b.entries[first].first, j = b.entries[second].first;; i = b.marks[i].next, j = b.marks[j].next) {
    // A source that has the one word and lacks the other decides.
    if (i == NONE || j == NONE) return j == NONE && i != NONE;
    const Mark &x = b.marks[i], &y = b.marks[j];
    if (x.source != y.source) return x.source < y.source;
    if (x.merit != y.merit) return x.merit < y.merit;
  }
}

std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() {
  std::vector<std::pair<std::size_t, std::size_t>> counts(sources_);
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const Bucket& b = table(bucket);
    for (const Entry& e : b.entries)
      for (std::uint32_t m = e.first; m != NONE; m = b.marks[m].next) {
        ++counts[b.marks[m].source].first;
        counts[b.marks[m].source].second += e.matched;
      }
  }
  return counts;
}

}  // namespace wordkiln
