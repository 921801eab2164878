// The fitting of a word list: rank files, and each bucket's best words once each.
#include "fit.h"

#include "chunk_scan.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace wordkiln {

using namespace dictformat;

namespace {

Wide wide_of(const unsigned char* record, std::size_t size) {
  const std::uint64_t head = load_big_endian(record);
  return {size >= 8 ? head : head & ~(~std::uint64_t{0} >> (8 * size)), size > 8 ? record[8] : 0u};
}

std::uint64_t hash_of(const Wide& w) {
  std::uint64_t x = (w.head ^ (std::uint64_t{w.tail} << 3)) * 0x9E3779B97F4A7C15ULL;
  x ^= x >> 29;
  return x * 0xBF58476D1CE4E5B9ULL;
}

// A place in a table of size places, from the hash's top 32 bits.
std::size_t place_of(std::uint64_t hash, std::size_t size) {
  return static_cast<std::size_t>(((hash >> 32) * size) >> 32);
}

bool letters_only(const char* text, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    if (LETTER_CODES.code[static_cast<unsigned char>(text[i])] < 0) return false;
  return true;
}

// After the last record: for wide_of, and for copies of 16 bytes.
constexpr std::size_t WIDE_SLACK = 16;

std::size_t record_bytes(int bucket) { return static_cast<std::size_t>(record_size(bucket_length(bucket))); }

// Records in a group, on average: a look-up that finds nothing reads as many.
constexpr std::size_t GROUP_SIZE = 4;

std::uint32_t find_in(const Ranking::Table& t, std::size_t size, const Wide& w, std::uint64_t hash) {
  if (t.entries == 0) return Ranking::NONE;
  const std::size_t group = place_of(hash, t.groups);
  const std::size_t end = t.starts[group + 1];
  for (std::size_t at = t.starts[group]; at < end; ++at)
    if (wide_of(t.records.data() + at * size, size) == w) return static_cast<std::uint32_t>(at);
  return Ranking::NONE;
}

// Puts the table's records, as read, in groups by hash, each record once:
// a group's records in the order read, each where it was first read. Gives,
// per entry now, the entry it was first read as; with the ranks of the
// records read, best gets each entry's lowest.
std::vector<std::uint32_t> group_table(Ranking::Table& t, std::size_t size, const Numbers* ranks,
                                       std::vector<std::uint32_t>* best) {
  const std::size_t count = t.entries;
  const std::size_t groups = std::max<std::size_t>(1, count / GROUP_SIZE);
  const unsigned char* const read = t.records.data();
  std::vector<std::uint32_t> group_of(count), starts(groups + 1, 0);
  for (std::size_t e = 0; e < count; ++e) {
    group_of[e] = static_cast<std::uint32_t>(place_of(hash_of(wide_of(read + e * size, size)), groups));
    ++starts[group_of[e] + 1];
  }
  std::partial_sum(starts.begin(), starts.end(), starts.begin());
  std::vector<std::uint32_t> order(count);
  {
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::size_t e = 0; e < count; ++e) order[next[group_of[e]]++] = static_cast<std::uint32_t>(e);
  }
  std::vector<std::uint32_t>().swap(group_of);
  std::vector<unsigned char> records(count * size + WIDE_SLACK);
  std::vector<std::uint32_t> first;
  first.reserve(count);
  if (ranks) best->clear();
  t.starts.assign(groups + 1, count);
  std::size_t kept = 0;
  for (std::size_t group = 0; group < groups; ++group) {
    t.starts.set(group, static_cast<std::uint32_t>(kept));
    const std::size_t group_start = kept;
    for (std::size_t i = starts[group]; i < starts[group + 1]; ++i) {
      const std::uint32_t e = order[i];
      const Wide w = wide_of(read + std::size_t{e} * size, size);
      std::size_t same = group_start;
      while (same < kept && !(wide_of(records.data() + same * size, size) == w)) ++same;
      if (same < kept) {
        if (ranks) (*best)[same] = std::min((*best)[same], (*ranks)[e]);
        continue;
      }
      // Sixteen bytes at once: both have room for them.
      std::memcpy(records.data() + kept * size, read + std::size_t{e} * size, 16);
      first.push_back(e);
      if (ranks) best->push_back((*ranks)[e]);
      ++kept;
    }
  }
  t.starts.set(groups, static_cast<std::uint32_t>(kept));
  std::memset(records.data() + kept * size, 0, WIDE_SLACK);
  records.resize(kept * size + WIDE_SLACK);
  t.records.swap(records);
  t.entries = kept;
  t.groups = groups;
  return first;
}

void size_bits(std::vector<std::uint64_t>& bits, std::size_t count) { bits.assign((count + 63) / 64, 0); }

}  // namespace

// Ranking

std::uint32_t Ranking::find(int bucket, const unsigned char* record) const {
  const std::size_t size = record_bytes(bucket);
  const Wide w = wide_of(record, size);
  return find_in(tables_[static_cast<std::size_t>(bucket)], size, w, hash_of(w));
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

// Dense ranks of the values, lower first, equal values equal.
Numbers ranks_of(const std::vector<double>& values) {
  std::vector<double> sorted(values);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  Numbers ranks;
  ranks.assign(values.size(), sorted.size());
  for (std::size_t e = 0; e < values.size(); ++e)
    ranks.set(e, static_cast<std::uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), values[e]) -
                                            sorted.begin()));
  return ranks;
}

}  // namespace

