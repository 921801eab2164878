// The fitting of a word list: a bucket takes words while it has room; a full
// one with a ranking keeps its best, in a heap whose top is the worst it holds.
#include "fitter.h"

#include <algorithm>
#include <cstring>

#include "cli/cli.h"

namespace wordkiln {

using namespace dictformat;

Fitter::Fitter(WordStore& store, Ranking& ranking, bool keep_dropped)
    : store_(store), ranking_(ranking), keep_dropped_(keep_dropped) {}

void Fitter::token(const char* text, std::size_t length, bool letters_only, bool any_letter) {
  if (length < MIN_WORD_LENGTH) return;
  if (!letters_only) {
    if (!any_letter) return;
    ++left_out_.not_letters;
    // Shown as messages show them: the file stays text.
    if (keep_dropped_) dropped_.not_letters.append(cli::shown_bytes({text, length})).push_back('\n');
  } else if (length > MAX_WORD_LENGTH) {
    ++left_out_.too_long;
    if (keep_dropped_) dropped_.too_long.append(text, length).push_back('\n');
  } else {
    word(text, static_cast<int>(length));
  }
}

std::vector<std::uint16_t>::iterator Fitter::place_of(int bucket, Bucket& b, const Key& key) const {
  return std::lower_bound(b.by_key.begin(), b.by_key.end(), key,
                          [&](std::uint16_t slot, const Key& k) { return key_at(bucket, slot) < k; });
}

bool Fitter::ranks_above(const Ranked& a, const Ranked& b) const {
  const int order = ranking_.compare(a.entry, b.entry);
  return order != 0 ? order < 0 : a.ordinal < b.ordinal;
}

void Fitter::word(const char* text, int length) {
  const int bucket = bucket_index(length, letter_code(text[0]));
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  unsigned char record[RECORD_BUFFER_SIZE] = {};
  pack_word(text, length - 1, record);
  const Key key = key_of(bucket, record);
  const auto place = place_of(bucket, b, key);
  if (place != b.by_key.end() && key_at(bucket, *place) == key) {
    ++left_out_.duplicate;
    if (keep_dropped_) dropped_.duplicate.append(text, static_cast<std::size_t>(length)).push_back('\n');
    return;
  }
  const std::size_t size = record_bytes(bucket);
  const bool ranked = !ranking_.empty();
  // Until its bucket is full, a word's rank is not looked at: the end tells which words the list has.
  Ranked newcomer{
      b.offered++, ranked && b.count == BUCKET_CAPACITY ? ranking_.find(key) : Ranking::NONE, 0, {}};
  if (keep_dropped_) std::memcpy(newcomer.text.data(), text, static_cast<std::size_t>(length));
  if (b.count < BUCKET_CAPACITY) {
    std::memcpy(store_.record(bucket, b.count), record, size);
    b.by_key.insert(place, b.count);
    if (keep_dropped_ && ranked) b.texts.push_back(newcomer.text);
    ++b.count;
    return;
  }
  ++left_out_.full_bucket;
  if (!ranked) {
    if (keep_dropped_) b.left.append(text, static_cast<std::size_t>(length)).push_back('\n');
    return;
  }
  const auto worse = [this](const Ranked& x, const Ranked& y) { return ranks_above(x, y); };
  if (b.heap.empty()) {
    // Full just now: its words, in list order, ranked once.
    for (std::uint16_t slot = 0; slot < b.count; ++slot)
      b.heap.push_back(
          {slot, ranking_.find(key_at(bucket, slot)), slot, keep_dropped_ ? b.texts[slot] : Text{}});
    std::vector<Text>().swap(b.texts);
    std::make_heap(b.heap.begin(), b.heap.end(), worse);
  }
  if (!ranks_above(newcomer, b.heap.front())) {
    if (keep_dropped_) b.ranked_left.push_back(newcomer);
    return;
  }
  // It takes the place of the worst word held.
  std::pop_heap(b.heap.begin(), b.heap.end(), worse);
  const Ranked out = b.heap.back();
  b.by_key.erase(place_of(bucket, b, key_at(bucket, out.slot)));
  std::memcpy(store_.record(bucket, out.slot), record, size);
  b.by_key.insert(place_of(bucket, b, key), out.slot);
  newcomer.slot = out.slot;
  b.heap.back() = newcomer;
  std::push_heap(b.heap.begin(), b.heap.end(), worse);
  if (keep_dropped_) b.ranked_left.push_back(out);
}

void Fitter::finish() {
  std::vector<unsigned char> in_order;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    store_.kept[bucket] = store_.packed[bucket] = b.count;
    store_.skipped[bucket] = 0;
    const std::size_t size = record_bytes(bucket);
    if (!b.heap.empty()) {
      // Words took others' places: back in list order.
      std::sort(b.heap.begin(), b.heap.end(),
                [](const Ranked& x, const Ranked& y) { return x.ordinal < y.ordinal; });
      in_order.resize(b.heap.size() * size);
      for (std::size_t i = 0; i < b.heap.size(); ++i)
        std::memcpy(in_order.data() + i * size, store_.record(bucket, b.heap[i].slot), size);
      std::memcpy(store_.record(bucket, 0), in_order.data(), in_order.size());
    } else if (!ranking_.empty()) {
      // A bucket that never filled: the ranking learns which of its words the list has.
      std::vector<Key> keys;
      keys.reserve(b.by_key.size());
      for (const std::uint16_t slot : b.by_key) keys.push_back(key_at(bucket, slot));
      ranking_.mark_held(bucket, keys);
    }
    if (keep_dropped_) {
      std::sort(b.ranked_left.begin(), b.ranked_left.end(),
                [this](const Ranked& x, const Ranked& y) { return ranks_above(x, y); });
      for (const Ranked& r : b.ranked_left)
        dropped_.full_bucket.append(r.text.data(), static_cast<std::size_t>(bucket_length(bucket)))
            .push_back('\n');
      dropped_.full_bucket += b.left;
    }
    // Only the counts are wanted after this.
    b = Bucket{b.offered, b.count, {}, {}, {}, {}, {}};
  }
}

}  // namespace wordkiln
