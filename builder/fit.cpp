// The fitting of a word list: rank files, and each bucket's best words once each.
#include "fit.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>

namespace wordkiln {

using namespace dictformat;

namespace {

// The key of a packed record: WIDE_WRITE bytes, zero after the record.
WordKey key_of_record(const unsigned char* record, int bucket) {
  WordKey key;
  std::memcpy(&key.head, record, sizeof key.head);
  key.tail = record[8] | (static_cast<std::uint32_t>(bucket) << 8);
  return key;
}

// The key of a record among others: only its own bytes.
WordKey key_of_slot(const unsigned char* record, std::size_t size, int bucket) {
  unsigned char alone[16] = {};
  std::memcpy(alone, record, size);
  return key_of_record(alone, bucket);
}

std::size_t hash_of(const WordKey& key, unsigned bits) {
  const std::uint64_t mixed = (key.head ^ (std::uint64_t{key.tail} << 40) ^ key.tail) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>(mixed >> (64 - bits));
}

bool letters_only(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (LETTER_CODES.code[static_cast<unsigned char>(text[i])] < 0) return false;
  return true;
}

}  // namespace

WordKey key_of(const char* word, int length) {
  unsigned char record[16] = {};
  pack_letters(word, length, record);
  return key_of_record(record, bucket_index(length, LETTER_CODES.code[static_cast<unsigned char>(word[0])]));
}

// Ranking

std::size_t Ranking::slot_of(const WordKey& key) const {
  const unsigned bits = static_cast<unsigned>(std::countr_zero(index_.size()));
  for (std::size_t at = hash_of(key, bits);; at = (at + 1) & (index_.size() - 1))
    if (index_[at] == 0 || keys_[index_[at] - 1] == key) return at;
}

std::size_t Ranking::find_or_add(const WordKey& key) {
  if (index_.size() < 2 * (keys_.size() + 1)) {
    // Rebuilt at twice the size, at most half full.
    std::vector<std::uint32_t> old;
    old.swap(index_);
    index_.assign(std::max<std::size_t>(1024, 2 * old.size()), 0);
    for (std::size_t k = 0; k < keys_.size(); ++k)
      index_[slot_of(keys_[k])] = static_cast<std::uint32_t>(k + 1);
  }
  const std::size_t at = slot_of(key);
  if (index_[at] == 0) {
    keys_.push_back(key);
    for (auto& values : values_) values.push_back(std::numeric_limits<double>::infinity());
    index_[at] = static_cast<std::uint32_t>(keys_.size());
  }
  return index_[at] - 1;
}

namespace {

bool is_field_separator(char c) { return c == ';' || c == ',' || c == '\t' || c == ' '; }

// A number as a scored rank file gives it; false if the text is none.
bool read_number(std::string_view text, double& value) {
  if (text.empty() || text.size() > 64 ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+' ||
        text[0] == '.'))
    return false;
  char copy[65];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  char* end = nullptr;
  value = std::strtod(copy, &end);
  return end == copy + text.size() && std::isfinite(value);
}

enum class Form { unknown, plain, scored };

}  // namespace