RankResult Ranking::add_file(std::FILE* input, long& line) {
  std::vector<Table> tables(BUCKET_COUNT);
  std::vector<std::vector<double>> values(BUCKET_COUNT);  // of a scored file: lower is better
  Form form = Form::unknown;
  long number = 0, bad = 0;
  bool too_many = false;
  // Where each bucket's next record goes and where its room ends, and its
  // records so far: kept beside the tables, as every record touches them.
  std::array<unsigned char*, BUCKET_COUNT> ends{}, limits{};
  std::array<std::size_t, BUCKET_COUNT> counts{};
  const auto make_room = [&](int bucket) {
    std::vector<unsigned char>& records = tables[static_cast<std::size_t>(bucket)].records;
    const std::size_t used = static_cast<std::size_t>(ends[bucket] - limits[bucket]) + records.size();
    // Grown by a quarter at a time: what is taken and not yet used stays small.
    records.reserve(records.size() + std::max<std::size_t>(records.size() / 4, 256));
    records.resize(records.capacity());
    ends[bucket] = records.data() + used;
    limits[bucket] = records.data() + records.size();
  };
  // A word of 2 to 15 letters of which WIDE_READ bytes may be read: its
  // record goes after the bucket's others. Packing writes WIDE_WRITE bytes,
  // so the records keep room for more than that after the last.
  const auto add_record = [&](const char* word, std::size_t length) -> int {
    const int bucket = bucket_index(static_cast<int>(length), (word[0] & 31) - 1);
    if (limits[bucket] - ends[bucket] < static_cast<std::ptrdiff_t>(WIDE_SLACK)) {
      // Each room holds far fewer records than this.
      if (counts[bucket] >= NONE - (1u << 20)) {
        too_many = true;
        return -1;
      }
      make_room(bucket);
    }
    pack_letters(word, static_cast<int>(length), ends[bucket]);
    ends[bucket] += record_size(static_cast<int>(length));
    ++counts[bucket];
    return bucket;
  };
  const auto take_word = [&](const char* word, std::size_t length, double value) {
    if (length < MIN_WORD_LENGTH || length > MAX_WORD_LENGTH) return;  // it can match no word of the list
    char padded[WIDE_READ + MAX_WORD_LENGTH] = {};
    std::memcpy(padded, word, length);
    const int bucket = add_record(padded, length);
    if (bucket >= 0 && form == Form::scored) values[static_cast<std::size_t>(bucket)].push_back(value);
  };
  const auto take_line = [&](std::string_view whole) {
    ++number;
    if (bad != 0) return;
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    if (!whole.empty() && letters_only(whole.data(), whole.size()) && form != Form::scored) {
      form = Form::plain;
      take_word(whole.data(), whole.size(), 0);
      return;
    }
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
    if (letters_only(word.data(), word.size())) take_word(word.data(), word.size(), value);
  };
  // Lines within a read are found from a mask of its line feeds and taken
  // where they lie, and most are a word of 2 to 15 letters alone, taken at
  // once; one that runs on into the next read is gathered first.
  static ScanMasks lines;
  std::string carried;
  const IntakeResult result = read_list(input, [&](std::span<const unsigned char> bytes) {
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size == 0) return;
    const std::size_t blocks = (size + 63) / 64;
    for (std::size_t block = 0; block < size / 64; ++block) {
      const BlockMasks m = block_masks<Between::lines>(bytes.subspan(64 * block).first<64>());
      lines.separators[block] = m.separators;
      lines.letters[block] = m.letters;
    }
    if (size % 64 != 0) {
      unsigned char tail[64] = {};
      std::memcpy(tail, text + (size - size % 64), size % 64);
      const BlockMasks m = block_masks<Between::lines>(tail);
      lines.separators[size / 64] = m.separators;
      lines.letters[size / 64] = m.letters;
    }
    lines.letters[blocks] = 0;
    std::size_t at = 0;  // where the line now read starts
    bool plain = form != Form::scored && bad == 0;
    for (std::size_t block = 0; block < blocks; ++block) {
      for (std::uint64_t feeds = lines.separators[block]; feeds != 0; feeds &= feeds - 1) {
        const std::size_t end = 64 * block + static_cast<std::size_t>(std::countr_zero(feeds));
        const std::size_t start = at;
        at = end + 1;
        if (!carried.empty()) {
          carried.append(text, end);
          take_line(carried);
          carried.clear();
          plain = form != Form::scored && bad == 0;
          continue;
        }
        const std::size_t length = end - start - (end > start && text[end - 1] == '\r');
        if (plain && length - MIN_WORD_LENGTH <= MAX_WORD_LENGTH - MIN_WORD_LENGTH) {
          // Its letters from two words of the mask, read on into the next block.
          const unsigned shift = static_cast<unsigned>(start % 64);
          const std::uint64_t letters = (lines.letters[start / 64] >> shift) |
                                        ((lines.letters[start / 64 + 1] << 1) << (63 - shift));
          const std::uint64_t in_word = (std::uint64_t{1} << length) - 1;
          const char* const word = text + start;
          // Only a word of letters has a bucket.
          const auto bucket = static_cast<std::size_t>(
              (letters & in_word) == in_word ? bucket_index(static_cast<int>(length), (word[0] & 31) - 1) : 0);
          unsigned char* const record = ends[bucket];
          if ((letters & in_word) == in_word && limits[bucket] - record >= static_cast<std::ptrdiff_t>(WIDE_SLACK)) {
            pack_letters(word, static_cast<int>(length), record);
            ends[bucket] = record + record_size(static_cast<int>(length));
            ++counts[bucket];
            ++number;
            form = Form::plain;
            continue;
          }
        }
        take_line({text + start, end - start});
        plain = form != Form::scored && bad == 0;
      }
    }
    carried.append(text + at, size - at);
  });
  if (result == IntakeResult::read_error) return RankResult::read_error;
  if (result == IntakeResult::out_of_memory) return RankResult::out_of_memory;
  if (!carried.empty()) take_line(carried);
  if (bad != 0) {
    line = bad;
    return RankResult::bad_line;
  }
  if (too_many) return RankResult::out_of_memory;
  Read r;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket)
    tables[static_cast<std::size_t>(bucket)].entries = counts[static_cast<std::size_t>(bucket)];
  if (form == Form::scored) {
    r.ranks.resize(BUCKET_COUNT);
    for (std::size_t bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
      r.ranks[bucket] = ranks_of(values[bucket]);
      std::vector<double>().swap(values[bucket]);
    }
  }
  r.tables.swap(tables);
  read_.push_back(std::move(r));
  counted_.emplace_back(0, 0);
  if (read_.size() == 1) tables_.resize(BUCKET_COUNT);
  return RankResult::ok;
}

