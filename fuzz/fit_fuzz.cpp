// Wordkiln's fitting on arbitrary lists and rank files: the input is a list
// (in UTF-8, or in UTF-16 after its byte-order mark), then up to two rank
// files, each after a NUL NUL. An input that starts with FF B N has a list
// of about 2000 words of one bucket (B) before its own, so that small inputs
// fill buckets: N tells how many (1990 to 2009) and in which case. The words kept, the words left out (by
// cause, in order, as read) and each rank file's matches are exactly the model's, which reads the list and
// the rank files in its own way.
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fit_model.h"
#include "fitter.h"
#include "fuzz.h"
#include "intake.h"
#include "rank_file.h"
#include "utf16.h"

using namespace wordkiln;

namespace {

// An empty text is read from /dev/null because fmemopen may refuse a size of zero. Otherwise the
// stream reads the string's own bytes, so text must outlive it.
std::FILE* open_text(const std::string& text) {
  return text.empty() ? std::fopen("/dev/null", "rb")
                      : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
}

// The text a list or a rank file stands for, as the intake reads it.
std::string text_of(const std::string& list) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(list.data());
  // The bytes are compared unsigned, since a signed char would never equal 0xFF. The size test
  // comes first, so a list of one byte is not read past.
  if (list.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
    return utf8_of_utf16(bytes, list.size());
  return list.compare(0, 3, "\xEF\xBB\xBF") == 0 ? list.substr(3) : list;
}

std::string lines_of(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text.append(word).push_back('\n');
  return text;
}

// The words that fill a bucket of 4 to 15 letters: distinct, in increasing order.
std::string filler(unsigned char bucket, unsigned char count) {
  const int length = 4 + bucket % 12;
  const char first = static_cast<char>((count & 0x80 ? 'a' : 'A') + bucket / 12 % 26);
  std::string words;
  for (int k = 0; k < 1990 + count % 20; ++k) {
    std::string word(static_cast<std::size_t>(length), count & 0x40 ? 'a' : 'A');
    word[0] = first;
    for (int i = length - 1, n = k; n > 0; --i, n /= 26)
      word[static_cast<std::size_t>(i)] = static_cast<char>(word[static_cast<std::size_t>(i)] + n % 26);
    words.append(word).push_back('\n');
  }
  return words;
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
  if (parts[0].size() >= 3 && static_cast<unsigned char>(parts[0][0]) == 0xFF)
    parts[0] = filler(static_cast<unsigned char>(parts[0][1]), static_cast<unsigned char>(parts[0][2])) +
               parts[0].substr(3);
  const std::string& list = parts[0];

  static WordStore store;
  reset_store(store);
  Ranking ranking;
  fit_model::Ranks ranks;
  for (std::size_t f = 1; f < parts.size(); ++f) {
    std::FILE* file = open_text(parts[f]);
    FUZZ_CHECK(file != nullptr);
    long line = 0;
    const RankResult result = ranking.add_file(file, line);
    std::fclose(file);
    std::map<std::string, double> rank;
    const bool read = fit_model::read_ranks(text_of(parts[f]), rank);
    FUZZ_CHECK(read == (result == RankResult::ok));
    FUZZ_CHECK(result == RankResult::ok ||
               ((result == RankResult::bad_line || result == RankResult::out_of_range) && line >= 1));
    if (result != RankResult::ok) return 0;  // the program stops there
    ranks.push_back(rank);
  }
  Fitter fitter(store, ranking, true);
  std::FILE* input = open_text(list);
  FUZZ_CHECK(input != nullptr);
  FUZZ_CHECK(scan_tokens(input, true, [&fitter](const Token& t) {
               fitter.token(t.text, t.length, t.kept, t.letters, t.any_letter);
             }) == IntakeResult::ok);
  fitter.finish();
  std::fclose(input);

  const fit_model::Fitted expected = fit_model::fit(text_of(list), ranks);
  std::set<std::string> in_list;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const int length = dictformat::bucket_length(bucket);
    const int kept = store.kept[bucket];
    FUZZ_CHECK(kept == store.packed[bucket] &&
               static_cast<std::size_t>(kept) == expected.kept[bucket].size());
    FUZZ_CHECK(fitter.offered(bucket) == expected.offered[bucket]);
    for (int k = 0; k < kept; ++k) {
      char word[dictformat::TEXT_BUFFER_SIZE];
      FUZZ_CHECK(dictformat::unpack_word(
          store.records_of(bucket) + static_cast<std::size_t>(k) * dictformat::record_size(length),
          length - 1, word));
      FUZZ_CHECK(static_cast<char>('A' + dictformat::bucket_letter(bucket)) + std::string(word) ==
                 expected.kept[bucket][static_cast<std::size_t>(k)]);
    }
    in_list.insert(expected.kept[bucket].begin(), expected.kept[bucket].end());
  }
  for (const std::string& word : expected.full_bucket) in_list.insert(fit_model::upper(word));
  const Dropped& dropped = fitter.dropped();
  const LeftOut& out = fitter.left_out();
  std::string full_bucket;
  for (const std::string& words : dropped.full_bucket) full_bucket += words;
  FUZZ_CHECK(full_bucket == lines_of(expected.full_bucket) &&
             dropped.duplicate == lines_of(expected.duplicate) &&
             dropped.not_letters == lines_of(expected.not_letters) &&
             dropped.too_long == lines_of(expected.too_long));
  FUZZ_CHECK(out.full_bucket == expected.full_bucket.size() && out.duplicate == expected.duplicate.size() &&
             out.not_letters == expected.not_letters.size() && out.too_long == expected.too_long.size());
  const auto matches = ranking.matches();
  FUZZ_CHECK(matches.size() == ranks.size());
  for (std::size_t f = 0; f < ranks.size(); ++f) {
    std::size_t matched = 0;
    for (const auto& entry : ranks[f]) matched += in_list.count(entry.first);
    FUZZ_CHECK(matches[f].first == ranks[f].size() && matches[f].second == matched);
  }
  return 0;
}