RankResult Ranking::add_file(std::FILE* input, long& line) {
  ++files_;
  values_.emplace_back(keys_.size(), std::numeric_limits<double>::infinity());
  std::vector<double>& values = values_.back();
  Form form = Form::unknown;
  long number = 0, bad = 0;
  double order = 0;  // of a plain file: the first line is the best
  const auto take_line = [&](std::string_view whole) {
    ++number;
    if (bad != 0) return;
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    const std::size_t first = whole.find_first_not_of(" \t");
    if (first == std::string_view::npos || whole[first] == '#') return;
    const std::string_view trimmed = whole.substr(first, whole.find_last_not_of(" \t") - first + 1);
    const std::size_t split = static_cast<std::size_t>(
        std::find_if(trimmed.begin(), trimmed.end(), is_field_separator) - trimmed.begin());
    if (form == Form::unknown) form = split == trimmed.size() ? Form::plain : Form::scored;
    const std::string_view word = trimmed.substr(0, split);
    double value = 0;
    if (form == Form::plain) {
      if (split != trimmed.size()) {
        bad = number;
        return;
      }
      value = order++;
    } else {
      // The number, after one separator and any spaces; what follows it is ignored.
      std::size_t from = split + 1;
      while (from < trimmed.size() && (trimmed[from] == ' ' || trimmed[from] == '\t')) ++from;
      const std::string_view rest = from < trimmed.size() ? trimmed.substr(from) : std::string_view();
      const std::string_view field =
          rest.substr(0, static_cast<std::size_t>(std::find_if(rest.begin(), rest.end(), is_field_separator) -
                                                  rest.begin()));
      if (split == trimmed.size() || !read_number(field, value)) {
        bad = number;
        return;
      }
      value = -value;  // higher is better
    }
    if (word.size() < MIN_WORD_LENGTH || word.size() > MAX_WORD_LENGTH ||
        !letters_only(word.data(), word.size()))
      return;  // it can match no word of the list
    char padded[WIDE_READ + MAX_WORD_LENGTH] = {};
    std::memcpy(padded, word.data(), word.size());
    const std::size_t k = find_or_add(key_of(padded, static_cast<int>(word.size())));
    values[k] = std::min(values[k], value);
  };
  // Lines within a read are taken where they lie; one that runs on into
  // the next read is gathered first.
  std::string carried;
  const IntakeResult result = read_list(input, [&](std::span<const unsigned char> bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string_view::npos; at = end + 1) {
      if (carried.empty()) {
        take_line(text.substr(at, end - at));
      } else {
        carried.append(text.substr(at, end - at));
        take_line(carried);
        carried.clear();
      }
    }
    carried.append(text.substr(at));
  });
  if (result == IntakeResult::read_error) return RankResult::read_error;
  if (result == IntakeResult::out_of_memory) return RankResult::out_of_memory;
  if (!carried.empty()) take_line(carried);
  if (bad != 0) {
    line = bad;
    return RankResult::bad_line;
  }
  return RankResult::ok;
}

void Ranking::finish() {
  std::vector<std::uint32_t> order(keys_.size());
  std::iota(order.begin(), order.end(), 0u);
  const auto less = [this](std::uint32_t a, std::uint32_t b) {
    // The first file that tells them apart decides.
    for (const auto& values : values_) {
      // cppcheck-suppress useStlAlgorithm
      if (values[a] != values[b]) return values[a] < values[b];
    }
    return false;
  };
  std::stable_sort(order.begin(), order.end(), less);
  merits_.assign(keys_.size(), 0);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && less(order[i - 1], order[i])) ++rank;
    merits_[order[i]] = rank;
  }
  matched_.assign(keys_.size(), 0);
}

std::uint32_t Ranking::merit(const WordKey& key) {
  if (keys_.empty()) return NO_MERIT;
  const std::size_t at = slot_of(key);
  if (index_[at] == 0) return NO_MERIT;
  matched_[index_[at] - 1] = 1;
  return merits_[index_[at] - 1];
}

std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() const {
  std::vector<std::pair<std::size_t, std::size_t>> counts;
  for (const auto& values : values_) {
    std::size_t entries = 0, matched = 0;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
      if (!std::isfinite(values[k])) continue;
      ++entries;
      matched += matched_[k];
    }
    counts.push_back({entries, matched});
  }
  return counts;
}

// Fitter

namespace {

constexpr unsigned INDEX_BITS = 12;  // 4096 places for at most 2000 words
constexpr std::size_t INDEX_SIZE = std::size_t{1} << INDEX_BITS;

}  // namespace

Fitter::Fitter(WordStore& store, Ranking& ranking)
    : store_(store), ranking_(ranking), buckets_(BUCKET_COUNT) {}

bool Fitter::worse(const Bucket& b, std::size_t slot, std::uint32_t merit, std::uint32_t ordinal) const {
  return b.merits[slot] > merit || (b.merits[slot] == merit && b.ordinals[slot] > ordinal);
}

// Where in the bucket's index the record is, or the empty place it would take.
std::size_t Fitter::probe(int bucket, const unsigned char* record) const {
  const Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
  const unsigned char* records = store_.records_of(bucket);
  for (std::size_t at = hash_of(key_of_slot(record, size, bucket), INDEX_BITS);; at = (at + 1) % INDEX_SIZE) {
    const std::uint16_t entry = b.index[at];
    if (entry == 0 || std::memcmp(records + (entry - 1u) * size, record, size) == 0) return at;
  }
}