void Ranking::make_ready(int bucket) {
  ready_[static_cast<std::size_t>(bucket)] = true;
  const std::size_t size = record_bytes(bucket);
  for (std::size_t f = 0; f < read_.size(); ++f) {
    Table t;
    t.records.swap(read_[f].tables[static_cast<std::size_t>(bucket)].records);
    t.entries = read_[f].tables[static_cast<std::size_t>(bucket)].entries;
    if (t.entries != 0) {
      const std::size_t read = t.entries;
      if (!read_[f].ranks.empty()) {
        // A word read twice takes its best value.
        Numbers& ranks = read_[f].ranks[static_cast<std::size_t>(bucket)];
        std::vector<std::uint32_t> best;
        group_table(t, size, &ranks, &best);
        t.merits.assign(t.entries, ranks.bound());
        for (std::size_t e = 0; e < t.entries; ++e) t.merits.set(e, best[e]);
        ranks = Numbers();
      } else {
        // A word read twice takes its first place.
        const std::vector<std::uint32_t> first = group_table(t, size, nullptr, nullptr);
        t.merits.assign(t.entries, read);
        for (std::size_t e = 0; e < t.entries; ++e) t.merits.set(e, first[e]);
      }
      size_bits(t.matched, t.entries);
      size_bits(t.held, t.entries);
    }
    if (f == 0) {
      tables_[static_cast<std::size_t>(bucket)] = std::move(t);
    } else {
      merge(bucket, t);
    }
  }
}

void Ranking::merge(int bucket, const Table& a) {
  Table& t = tables_[static_cast<std::size_t>(bucket)];
  const std::size_t size = record_bytes(bucket);
  const std::size_t before = t.entries;
  if (t.in_file.empty()) {
    // Up to now one file, which has every entry.
    t.in_file.emplace_back((before + 63) / 64, ~std::uint64_t{0});
    if (before % 64 != 0) t.in_file.back().back() = (std::uint64_t{1} << (before % 64)) - 1;
  }
  if (a.entries == 0) {
    t.in_file.emplace_back();
    size_bits(t.in_file.back(), before);
    return;
  }
  // The new file's merit of every entry, old and new; NONE where it lacks the word.
  std::vector<std::uint32_t> later(before, NONE);
  std::vector<unsigned char> fresh;
  for (std::size_t e = 0; e < a.entries; ++e) {
    const unsigned char* record = a.records.data() + e * size;
    const std::uint32_t old = find(bucket, record);
    if (old != NONE) {
      later[old] = a.merits[e];
    } else {
      fresh.insert(fresh.end(), record, record + size);
      later.push_back(a.merits[e]);
    }
  }
  const std::size_t after = later.size();
  // The files before decide first; a word new to them ranks below their words.
  std::vector<std::uint32_t> earlier(after, NONE);
  for (std::size_t e = 0; e < before; ++e) earlier[e] = t.merits[e];
  std::vector<std::uint32_t> order(after);
  std::iota(order.begin(), order.end(), 0u);
  const auto less = [&](std::uint32_t x, std::uint32_t y) {
    return earlier[x] != earlier[y] ? earlier[x] < earlier[y] : later[x] < later[y];
  };
  std::sort(order.begin(), order.end(), less);
  std::vector<std::uint32_t> merits(after, NONE);
  std::uint32_t rank = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && less(order[i - 1], order[i])) ++rank;
    merits[order[i]] = rank;
  }
  // The new words after the old, and the groups anew: no word is there twice.
  t.records.resize(before * size);
  t.records.insert(t.records.end(), fresh.begin(), fresh.end());
  t.records.resize(after * size + WIDE_SLACK);
  t.entries = after;
  const std::vector<std::uint32_t> moved = group_table(t, size, nullptr, nullptr);
  t.merits.assign(after, after);
  for (std::size_t e = 0; e < after; ++e) t.merits.set(e, merits[moved[e]]);
  for (auto& bits : t.in_file) {
    std::vector<std::uint64_t> now;
    size_bits(now, after);
    for (std::size_t e = 0; e < after; ++e)
      if (moved[e] < before && bit(bits, moved[e])) set_bit(now, static_cast<std::uint32_t>(e), true);
    bits.swap(now);
  }
  t.in_file.emplace_back();
  size_bits(t.in_file.back(), after);
  for (std::size_t e = 0; e < after; ++e)
    if (later[moved[e]] != NONE) set_bit(t.in_file.back(), static_cast<std::uint32_t>(e), true);
  size_bits(t.matched, after);
  size_bits(t.held, after);
}

