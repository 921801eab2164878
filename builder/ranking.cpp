// The ranking: every word of the sources in key order, each with its merits source by source.
#include "ranking.h"

#include <algorithm>

namespace wordkiln {

using namespace dictformat;

// Words given before a bad line have already gone to add() by the time the fault is returned, so a
// failed read can leave part of a file in the ranking.
RankResult Ranking::add_file(std::FILE* input, long& line, LetterRule rule) {
  begin_source();
  return read_rank_file(
      input, line,
      [this](const char* word, std::size_t length, double merit) {
        unsigned char record[RECORD_BUFFER_SIZE] = {};
        pack_word(word, static_cast<int>(length) - 1, record);
        add(key_of(bucket_index(static_cast<int>(length), letter_code(word[0])), record), merit);
      },
      rule);
}

// Sorts given_ by key and folds it into entries_, each owning the run [first, end) of marks_. The
// queries below call it on first use.
void Ranking::make_entries() {
  made_ = true;
  // Stable: a word's marks come out in source order, and each source's
  // repeats of it one after the other.
  std::stable_sort(given_.begin(), given_.end(),
                   [](const Given& a, const Given& b) { return a.key < b.key; });
  for (std::size_t i = 0; i < given_.size(); ++i) {
    const Given& g = given_[i];
    if (i == 0 || !(given_[i - 1].key == g.key)) {
      const auto mark = static_cast<std::uint32_t>(marks_.size());
      entries_.push_back({g.key, mark, mark});
    }
    Entry& e = entries_.back();
    // The first test keeps a new entry, whose run is still empty, from merging into the previous
    // word's last mark. Merits 5 and 2 for one word in one source leave a single mark of 2.
    if (e.end != e.first && marks_.back().source == g.source) {
      marks_.back().merit = std::min(marks_.back().merit, g.merit);
      continue;
    }
    marks_.push_back({g.merit, g.source});
    ++e.end;
  }
  // The swap gives the storage back, which clear() would not.
  std::vector<Given>().swap(given_);
  std::size_t at = 0;
  // Runs one past the last bucket so that bucket + 1 is a valid end for each. Entries in buckets
  // 0, 0 and 2 give starts 0, 2, 2, 3: bucket 1 is empty.
  for (int bucket = 0; bucket <= BUCKET_COUNT; ++bucket) {
    while (at < entries_.size() && entries_[at].key.bucket < bucket) ++at;
    bucket_starts_[bucket] = static_cast<std::uint32_t>(at);
  }
}

// Also flags the entry as matched, which best_of() and matches() count, so call those after the
// lookups.
std::uint32_t Ranking::find(const Key& key) {
  if (!made_) make_entries();
  const std::size_t bucket = key.bucket;
  const auto first = entries_.begin() + bucket_starts_[bucket],
             last = entries_.begin() + bucket_starts_[bucket + 1];
  const auto at = std::lower_bound(first, last, key, [](const Entry& e, const Key& k) { return e.key < k; });
  if (at == last || !(at->key == key)) return NONE;
  at->matched = true;
  return static_cast<std::uint32_t>(at - entries_.begin());
}

// The keys must ascend and belong to this bucket, since the walk never steps back.
void Ranking::mark_held(int bucket, std::span<const Key> keys) {
  if (!made_) make_entries();
  // Both in key order: one walk through each.
  std::uint32_t at = bucket_starts_[bucket];
  const std::uint32_t end = bucket_starts_[bucket + 1];
  for (const Key& key : keys) {
    while (at < end && entries_[at].key < key) ++at;
    if (at == end) return;
    if (entries_[at].key == key) entries_[at].matched = true;
  }
}

// Negative where first ranks ahead; NONE ranks behind every entry. Later sources only break ties:
// equal merits in source 0 leave the decision to source 1.
int Ranking::compare(std::uint32_t first, std::uint32_t second) const {
  if (first == second) return 0;
  if (first == NONE || second == NONE) return first == NONE ? 1 : -1;
  const Entry &a = entries_[first], &b = entries_[second];
  for (std::uint32_t i = a.first, j = b.first;; ++i, ++j) {
    // A source that has the one word and lacks the other decides.
    if (i == a.end || j == b.end) return (i == a.end) == (j == b.end) ? 0 : i == a.end ? 1 : -1;
    const Mark &x = marks_[i], &y = marks_[j];
    // Marks run in source order, so the lower source is one the other word lacks.
    if (x.source != y.source) return x.source < y.source ? -1 : 1;
    if (x.merit != y.merit) return x.merit < y.merit ? -1 : 1;
  }
}

std::pair<std::size_t, std::size_t> Ranking::best_of(std::uint32_t source) {
  if (!made_) make_entries();
  std::pair<std::size_t, std::size_t> counts{0, 0};
  for (const Entry& e : entries_)
    for (std::uint32_t m = e.first; m != e.end; ++m)
      if (marks_[m].source == source && marks_[m].merit == 1) {
        ++counts.first;
        counts.second += e.matched;
      }
  return counts;
}

// A word in two sources counts once in each.
std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() {
  if (!made_) make_entries();
  std::vector<std::pair<std::size_t, std::size_t>> counts(sources_);
  for (const Entry& e : entries_)
    for (std::uint32_t m = e.first; m != e.end; ++m) {
      ++counts[marks_[m].source].first;
      counts[marks_[m].source].second += e.matched;
    }
  return counts;
}

}  // namespace wordkiln