void Fitter::word(const char* text, int length, std::string_view as_read) {
  const std::uint32_t ordinal = ordinal_++;
  const int bucket = bucket_index(length, LETTER_CODES.code[static_cast<unsigned char>(text[0])]);
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  if (b.index.empty()) b.index.assign(INDEX_SIZE, 0);
  unsigned char record[16] = {};
  pack_letters(text, length, record);
  const std::size_t at = probe(bucket, record);
  if (b.index[at] != 0) {
    ++left_out_.duplicate;
    if (keeping_dropped_) dropped_.duplicate.emplace_back(as_read);
    return;
  }
  ++offered_[bucket];
  const std::uint32_t merit = ranking_.merit(key_of_record(record, bucket));
  const std::size_t size = static_cast<std::size_t>(record_size(length));
  unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
  const std::size_t count = b.count;
  if (count < BUCKET_CAPACITY) {
    std::memcpy(records + count * size, record, size);
    ++b.count;
    if (!ranking_.empty()) {
      b.ordinals.push_back(ordinal);
      b.merits.push_back(merit);
    }
    if (keeping_dropped_) b.texts.emplace_back(as_read);
    b.index[at] = static_cast<std::uint16_t>(count + 1);
    return;
  }
  ++left_out_.full_bucket;
  // Full: the new word, the latest of all, takes the place of the worst
  // only when it ranks above it.
  const auto leave_out = [&](std::uint32_t m, std::uint32_t o, std::string_view t) {
    if (keeping_dropped_) full_left_out_.push_back({bucket, m, o, std::string(t)});
  };
  if (ranking_.empty()) return leave_out(merit, ordinal, as_read);
  const auto better = [&b, this](std::uint16_t x, std::uint16_t y) {
    return worse(b, y, b.merits[x], b.ordinals[x]);
  };
  if (b.heap.empty()) {
    b.heap.resize(count);
    std::iota(b.heap.begin(), b.heap.end(), std::uint16_t{0});
    std::make_heap(b.heap.begin(), b.heap.end(), better);
  }
  const std::uint16_t slot = b.heap.front();
  if (!(merit < b.merits[slot])) return leave_out(merit, ordinal, as_read);
  if (keeping_dropped_) {
    leave_out(b.merits[slot], b.ordinals[slot], b.texts[slot]);
    b.texts[slot] = std::string(as_read);
  }
  std::pop_heap(b.heap.begin(), b.heap.end(), better);
  // The worst leaves the index: the places after it that it pushed along move back.
  std::size_t hole = probe(bucket, records + slot * size);
  for (std::size_t next = (hole + 1) % INDEX_SIZE; b.index[next] != 0; next = (next + 1) % INDEX_SIZE) {
    const std::size_t home =
        hash_of(key_of_slot(records + (b.index[next] - 1u) * size, size, bucket), INDEX_BITS);
    // It may fill the hole when its home is not between the hole and it.
    if (((next - home) % INDEX_SIZE) >= ((next - hole) % INDEX_SIZE)) {
      b.index[hole] = b.index[next];
      hole = next;
    }
  }
  b.index[hole] = 0;
  std::memcpy(records + slot * size, record, size);
  b.merits[slot] = merit;
  b.ordinals[slot] = ordinal;
  b.index[probe(bucket, record)] = static_cast<std::uint16_t>(slot + 1);
  std::push_heap(b.heap.begin(), b.heap.end(), better);
}

void Fitter::token(const char* text, std::size_t length, std::string_view as_read, bool letters,
                   bool has_letter) {
  if (length < MIN_WORD_LENGTH) return;
  if (!letters) {
    if (!has_letter) return;
    ++left_out_.not_letters;
    if (keeping_dropped_) dropped_.not_letters.emplace_back(as_read);
  } else if (length > MAX_WORD_LENGTH) {
    ++left_out_.too_long;
    if (keeping_dropped_) dropped_.too_long.emplace_back(as_read);
  } else {
    word(text, static_cast<int>(length), as_read);
  }
}