void Ranking::count_held(int bucket, const unsigned char* held, std::size_t count) {
  if (!ready_[static_cast<std::size_t>(bucket)]) return count_unready(bucket, held, count);
  Table& t = tables_[static_cast<std::size_t>(bucket)];
  const std::size_t size = record_bytes(bucket);
  for (std::size_t slot = 0; slot < count; ++slot) {
    const Wide w = wide_of(held + slot * size, size);
    const std::uint32_t e = find_in(t, size, w, hash_of(w));
    if (e != NONE) t.matched[e / 64] |= std::uint64_t{1} << (e % 64);
  }
}

// Every word of the bucket, held or read, goes once into one open-addressed
// table, the held ones first; a file's word counts when the file first
// reads it, and matches when it is held. Nothing is grouped or ranked. The
// table serves every bucket in turn: a place is empty for a bucket unless
// it bears the bucket's stamp, so it is never cleared.
void Ranking::count_unready(int bucket, const unsigned char* held, std::size_t count) {
  const auto b = static_cast<std::size_t>(bucket);
  const std::size_t size = record_bytes(bucket);
  const std::size_t total = std::accumulate(read_.begin(), read_.end(), count, [b](std::size_t sum, const Read& r) {
    return sum + r.tables[b].entries;
  });
  if (total == count) return;
  // A place: the stamp, the last file that read the word, the word's number.
  constexpr unsigned FILE_SHIFT = 32, STAMP_SHIFT = 55;
  constexpr std::uint64_t FILE_FIELD = (std::uint64_t{1} << (STAMP_SHIFT - FILE_SHIFT)) - 1;
  if (total > UINT32_MAX || read_.size() >= FILE_FIELD) {
    make_ready(bucket);
    return count_held(bucket, held, count);
  }
  std::size_t places = 16;
  while (places < total + total / 2) places *= 2;
  if (counting_.size() < places) counting_.assign(places, 0);
  std::uint64_t* const at = counting_.data();
  const std::size_t mask = places - 1;
  const std::uint64_t stamp = static_cast<std::uint64_t>(b + 1) << STAMP_SHIFT;
  const auto taken = [stamp](std::uint64_t place) { return (place & (~std::uint64_t{0} << STAMP_SHIFT)) == stamp; };
  // Numbers: the held words' slots, then each file's records, file after file.
  std::vector<std::size_t> firsts(read_.size() + 1, count);
  for (std::size_t f = 0; f < read_.size(); ++f) firsts[f + 1] = firsts[f] + read_[f].tables[b].entries;
  const auto record_of = [&](std::size_t number) -> const unsigned char* {
    if (number < count) return held + number * size;
    std::size_t f = 0;
    while (number >= firsts[f + 1]) ++f;
    return read_[f].tables[b].records.data() + (number - firsts[f]) * size;
  };
  for (std::size_t slot = 0; slot < count; ++slot) {
    std::size_t place = hash_of(wide_of(held + slot * size, size)) >> 32 & mask;
    while (taken(at[place])) place = (place + 1) & mask;
    at[place] = stamp | FILE_FIELD << FILE_SHIFT | slot;
  }
  for (std::size_t f = 0; f < read_.size(); ++f) {
    const Table& t = read_[f].tables[b];
    std::pair<std::size_t, std::size_t>& counts = counted_[f];
    const std::uint64_t file = static_cast<std::uint64_t>(f) << FILE_SHIFT;
    for (std::size_t e = 0; e < t.entries; ++e) {
      const Wide w = wide_of(t.records.data() + e * size, size);
      for (std::size_t place = hash_of(w) >> 32 & mask;; place = (place + 1) & mask) {
        const std::uint64_t there = at[place];
        if (!taken(there)) {
          at[place] = stamp | file | (firsts[f] + e);
          ++counts.first;
          break;
        }
        const std::size_t number = there & UINT32_MAX;
        if (wide_of(record_of(number), size) == w) {
          if ((there >> FILE_SHIFT & FILE_FIELD) != f) {
            at[place] = stamp | file | number;
            ++counts.first;
            counts.second += number < count;
          }
          break;
        }
      }
    }
  }
}

std::vector<std::pair<std::size_t, std::size_t>> Ranking::matches() const {
  std::vector<std::pair<std::size_t, std::size_t>> counts(counted_);
  for (const Table& t : tables_) {
    if (read_.size() == 1) {
      counts[0].first += t.entries;
      for (const std::uint64_t m : t.matched) counts[0].second += static_cast<std::size_t>(std::popcount(m));
      continue;
    }
    for (std::size_t f = 0; f < t.in_file.size(); ++f) {
      for (std::size_t i = 0; i < t.in_file[f].size(); ++i) {
        counts[f].first += static_cast<std::size_t>(std::popcount(t.in_file[f][i]));
        counts[f].second += static_cast<std::size_t>(std::popcount(t.in_file[f][i] & t.matched[i]));
      }
    }
  }
  return counts;
}

