// Wordkiln's fitting on arbitrary lists and rank files: the input is a list,
// then up to two rank files, each after a NUL NUL. Whatever the rank files
// say, the kept words are letters-only words of the list, each once, at most
// 2000 a bucket, in the list's order, and the causes add up; without rank
// files, or where no bucket is full, they are exactly the model's.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fitter.h"
#include "fuzz.h"

using namespace wordkiln;

namespace {

std::FILE* open_text(const std::string& text) {
  return text.empty() ? std::fopen("/dev/null", "rb")
                      : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
}

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return word;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  for (std::size_t at = 0;;) {
    const std::size_t end = all.find(std::string("\0\0", 2), at);
    parts.push_back(all.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos || parts.size() == 3) break;
    at = end + 2;
  }
  std::string list = parts[0];
  // A list with a UTF-16 mark reads otherwise; the intake's own fuzzer holds that to its model.
  if (list.size() >= 2 &&
      ((list[0] == '\xFF' && list[1] == '\xFE') || (list[0] == '\xFE' && list[1] == '\xFF')))
    list[0] = ' ';
  if (list.size() >= 3 && list.compare(0, 3, "\xEF\xBB\xBF") == 0) list[0] = ' ';

  static WordStore store;
  reset_store(store);
  Ranking ranking;
  bool ranked = false;
  for (std::size_t f = 1; f < parts.size(); ++f) {
    std::FILE* file = open_text(parts[f]);
    FUZZ_CHECK(file != nullptr);
    long line = 0;
    const RankResult result = ranking.add_file(file, line);
    std::fclose(file);
    FUZZ_CHECK(result == RankResult::ok || ((result == RankResult::bad_line || result == RankResult::out_of_range) && line >= 1));
    if (result != RankResult::ok) return 0;  // the program stops there
    ranked = true;
  }
  Fitter fitter(store, ranking);
  fitter.keep_dropped();
  std::FILE* input = open_text(list);
  FUZZ_CHECK(input != nullptr);
  FUZZ_CHECK(collect_to_fit(input, fitter) == IntakeResult::ok);
  std::fclose(input);

  // The model: the words of the list, each once by its first spelling.
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : list + " ") {
    if (c == ' ' || c == '\r' || c == '\n') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  std::set<std::string> seen;
  std::map<std::string, std::size_t> first;  // upper case: its place among the words
  std::vector<std::string> words[dictformat::BUCKET_COUNT];
  unsigned long long not_letters = 0, too_long = 0, duplicates = 0, word_count = 0;
  for (const std::string& t : tokens) {
    if (t.size() < 2) continue;
    if (!std::all_of(t.begin(), t.end(), letter)) {
      not_letters += std::any_of(t.begin(), t.end(), letter);
      continue;
    }
    if (t.size() > 15) {
      ++too_long;
      continue;
    }
    ++word_count;
    if (!seen.insert(upper(t)).second) {
      ++duplicates;
      continue;
    }
    first[upper(t)] = word_count;
    words[dictformat::bucket_index(static_cast<int>(t.size()), dictformat::letter_code(t[0]))].push_back(
        upper(t));
  }
  const LeftOut& out = fitter.left_out();
  FUZZ_CHECK(out.not_letters == not_letters && out.too_long == too_long);
  unsigned long long kept_count = 0;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const int length = dictformat::bucket_length(bucket);
    const int kept = store.kept[bucket];
    FUZZ_CHECK(kept == store.packed[bucket] && kept <= BUCKET_CAPACITY);
    FUZZ_CHECK(static_cast<std::size_t>(kept) ==
               std::min<std::size_t>(words[bucket].size(), BUCKET_CAPACITY));
    kept_count += static_cast<unsigned long long>(kept);
    std::size_t previous = 0;
    for (int k = 0; k < kept; ++k) {
      char text[dictformat::TEXT_BUFFER_SIZE];
      FUZZ_CHECK(dictformat::unpack_word(
          store.records_of(bucket) + static_cast<std::size_t>(k) * dictformat::record_size(length),
          length - 1, text));
      const std::string word = static_cast<char>('A' + dictformat::bucket_letter(bucket)) + std::string(text);
      const auto place = first.find(word);
      FUZZ_CHECK(place != first.end() && place->second > previous);  // a word of the list, once, in order
      previous = place->second;
      // Without rank files, or with room for all, the first words stay.
      if (!ranked || words[bucket].size() <= BUCKET_CAPACITY)
        FUZZ_CHECK(word == words[bucket][static_cast<std::size_t>(k)]);
    }
  }
  FUZZ_CHECK(kept_count + out.full_bucket + out.duplicate == word_count);
  // A word seen again after its full bucket left it out counts for the bucket.
  const bool any_full =
      std::any_of(std::begin(words), std::end(words),
                  [](const std::vector<std::string>& w) { return w.size() > BUCKET_CAPACITY; });
  FUZZ_CHECK(any_full ? out.duplicate <= duplicates : out.duplicate == duplicates);
  const Dropped& dropped = fitter.dropped();
  FUZZ_CHECK(dropped.full_bucket.size() == out.full_bucket && dropped.duplicate.size() == out.duplicate &&
             dropped.not_letters.size() == out.not_letters && dropped.too_long.size() == out.too_long);
  return 0;
}