void Fitter::finish() {
  std::stable_sort(full_left_out_.begin(), full_left_out_.end(),
                   [](const LeftOutWord& x, const LeftOutWord& y) {
                     if (x.bucket != y.bucket) return x.bucket < y.bucket;
                     return x.merit != y.merit ? x.merit < y.merit : x.ordinal < y.ordinal;
                   });
  for (LeftOutWord& w : full_left_out_) dropped_.full_bucket.push_back(std::move(w.text));
  full_left_out_.clear();
  std::vector<unsigned char> moved;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    const std::size_t count = b.count;
    store_.kept[bucket] = store_.packed[bucket] = static_cast<std::uint16_t>(count);
    store_.skipped[bucket] = 0;
    if (b.heap.empty()) continue;  // no word took another's place: in list order already
    std::vector<std::uint16_t> order(count);
    std::iota(order.begin(), order.end(), std::uint16_t{0});
    std::sort(order.begin(), order.end(),
              [&b](std::uint16_t x, std::uint16_t y) { return b.ordinals[x] < b.ordinals[y]; });
    const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
    unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
    moved.resize(count * size);
    for (std::size_t i = 0; i < count; ++i)
      std::memcpy(moved.data() + i * size, records + order[i] * size, size);
    std::memcpy(records, moved.data(), count * size);
  }
}

// The list's tokens, byte by byte: every token counts here, whatever it holds.
namespace {

struct FitCarry {
  bool open = false;
  char bytes[WIDE_READ + MAX_WORD_LENGTH] = {};
  std::size_t length = 0;
  bool letters = true;
  bool has_letter = false;
  std::string whole;  // all of it, when the words left out are kept
};

enum : unsigned char { OTHER, LETTER, SEPARATOR };

constexpr std::array<unsigned char, 256> byte_kinds() {
  std::array<unsigned char, 256> kinds{};
  for (int c = 0; c < 256; ++c)
    kinds[static_cast<std::size_t>(c)] = c == ' ' || c == '\r' || c == '\n'       ? SEPARATOR
                                         : letter_code(static_cast<char>(c)) >= 0 ? LETTER
                                                                                  : OTHER;
  return kinds;
}

constexpr std::array<unsigned char, 256> BYTE_KINDS = byte_kinds();

}  // namespace

IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter) {
  const bool keep_whole = fitter.keeping_dropped();
  FitCarry carry;
  const auto end_carried = [&] {
    fitter.token(carry.bytes, carry.length, carry.whole, carry.letters, carry.has_letter);
    carry = FitCarry{};
  };
  const IntakeResult result = read_list(input, [&](std::span<const unsigned char> bytes) {
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    if (carry.open) {
      // The token that a read before this one left open.
      for (; i < size && BYTE_KINDS[bytes[i]] != SEPARATOR; ++i) {
        const bool letter = BYTE_KINDS[bytes[i]] == LETTER;
        carry.letters = carry.letters && letter;
        carry.has_letter = carry.has_letter || letter;
        if (carry.length <= MAX_WORD_LENGTH) carry.bytes[carry.length] = text[i];
        ++carry.length;
      }
      if (keep_whole) carry.whole.append(text, i);
      if (i == size) return;
      end_carried();
    }
    while (i < size) {
      if (BYTE_KINDS[bytes[i]] == SEPARATOR) {
        ++i;
        continue;
      }
      const std::size_t start = i;
      bool letters = true, has_letter = false;
      for (; i < size && BYTE_KINDS[bytes[i]] != SEPARATOR; ++i) {
        const bool letter = BYTE_KINDS[bytes[i]] == LETTER;
        letters = letters && letter;
        has_letter = has_letter || letter;
      }
      if (i < size) {
        fitter.token(text + start, i - start,
                     keep_whole ? std::string_view(text + start, i - start) : std::string_view(), letters,
                     has_letter);
        continue;
      }
      // Still open at the end of the read: it goes on into the next one.
      carry.open = true;
      carry.length = size - start;
      std::memcpy(carry.bytes, text + start, std::min<std::size_t>(carry.length, MAX_WORD_LENGTH + 1));
      carry.letters = letters;
      carry.has_letter = has_letter;
      if (keep_whole) carry.whole.assign(text + start, size - start);
    }
  });
  if (result == IntakeResult::ok && carry.open) end_carried();
  return result;
}

}  // namespace wordkiln