// Fitter

namespace {

// Sizes of a bucket's index of the words no rank file has: at most three
// quarters full, up to the 2000 words a bucket holds; in groups of four.
constexpr std::size_t INDEX_MAX = 2688;
constexpr std::size_t INDEX_MIN = 64;
constexpr unsigned SLOT_BITS = 11;  // slot + 1, up to 2000
constexpr std::uint16_t SLOT_MASK = (1u << SLOT_BITS) - 1;
constexpr std::uint16_t GONE = 0xFFFF;

std::uint16_t tag_of(std::uint64_t hash) {
  return static_cast<std::uint16_t>((hash >> 11) & 0x1F) << SLOT_BITS;
}

// A group of four places read as one integer, place k in bits 16k to 16k + 15.
constexpr std::uint64_t EVERY_PLACE = 0x0001000100010001ULL;

std::uint64_t group_of(const std::vector<std::uint16_t>& index, std::size_t group) {
  std::uint64_t places;
  std::memcpy(&places, index.data() + 4 * group, sizeof places);
  return places;
}

void set_place(std::vector<std::uint16_t>& index, std::size_t place, std::uint16_t entry) {
  std::uint64_t places = group_of(index, place / 4);
  const unsigned shift = 16 * (place % 4);
  places = (places & ~(std::uint64_t{0xFFFF} << shift)) | (std::uint64_t{entry} << shift);
  std::memcpy(index.data() + 4 * (place / 4), &places, sizeof places);
}

// The top bit of each place that holds 0, and of no other.
constexpr std::uint64_t zero_places(std::uint64_t places) {
  constexpr std::uint64_t low15 = 0x7FFF * EVERY_PLACE;
  return ~(((places & low15) + low15) | places | low15);
}

// The first place of a group, from the bits zero_places gives.
std::size_t first_place(std::size_t group, std::uint64_t bits) {
  return 4 * group + static_cast<std::size_t>(std::countr_zero(bits)) / 16;
}

}  // namespace

Fitter::Fitter(WordStore& store, Ranking& ranking)
    : store_(store), ranking_(ranking), buckets_(BUCKET_COUNT) {}

namespace {

// Moves the key at a place of the heap down to where it is no better than
// the keys above it and no worse than those below. The hole goes down to a
// leaf by the worse child, with no branch on which one, and the key comes
// back up from there: a key that takes the top's place mostly belongs near
// the leaves.
void sift_down(std::vector<std::uint64_t>& keys, std::vector<std::uint16_t>& slots, std::size_t at) {
  const std::size_t count = keys.size(), top = at;
  const std::uint64_t key = keys[at];
  const std::uint16_t slot = slots[at];
  std::size_t child = 2 * at + 1;
  for (; child + 1 < count; child = 2 * at + 1) {
    child += static_cast<std::size_t>(keys[child + 1] > keys[child]);
    keys[at] = keys[child];
    slots[at] = slots[child];
    at = child;
  }
  if (child < count) {
    keys[at] = keys[child];
    slots[at] = slots[child];
    at = child;
  }
  while (at > top) {
    const std::size_t parent = (at - 1) / 2;
    if (keys[parent] >= key) break;
    keys[at] = keys[parent];
    slots[at] = slots[parent];
    at = parent;
  }
  keys[at] = key;
  slots[at] = slot;
}

std::uint64_t key_of(std::uint32_t merit, std::uint32_t ordinal) { return std::uint64_t{merit} << 32 | ordinal; }

}  // namespace

// Four places at a time: where the record is in the bucket's index, and
// the first place that is empty or whose word was taken out.
Fitter::Place Fitter::probe(const Bucket& b, int bucket, std::uint64_t head, unsigned tail,
                            std::uint64_t hash) const {
  Place result{NOWHERE, NOWHERE};
  if (b.index.empty()) return result;
  const std::size_t size = record_bytes(bucket);
  const Wide w{head, tail};
  const unsigned char* records = store_.records_of(bucket);
  const std::uint64_t tags = tag_of(hash) * EVERY_PLACE;
  constexpr std::uint64_t tag_bits = std::uint64_t{static_cast<std::uint16_t>(~SLOT_MASK)} * EVERY_PLACE;
  const std::size_t groups = b.index.size() / 4;
  for (std::size_t group = place_of(hash, groups);;) {
    const std::uint64_t places = group_of(b.index, group);
    const std::uint64_t empty = zero_places(places), gone = zero_places(~places);
    if (result.free == NOWHERE && (empty | gone) != 0) result.free = first_place(group, empty | gone);
    for (std::uint64_t same = zero_places((places ^ tags) & tag_bits) & ~empty & ~gone; same != 0;
         same &= same - 1) {
      const std::size_t place = first_place(group, same);
      const std::size_t slot = ((places >> (16 * (place % 4))) & SLOT_MASK) - 1;
      if (wide_of(records + slot * size, size) == w) {
        result.found = place;
        return result;
      }
    }
    if (empty != 0) return result;
    if (++group == groups) group = 0;
  }
}

