// The fitting of a word list: a bucket takes words while it has room; a full
// one keeps its best, in a heap whose top is the worst it holds.
#include "fitter.h"

#include <algorithm>
#include <cstring>

#include "chunk_scan.h"

namespace wordkiln {

using namespace dictformat;

namespace {

// The index of a bucket's words held: at most three quarters full, up to
// the BUCKET_CAPACITY words a bucket holds.
constexpr std::size_t INDEX_MIN = 64, INDEX_MAX = 2688;
constexpr std::size_t NOWHERE = SIZE_MAX;
// A place holds slot + 1 in its low bits and a few bits of the word's hash
// above them: most probes need not read a record.
constexpr unsigned SLOT_BITS = 11;

std::uint16_t place_entry(std::size_t slot, std::uint64_t hash) {
  return static_cast<std::uint16_t>((hash >> 11 & 0x1F) << SLOT_BITS | (slot + 1));
}
std::size_t slot_of(std::uint16_t entry) { return (entry & ((1u << SLOT_BITS) - 1)) - 1u; }
bool same_tag(std::uint16_t entry, std::uint64_t hash) { return entry >> SLOT_BITS == (hash >> 11 & 0x1F); }

std::size_t record_bytes(int bucket) { return static_cast<std::size_t>(record_size(bucket_length(bucket))); }

}  // namespace

void Fitter::token(const char* text, std::size_t length, bool letters_only, bool has_letter) {
  if (length < MIN_WORD_LENGTH) return;
  if (!letters_only) {
    if (!has_letter) return;
    ++left_out_.not_letters;
    if (keeping_dropped_) dropped_.not_letters.emplace_back(text, length);
  } else if (length > MAX_WORD_LENGTH) {
    ++left_out_.too_long;
    if (keeping_dropped_) dropped_.too_long.emplace_back(text, length);
  } else {
    word(text, static_cast<int>(length));
  }
}

Wide Fitter::wide_at(int bucket, std::size_t slot) const {
  return wide_of(store_.records_of(bucket) + slot * record_bytes(bucket), bucket_length(bucket));
}

std::size_t Fitter::home(const Bucket& b, std::uint64_t hash) const {
  return static_cast<std::size_t>(((hash >> 32) * b.index.size()) >> 32);
}

// An index of the words held, sized for one more.
void Fitter::index_all(Bucket& b, int bucket) {
  std::size_t size = INDEX_MIN;
  while (size < INDEX_MAX && 4 * (b.count + 1u) > 3 * size) size = std::min(INDEX_MAX, 2 * size);
  b.index.assign(size, 0);
  for (std::size_t slot = 0; slot < b.count; ++slot) {
    const std::uint64_t hash = hash_of(wide_at(bucket, slot));
    std::size_t at = home(b, hash);
    while (b.index[at] != 0) at = at + 1 == size ? 0 : at + 1;
    b.index[at] = place_entry(slot, hash);
  }
}

// Puts a slot at the free place of the index that a probe found, or
// anywhere in an index that grows first.
void Fitter::index_at(Bucket& b, int bucket, std::size_t place, std::size_t slot, std::uint64_t hash) {
  if (b.index.size() < INDEX_MAX && 4 * (b.count + 1u) > 3 * b.index.size()) {
    ++b.count;  // the slot's word is in its record already
    index_all(b, bucket);
    --b.count;
    return;
  }
  b.index[place] = place_entry(slot, hash);
}

// Takes a slot out of the index, moving back each word after it that may
// take its place, so that no probe stops short of its word.
void Fitter::unindex(Bucket& b, int bucket, std::size_t slot) {
  const std::size_t size = b.index.size();
  const auto next = [size](std::size_t at) { return at + 1 == size ? 0 : at + 1; };
  std::size_t hole = home(b, hash_of(wide_at(bucket, slot)));
  while (slot_of(b.index[hole]) != slot) hole = next(hole);
  for (std::size_t at = next(hole); b.index[at] != 0; at = next(at)) {
    const std::size_t from = home(b, hash_of(wide_at(bucket, slot_of(b.index[at]))));
    // It may move when the hole lies between its home and it.
    if ((at + size - from) % size >= (at + size - hole) % size) {
      b.index[hole] = b.index[at];
      hole = at;
    }
  }
  b.index[hole] = 0;
}

bool Fitter::ranks_above(int bucket, const Word& a, const Word& b) const {
  if (!(a.first == b.first)) return a.first < b.first;
  const int order = ranking_.compare(bucket, a.entry, b.entry);
  return order != 0 ? order < 0 : a.ordinal < b.ordinal;
}

void Fitter::word(const char* text, int length) {
  const int bucket = bucket_index(length, (text[0] & 31) - 1);
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  const std::size_t size = record_bytes(bucket);
  unsigned char record[WIDE_WRITE];
  pack_letters(text, length, record);
  const Wide w = wide_of(record, length);
  const std::uint64_t hash = hash_of(w);
  std::size_t place = NOWHERE;
  // While a bucket's words come in increasing order, as in most lists, a
  // word above the last is new, and the bucket needs no index.
  if (b.in_order && (b.count == 0 || b.last < w) && b.heap.empty()) {
    b.last = w;
  } else if (b.in_order) {
    b.in_order = false;
    index_all(b, bucket);
  }
  if (!b.in_order) {
    for (place = home(b, hash); b.index[place] != 0; place = place + 1 == b.index.size() ? 0 : place + 1) {
      if (!same_tag(b.index[place], hash) || wide_at(bucket, slot_of(b.index[place])) != w) continue;
      ++left_out_.duplicate;
      if (keeping_dropped_) dropped_.duplicate.emplace_back(text, static_cast<std::size_t>(length));
      return;
    }
  }
  // Until its bucket is full, a word's rank is not looked at: its match is counted at the end.
  const bool ranked = !ranking_.empty() && b.count == BUCKET_CAPACITY;
  const Word newcomer = ranked ? match(bucket, w, offered_[bucket]++, b.count) : Word{Ranking::NONE, {}, offered_[bucket]++, b.count};
  unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
  const auto hold = [&](std::size_t slot) {
    std::memcpy(records + slot * size, record, size);
    if (!b.in_order) index_at(b, bucket, place, slot, hash);
  };
  if (b.count < BUCKET_CAPACITY) {
    hold(b.count);
    ++b.count;
    if (keeping_dropped_) b.texts.emplace_back(text, static_cast<std::size_t>(length));
    return;
  }
  ++left_out_.full_bucket;
  const auto worse = [&](const Word& x, const Word& y) { return ranks_above(bucket, x, y); };
  if (!ranking_.empty() && b.heap.empty()) {
    if (b.in_order) {
      // Words now take others' places: the order tells no more.
      b.in_order = false;
      index_all(b, bucket);
      place = home(b, hash);
      while (b.index[place] != 0) place = place + 1 == b.index.size() ? 0 : place + 1;
    }
    // Full just now: its words, in list order, ranked once.
    for (std::size_t slot = 0; slot < b.count; ++slot)
      b.heap.push_back(match(bucket, wide_at(bucket, slot), slot, slot));
    std::make_heap(b.heap.begin(), b.heap.end(), worse);
  }
  Word left = newcomer;
  std::string left_text = keeping_dropped_ ? std::string(text, static_cast<std::size_t>(length)) : std::string();
  if (!b.heap.empty() && ranks_above(bucket, newcomer, b.heap.front())) {
    // It takes the place of the worst word held.
    std::pop_heap(b.heap.begin(), b.heap.end(), worse);
    left = b.heap.back();
    unindex(b, bucket, left.slot);
    place = home(b, hash);
    while (b.index[place] != 0) place = place + 1 == b.index.size() ? 0 : place + 1;
    hold(left.slot);
    b.heap.back() = newcomer;
    b.heap.back().slot = left.slot;
    std::push_heap(b.heap.begin(), b.heap.end(), worse);
    if (keeping_dropped_) std::swap(left_text, b.texts[left.slot]);
  }
  if (keeping_dropped_) full_left_out_.push_back({bucket, left, std::move(left_text)});
}

Fitter::Word Fitter::match(int bucket, const Wide& w, unsigned long long ordinal, std::size_t slot) {
  const std::uint32_t entry = ranking_.find(bucket, w);
  if (entry != Ranking::NONE) ranking_.set_matched(bucket, entry);
  return {entry, ranking_.first_mark(bucket, entry), ordinal, static_cast<std::uint16_t>(slot)};
}

void Fitter::finish() {
  std::vector<unsigned char> moved;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    store_.kept[bucket] = store_.packed[bucket] = b.count;
    store_.skipped[bucket] = 0;
    if (b.heap.empty()) {
      // No word took another's place: in list order already, and every word offered is held.
      if (!ranking_.empty()) ranking_.count_held(bucket, store_.records_of(bucket), b.count);
      continue;
    }
    std::sort(b.heap.begin(), b.heap.end(), [](const Word& x, const Word& y) { return x.ordinal < y.ordinal; });
    const std::size_t size = record_bytes(bucket);
    unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
    moved.resize(b.heap.size() * size);
    for (std::size_t i = 0; i < b.heap.size(); ++i)
      std::memcpy(moved.data() + i * size, records + std::size_t{b.heap[i].slot} * size, size);
    std::memcpy(records, moved.data(), moved.size());
    b.heap.clear();
  }
  std::sort(full_left_out_.begin(), full_left_out_.end(), [this](const LeftOutWord& x, const LeftOutWord& y) {
    return x.bucket != y.bucket ? x.bucket < y.bucket : ranks_above(x.bucket, x.word, y.word);
  });
  for (LeftOutWord& w : full_left_out_) dropped_.full_bucket.push_back(std::move(w.text));
  full_left_out_.clear();
}

IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter) {
  static ScanMasks masks;
  Carry carry;
  carry.whole = fitter.keeping_dropped();
  const auto take = [&fitter](const char* text, std::size_t length, bool letters_only, bool has_letter) {
    fitter.token(text, length, letters_only, has_letter);
  };
  const IntakeResult result = read_list(
      input, [&](std::span<const unsigned char> bytes) { scan_chunk<Between::words>(bytes, carry, masks, take); });
  if (result == IntakeResult::ok) end_scan(carry, take);
  fitter.finish();
  return result;
}

}  // namespace wordkiln
