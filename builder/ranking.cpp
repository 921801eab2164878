// The ranking: a hash table of each bucket's words and the merits each
// source gives them.
#include "ranking.h"

#include <algorithm>
#include <cstring>

namespace wordkiln {

using namespace dictformat;

namespace {

std::size_t record_bytes(int bucket) { return static_cast<std::size_t>(record_size(bucket_length(bucket))); }

}  // namespace

void Ranking::add(int bucket, const unsigned char* record, double merit) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.starts.empty() || b.starts.back().first != sources_ - 1) b.starts.emplace_back(sources_ - 1, b.merits.size());
  // Sixteen bytes at a time, as many as the pack's buffer holds: the next record writes over the rest.
  if (b.records.size() < b.used + 16) b.records.resize(std::max<std::size_t>(64, 2 * b.records.size()));
  std::memcpy(b.records.data() + b.used, record, 16);
  b.used += record_bytes(bucket);
  b.merits.push_back(merit);
}

namespace {

// Where a key is in a table of places, or the empty place where it would go.
template <class Entries>
std::size_t place_of(const std::vector<std::uint32_t>& places, const Entries& entries, const Wide& w) {
  const std::size_t mask = places.size() - 1;
  std::size_t at = hash_of(w) >> 32 & mask;
  while (places[at] != 0 && !(entries[places[at] - 1].key() == w)) at = (at + 1) & mask;
  return at;
}

template <class T>
void release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

// A bucket's words are put in its table in one go, bucket by bucket: the
// table of one bucket stays in the processor's caches while it is made.
Ranking::Bucket& Ranking::table(int bucket) {
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.made) return b;
  b.made = true;
  const int length = bucket_length(bucket);
  const std::size_t size = record_bytes(bucket);
  std::size_t places = 16;
  while (places < 2 * b.merits.size()) places *= 2;  // at most half full
  b.places.swap(spare_.places);
  b.entries.swap(spare_.entries);
  b.marks.swap(spare_.marks);
  b.places.assign(places, 0);
  for (std::size_t s = 0; s < b.starts.size(); ++s) {
    const std::uint32_t source = b.starts[s].first;
    const std::size_t end = s + 1 < b.starts.size() ? b.starts[s + 1].second : b.merits.size();
    for (std::size_t g = b.starts[s].second; g < end; ++g) {
      const Wide key = wide_of(b.records.data() + g * size, length);
      const std::size_t at = place_of(b.places, b.entries, key);
      const auto mark = static_cast<std::uint32_t>(b.marks.size());
      if (b.places[at] == 0) {
        b.places[at] = static_cast<std::uint32_t>(b.entries.size() + 1);
        b.entries.push_back({key.head, key.tail, mark, mark});
      } else {
        Entry& e = b.entries[b.places[at] - 1];
        Mark& last = b.marks[e.last];
        if (last.source == source) {
          last.merit = std::min(last.merit, b.merits[g]);
          continue;
        }
        last.next = mark;
        e.last = mark;
      }
      b.marks.push_back({b.merits[g], source, NONE});
    }
  }
  release(b.records);
  release(b.merits);
  release(b.starts);
  return b;
}

std::uint32_t Ranking::find(int bucket, const Wide& w) {
  const Bucket& b = table(bucket);
  const std::uint32_t place = b.places[place_of(b.places, b.entries, w)];
  return place == 0 ? NONE : place - 1;
}

void Ranking::count(const Bucket& b) {
  if (counted_.size() < sources_) counted_.resize(sources_);
  for (const Entry& e : b.entries)
    for (std::uint32_t m = e.first; m != NONE; m = b.marks[m].next) {
      ++counted_[b.marks[m].source].first;
      counted_[b.marks[m].source].second += e.matched;
    }
}

void Ranking::count_held(int bucket, const unsigned char* held, std::size_t count_of_held) {
  Bucket& b = table(bucket);
  const std::size_t size = record_bytes(bucket);
  for (std::size_t slot = 0; slot < count_of_held; ++slot) {
    const std::uint32_t place = b.places[place_of(b.places, b.entries, wide_of(held + slot * size, bucket_length(bucket)))];
    if (place != 0) b.entries[place - 1].matched = true;
  }
  count(b);
  b.counted = true;
  b.places.swap(spare_.places);
  b.entries.swap(spare_.entries);
  b.marks.swap(spare_.marks);
  spare_.entries.clear();
  spare_.marks.clear();
}

RankResult Ranking::add_file(std::FILE* input, long& line) {
  begin_source();
  return read_rank_file(input, line, [this](const char* word, std::size_t length, double merit) {
    unsigned char record[16] = {};
    pack_letters(word, static_cast<int>(length), record);
    add(bucket_index(static_cast<int>(length), (word[0] & 31) - 1), record, merit);
  });
}

int Ranking::compare(int bucket, std::uint32_t first, std::uint32_t second) const {
  if (first == second) return 0;
  if (first == NONE || second == NONE) return first == NONE ? 1 : -1;
  const Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  for (std::uint32_t i = b.entries[first].first, j = b.entries[second].first;; i = b.marks[i].next, j = b.marks[j].next) {
    // A source that has the one word and lacks the other decides.
    if (i == NONE || j == NONE) return i == j ? 0 : i == NONE ? 1 : -1;
    const Mark &x = b.marks[i], &y = b.marks[j];
    if (x.source != y.source) return x.source < y.source ? -1 : 1;
    if (x.merit != y.merit) return x.merit < y.merit ? -1 : 1;
  }
}

std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() {
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    if (b.counted) continue;
    count(table(bucket));
    b.counted = true;
  }
  counted_.resize(sources_);
  return counted_;
}

}  // namespace wordkiln