// Puts a slot that holds a word no rank file has into the index, at the
// free place a probe gave, unless the index grows first.
void Fitter::index_slot(Bucket& b, int bucket, std::size_t slot, std::uint64_t hash, std::size_t free) {
  const std::size_t size = record_bytes(bucket);
  const unsigned char* records = store_.records_of(bucket);
  if (b.index.size() < INDEX_MAX && 4 * (b.unranked + b.gone + 1u) > 3 * b.index.size()) {
    std::vector<std::uint16_t> old;
    old.swap(b.index);
    b.index.assign(std::min(INDEX_MAX, std::max(INDEX_MIN, 4 * old.size())), 0);
    b.gone = 0;
    for (const std::uint16_t entry : old) {
      if (entry == 0 || entry == GONE) continue;
      const Wide w = wide_of(records + ((entry & SLOT_MASK) - 1u) * size, size);
      set_place(b.index, probe(b, bucket, w.head, w.tail, hash_of(w)).free, entry);
    }
    const Wide w = wide_of(records + slot * size, size);
    free = probe(b, bucket, w.head, w.tail, hash).free;
  }
  set_place(b.index, free, static_cast<std::uint16_t>(tag_of(hash) | (slot + 1)));
  ++b.unranked;
}

// Takes a slot's word out of the index: its place stays taken for the
// probes that went past it.
void Fitter::unindex_slot(Bucket& b, int bucket, std::size_t slot) {
  const Wide w = wide_of(store_.records_of(bucket) + slot * record_bytes(bucket), record_bytes(bucket));
  set_place(b.index, probe(b, bucket, w.head, w.tail, hash_of(w)).found, GONE);
  --b.unranked;
  ++b.gone;
}

namespace {

// A hint that the memory will be read soon; nothing where there is no such hint.
inline void prefetch(const void* at) {
#if defined(__GNUC__)
  __builtin_prefetch(at);
#else
  static_cast<void>(at);
#endif
}

}  // namespace

void Fitter::flush() {
  struct Ready {
    int bucket;
    std::size_t size;
    LetterGroups groups;
    Wide w;
    std::uint64_t hash;
    bool ranked;        // its bucket looks at the rank files
    std::size_t group;  // in the bucket's rank table
  };
  Ready ready[BATCH] = {};
  const std::size_t count = given_count_;
  given_count_ = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const Given& g = given_[i];
    Ready& r = ready[i];
    r.bucket = bucket_index(g.length, (g.text[0] & 31) - 1);
    r.size = static_cast<std::size_t>(record_size(g.length));
    r.groups = letter_groups(g.text, g.length);
    r.w = wide_of(r.groups, r.size);
    r.hash = hash_of(r.w);
    // Only a full bucket looks at the rank files.
    const Bucket& b = buckets_[static_cast<std::size_t>(r.bucket)];
    const Ranking::Table* t = ranking_.empty() || b.count < BUCKET_CAPACITY ? nullptr : &ranking_.table(r.bucket);
    r.ranked = t && t->entries != 0;
    if (r.ranked) {
      r.group = place_of(r.hash, t->groups);
      prefetch(t->starts.address(r.group));
    } else if (!b.index.empty()) {
      prefetch(&b.index[4 * place_of(r.hash, b.index.size() / 4)]);
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!ready[i].ranked) continue;
    const Ranking::Table& t = ranking_.table(ready[i].bucket);
    prefetch(t.records.data() + t.starts[ready[i].group] * ready[i].size);
  }
  for (std::size_t i = 0; i < count; ++i) {
    const Ready& r = ready[i];
    --buckets_[static_cast<std::size_t>(r.bucket)].waiting;
    take(r.bucket, r.size, r.groups, r.w.head, r.w.tail, r.hash, given_[i].as_read);
  }
}

// Whether a word is held already, as the index or the order of the words
// held tells; a bucket whose words stop coming in order gets its index.
Fitter::Place Fitter::find_held(Bucket& b, int bucket, std::uint64_t head, unsigned tail, std::uint64_t hash) {
  if (b.in_order) {
    if (b.count == 0 || Wide{head, tail} > b.last) return {NOWHERE, NOWHERE};
    b.in_order = false;
    index_held(b, bucket);
  }
  return probe(b, bucket, head, tail, hash);
}

// Indexes the words held that the ranking does not mark: until the bucket
// is full, all of them.
void Fitter::index_held(Bucket& b, int bucket) {
  b.index.clear();
  b.unranked = b.gone = 0;
  if (b.in_order) return;
  const std::size_t size = record_bytes(bucket);
  const unsigned char* records = store_.records_of(bucket);
  for (std::size_t i = 0; i < b.count; ++i) {
    const std::size_t slot = b.keys.empty() ? i : b.slots[i];
    if (!b.keys.empty() && (b.keys[i] >> 32) != Ranking::NO_MERIT) continue;
    const Wide w = wide_of(records + slot * size, size);
    const std::uint64_t hash = hash_of(w);
    index_slot(b, bucket, slot, hash, probe(b, bucket, w.head, w.tail, hash).free);
  }
}

