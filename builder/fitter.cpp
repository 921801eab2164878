// The fitting of a word list: a bucket takes words while it has room; a full
// one with a ranking keeps its best, in a heap whose top is the worst it holds.
#include "fitter.h"

#include <algorithm>
#include <cstring>

#include "cli/cli.h"

namespace wordkiln {

using namespace dictformat;

bool starts_with_capital(std::string_view as_read) {
  if (as_read.empty()) return false;
  const auto first = static_cast<unsigned char>(as_read[0]);
  if (first < 0x80) return first >= 'A' && first <= 'Z';
  // U+00C0 to U+00DE, but the multiplication sign U+00D7.
  const auto second = as_read.size() > 1 ? static_cast<unsigned char>(as_read[1]) : 0u;
  return first == 0xC3 && second >= 0x80 && second <= 0x9E && second != 0x97;
}

Fitter::Fitter(WordStore& store, Ranking& ranking, bool keep_dropped, LetterRule rule)
    : store_(store), ranking_(ranking), keep_dropped_(keep_dropped), rule_(rule) {}

void Fitter::token(const char* text, std::size_t length, std::size_t kept, bool letters_only,
                   bool any_letter) {
  if (length < MIN_WORD_LENGTH) return;
  const std::string_view as_read(text, kept);
  if (letters_only) {
    if (length <= MAX_WORD_LENGTH) return word(text, static_cast<int>(length), as_read, false);
    ++left_out_.too_long;
    if (keep_dropped_) dropped_.too_long.append(as_read).push_back('\n');
    return;
  }
  // Letters beyond A to Z, spelled in A to Z by the rule.
  int umlauts = 0;
  if (rule_ != LetterRule::a_z && kept == length && spell_in_a_to_z(as_read, rule_, spelling_, &umlauts)) {
    ++spelled_.words;
    spelled_.umlauts += rule_ == LetterRule::fold && umlauts != 0;
    if (spelling_.size() < MIN_WORD_LENGTH) return;
    if (spelling_.size() <= MAX_WORD_LENGTH)
      return word(spelling_.data(), static_cast<int>(spelling_.size()), as_read, true);
    ++spelled_.too_long;
    ++left_out_.too_long;
    if (keep_dropped_) dropped_.too_long.append(as_read).push_back('\n');
    return;
  }
  if (!any_letter && (rule_ == LetterRule::a_z || !holds_letter(as_read))) return;
  ++left_out_.not_letters;
  // Shown as messages show them: the file stays text.
  if (keep_dropped_) dropped_.not_letters.append(cli::shown_bytes(as_read)).push_back('\n');
}

std::vector<std::uint16_t>::iterator Fitter::place_of(int bucket, Bucket& b, const Key& key) const {
  return std::lower_bound(b.by_key.begin(), b.by_key.end(), key,
                          [&](std::uint16_t slot, const Key& k) { return key_at(bucket, slot) < k; });
}

bool Fitter::ranks_above(const Ranked& a, const Ranked& b) const {
  const int order = ranking_.compare(a.entry, b.entry);
  return order != 0 ? order < 0 : a.ordinal < b.ordinal;
}

void Fitter::word(const char* letters, int length, std::string_view as_read, bool spelled) {
  const int bucket = bucket_index(length, letter_code(letters[0]));
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  unsigned char record[RECORD_BUFFER_SIZE] = {};
  pack_word(letters, length - 1, record);
  const Key key = key_of(bucket, record);
  if (removal_ && removal_->removes(key)) return;
  // The names hold no word the list writes in lower case.
  if (!names_.empty() && std::binary_search(names_.begin(), names_.end(), key)) {
    ++left_out_.names;
    if (keep_dropped_) dropped_.names.append(as_read).push_back('\n');
    return;
  }
  const auto place = place_of(bucket, b, key);
  if (place != b.by_key.end() && key_at(bucket, *place) == key) {
    ++left_out_.duplicate;
    spelled_.repeats += spelled;
    if (keep_dropped_) dropped_.duplicate.append(as_read).push_back('\n');
    return;
  }
  const std::size_t size = record_bytes(bucket);
  const bool ranked = !ranking_.empty();
  // Until its bucket is full, a word's rank is not looked at: the end tells which words the list has.
  Ranked newcomer{b.offered++, ranked && b.count == BUCKET_CAPACITY ? ranking_.find(key) : Ranking::NONE,
                  static_cast<std::uint32_t>(b.texts.size()), 0,
                  static_cast<std::uint16_t>(std::min<std::size_t>(as_read.size(), UINT16_MAX))};
  const bool keep_text = keep_dropped_ && ranked;
  if (keep_text) b.texts.append(as_read.substr(0, newcomer.text_length));
  if (b.count < BUCKET_CAPACITY) {
    std::memcpy(store_.record(bucket, b.count), record, size);
    b.by_key.insert(place, b.count);
    if (keep_text) b.text_at.push_back(newcomer.text_at);
    ++b.count;
    return;
  }
  ++left_out_.full_bucket;
  if (!ranked) {
    if (keep_dropped_) b.left.append(as_read).push_back('\n');
    return;
  }
  const auto worse = [this](const Ranked& x, const Ranked& y) { return ranks_above(x, y); };
  if (b.heap.empty()) {
    // Full just now: its words, in list order, ranked once.
    for (std::uint16_t slot = 0; slot < b.count; ++slot) {
      const std::uint32_t at = keep_text ? b.text_at[slot] : 0;
      const std::uint32_t end = keep_text && slot + 1u < b.count ? b.text_at[slot + 1u] : newcomer.text_at;
      b.heap.push_back(
          {slot, ranking_.find(key_at(bucket, slot)), at, slot, static_cast<std::uint16_t>(end - at)});
    }
    std::vector<std::uint32_t>().swap(b.text_at);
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

bool Fitter::holds(const Key& key) const {
  const Bucket& b = buckets_[key.bucket];
  const auto at =
      std::lower_bound(b.by_key.begin(), b.by_key.end(), key,
                       [&](std::uint16_t slot, const Key& k) { return key_at(key.bucket, slot) < k; });
  return at != b.by_key.end() && key_at(key.bucket, *at) == key;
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
      std::vector<Key> keys(b.by_key.size());
      std::transform(b.by_key.begin(), b.by_key.end(), keys.begin(),
                     [&](std::uint16_t slot) { return key_at(bucket, slot); });
      ranking_.mark_held(bucket, keys);
    }
    if (keep_dropped_) {
      std::sort(b.ranked_left.begin(), b.ranked_left.end(),
                [this](const Ranked& x, const Ranked& y) { return ranks_above(x, y); });
      std::string words;
      for (const Ranked& r : b.ranked_left) words.append(b.texts, r.text_at, r.text_length).push_back('\n');
      words += b.left;
      words.shrink_to_fit();
      if (!words.empty()) dropped_.full_bucket.push_back(std::move(words));
    }
    // Only the counts, and the order of the words held where no ranking
    // moved them, are wanted after this.
    const bool moved = !b.heap.empty();
    b = Bucket{b.offered, b.count, moved ? std::vector<std::uint16_t>{} : std::move(b.by_key), {}, {}, {},
               {},        {}};
  }
}

}  // namespace wordkiln