// A bucket that has just filled: the rank files are looked at for each of
// its words, once, and from now on for each word that comes.
void Fitter::rank_full(Bucket& b, int bucket) {
  const std::size_t size = record_bytes(bucket);
  const unsigned char* records = store_.records_of(bucket);
  Ranking::Table& t = ranking_.table(bucket);
  const std::size_t count = b.count;
  b.keys.resize(count);
  b.slots.resize(count);
  // Filled in list order: a slot's number orders it among the words
  // before, and every word after has a later ordinal.
  for (std::size_t slot = 0; slot < count; ++slot) {
    const Wide w = wide_of(records + slot * size, size);
    const std::uint32_t e = find_in(t, size, w, hash_of(w));
    std::uint32_t merit = Ranking::NO_MERIT;
    if (e != Ranking::NONE) {
      t.matched[e / 64] |= std::uint64_t{1} << (e % 64);
      t.held[e / 64] |= std::uint64_t{1} << (e % 64);
      merit = t.merits[e];
    }
    b.keys[slot] = key_of(merit, static_cast<std::uint32_t>(slot));
    b.slots[slot] = static_cast<std::uint16_t>(slot);
  }
  for (std::size_t at = count / 2; at-- > 0;) sift_down(b.keys, b.slots, at);
  // The words the ranking marks leave the index.
  index_held(b, bucket);
}

void Fitter::take(int bucket, std::size_t size, const LetterGroups& groups, std::uint64_t head, unsigned tail,
                  std::uint64_t hash, std::string_view as_read) {
  const std::uint32_t ordinal = ordinal_++;
  Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
  const std::size_t count = b.count;
  // Until a bucket is full the rank files decide nothing in it: their
  // matches are counted at the end, bucket by bucket.
  Ranking::Table* const ranked = ranking_.empty() || count < BUCKET_CAPACITY ? nullptr : &ranking_.table(bucket);
  if (ranked && b.keys.empty()) rank_full(b, bucket);
  const std::uint32_t entry = ranked ? find_in(*ranked, size, {head, tail}, hash) : Ranking::NONE;
  std::uint32_t merit = Ranking::NO_MERIT;
  bool duplicate = false;
  std::size_t free = NOWHERE;  // for a word the ranking does not mark
  if (entry != Ranking::NONE) {
    const std::uint64_t bit = std::uint64_t{1} << (entry % 64);
    ranked->matched[entry / 64] |= bit;
    duplicate = (ranked->held[entry / 64] & bit) != 0;
    merit = ranked->merits[entry];
  } else {
    const Place place = find_held(b, bucket, head, tail, hash);
    duplicate = place.found != NOWHERE;
    free = place.free;
  }
  if (duplicate) {
    ++left_out_.duplicate;
    if (keeping_dropped_) dropped_.duplicate.emplace_back(as_read);
    return;
  }
  ++offered_[bucket];
  if (count < BUCKET_CAPACITY) {
    hold(b, bucket, size, groups, as_read);
    if (b.in_order) {
      b.last = {head, tail};
    } else {
      index_slot(b, bucket, count, hash, free);
    }
    return;
  }
  unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
  unsigned char record[WIDE_WRITE];
  put_groups(groups, record);
  ++left_out_.full_bucket;
  // Full: the new word, the latest of all, takes the place of the worst
  // only when it ranks above it.
  const auto leave_out = [&](std::uint32_t m, std::uint32_t o, std::string_view t) {
    if (keeping_dropped_) full_left_out_.push_back({bucket, m, o, std::string(t)});
  };
  if (!ranked) return leave_out(merit, ordinal, as_read);
  const std::uint64_t key = key_of(merit, ordinal);
  if (key >= b.keys.front()) return leave_out(merit, ordinal, as_read);
  const std::uint16_t slot = b.slots.front();
  const auto worst_merit = static_cast<std::uint32_t>(b.keys.front() >> 32);
  if (keeping_dropped_) {
    leave_out(worst_merit, static_cast<std::uint32_t>(b.keys.front()), b.texts[slot]);
    b.texts[slot] = std::string(as_read);
  }
  if (worst_merit != Ranking::NO_MERIT) {
    ranking_.set_held(bucket, ranking_.find(bucket, records + slot * size), false);
  } else if (!b.in_order) {
    unindex_slot(b, bucket, slot);
  }
  std::memcpy(records + slot * size, record, size);
  ranking_.set_held(bucket, entry, true);  // a word takes another's place only by its rank
  b.keys.front() = key;
  sift_down(b.keys, b.slots, 0);
}

void Fitter::hold_last(Bucket& b, int bucket, std::size_t size, const LetterGroups& groups, std::string_view as_read) {
  // The bucket's last slot: put whole, the record would run past its records.
  unsigned char last[WIDE_WRITE];
  put_groups(groups, last);
  std::memcpy(store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)] + b.count * size, last, size);
  ++b.count;
  if (keeping_dropped_) b.texts.emplace_back(as_read);
}

void Fitter::wait(Bucket& b, const char* text, int length, std::string_view as_read) {
  ++b.waiting;
  given_[given_count_++] = {text, length, as_read};
  if (given_count_ == BATCH) flush();
}

void Fitter::finish() {
  flush();
  // The rank files' matches among the words of the buckets that never
  // filled, each bucket's at once.
  for (int bucket = 0; !ranking_.empty() && bucket < BUCKET_COUNT; ++bucket) {
    const Bucket& b = buckets_[static_cast<std::size_t>(bucket)];
    if (b.keys.empty()) ranking_.count_held(bucket, store_.records_of(bucket), b.count);
  }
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
    if (b.keys.empty()) continue;  // no word took another's place: in list order already
    // Each slot's ordinal above the slot: in the order of the list. The
    // words there since the bucket filled have ordinals of their own, each
    // above every slot's number, which the words from before keep.
    std::vector<std::uint64_t> order(count);
    std::vector<bool> from_before(count, false);
    std::size_t after = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint64_t ordinal = b.keys[i] & 0xFFFFFFFFu;
      if (ordinal < count) {
        from_before[ordinal] = true;
      } else {
        order[after++] = ordinal << 16 | b.slots[i];
      }
    }
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(after));
    std::move_backward(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(after), order.end());
    for (std::size_t slot = 0, at = 0; slot < count; ++slot)
      if (from_before[slot]) order[at++] = slot;
    const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
    unsigned char* const records = store_.records + RECORD_AREA_STARTS[static_cast<std::size_t>(bucket)];
    moved.resize(count * size);
    for (std::size_t i = 0; i < count; ++i)
      std::memcpy(moved.data() + i * size, records + (order[i] & 0xFFFF) * size, size);
    std::memcpy(records, moved.data(), count * size);
  }
}

// The list's tokens from the masks of its separators and letters: every
// token counts here, whatever it holds.
namespace {

struct FitCarry {
  bool open = false;
  char bytes[WIDE_READ + MAX_WORD_LENGTH] = {};
  std::size_t length = 0;
  bool letters = true;
  bool has_letter = false;
  std::string whole;  // all of it, when the words left out are kept
};

// Where the first byte at or after from that is a separator, or that is
// none, lies; size if there is none before the chunk's end.
std::size_t next_separator(const ScanMasks& masks, std::size_t from, std::size_t size) {
  std::size_t block = from / 64;
  // The block after the last is all separators.
  std::uint64_t bits = masks.separators[block] & (~std::uint64_t{0} << (from % 64));
  while (bits == 0) bits = masks.separators[++block];
  return std::min(64 * block + static_cast<std::size_t>(std::countr_zero(bits)), size);
}

// Whether every byte from start to end is a letter, and whether any is.
void letters_between(const ScanMasks& masks, std::size_t start, std::size_t end, bool& all, bool& any) {
  all = true;
  any = false;
  for (std::size_t at = start; at < end;) {
    const std::size_t shift = at % 64;
    const std::size_t count = std::min<std::size_t>(64 - shift, end - at);
    const std::uint64_t wanted = (count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << shift;
    const std::uint64_t got = masks.letters[at / 64] & wanted;
    all = all && got == wanted;
    any = any || got != 0;
    at += count;
  }
}

}  // namespace

IntakeResult collect_to_fit(std::FILE* input, Fitter& fitter) {
  static ScanMasks masks;
  const bool keep_whole = fitter.keeping_dropped();
  FitCarry carry;
  const auto end_carried = [&] {
    fitter.token(carry.bytes, carry.length, carry.whole, carry.letters, carry.has_letter);
    fitter.flush();  // the carried text goes with the carry
    carry = FitCarry{};
  };
  const IntakeResult result = read_list(input, [&](std::span<const unsigned char> bytes) {
    const char* const text = reinterpret_cast<const char*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size == 0) return;
    mark_chunk(bytes, masks);
    const bool opened = carry.open;
    if (opened) {
      // The token that a read before this one left open.
      const std::size_t at = next_separator(masks, 0, size);
      bool all = true, any = false;
      letters_between(masks, 0, at, all, any);
      carry.letters = carry.letters && all;
      carry.has_letter = carry.has_letter || any;
      if (carry.length <= MAX_WORD_LENGTH)
        std::memcpy(carry.bytes + carry.length, text, std::min(at, MAX_WORD_LENGTH + 1 - carry.length));
      carry.length += at;
      if (keep_whole) carry.whole.append(text, at);
      if (at == size) return;
      end_carried();
    }
    // The tokens start where a separator ends, block by block, as the
    // masks tell: nothing is searched for.
    const std::size_t blocks = (size + 63) / 64;
    std::uint64_t previous = opened ? 0 : 1;  // whether the byte before the block is a separator
    for (std::size_t block = 0; block < blocks; ++block) {
      const std::uint64_t here = masks.separators[block], next = masks.separators[block + 1];
      const std::uint64_t letters_here = masks.letters[block], letters_next = masks.letters[block + 1];
      std::uint64_t starts = ~here & ((here << 1) | previous);
      previous = here >> 63;
      for (; starts != 0; starts &= starts - 1) {
        const unsigned shift = static_cast<unsigned>(std::countr_zero(starts));
        const std::size_t start = 64 * block + shift;
        bool letters = true, has_letter = false;
        std::size_t end;
        // Most tokens end within 64 bytes: their end and letters come from
        // two words of each mask, read on into the next block.
        const std::uint64_t ahead = (here >> shift) | ((next << 1) << (63 - shift));
        if (ahead != 0) {
          const unsigned length = static_cast<unsigned>(std::countr_zero(ahead));
          const std::uint64_t in_token = (std::uint64_t{1} << length) - 1;
          const std::uint64_t letter_bits =
              ((letters_here >> shift) | ((letters_next << 1) << (63 - shift))) & in_token;
          letters = letter_bits == in_token;
          has_letter = letter_bits != 0;
          end = start + length;
        } else {
          end = next_separator(masks, start, size);
          letters_between(masks, start, end, letters, has_letter);
        }
        if (end < size) {
          fitter.token(text + start, end - start,
                       keep_whole ? std::string_view(text + start, end - start) : std::string_view(), letters,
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
        break;
      }
    }
    fitter.flush();  // the next read takes the place of this one's text
  });
  if (result == IntakeResult::ok && carry.open) end_carried();
  return result;
}

}  // namespace wordkiln
