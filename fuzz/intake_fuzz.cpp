// Wordkiln's intake on arbitrary bytes: the tables stay in bounds, agree with
// each other, and hold exactly what a plain byte-by-byte reading keeps.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz.h"
#include "intake.h"

using namespace wordkiln;

namespace {

// A byte-at-a-time model of the intake, to hold the fast scan to.
std::vector<std::string> expected[TABLE_LENGTHS][LETTERS];
unsigned long long expected_skipped[TABLE_LENGTHS][LETTERS];

void model(const std::uint8_t* data, std::size_t size) {
  for (auto& row : expected)
    for (auto& bucket : row) bucket.clear();
  std::memset(expected_skipped, 0, sizeof expected_skipped);
  std::size_t at = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  while (at < size) {
    while (at < size && (data[at] == ' ' || data[at] == '\r' || data[at] == '\n')) ++at;
    const std::size_t start = at;
    while (at < size && data[at] != ' ' && data[at] != '\r' && data[at] != '\n') ++at;
    const std::size_t length = at - start;
    if (length < 2 || length > 15) continue;
    const int letter = dictformat::letter_code(static_cast<char>(data[start]));
    if (letter < 0) continue;
    auto& bucket = expected[length][letter];
    if (bucket.size() < static_cast<std::size_t>(BUCKET_CAPACITY)) {
      bucket.emplace_back(reinterpret_cast<const char*>(data + start), length);
    } else {
      ++expected_skipped[length][letter];
    }
  }
}

void check(const std::uint8_t* data, std::size_t size, int scanners) {
  static WordStore intake;
  reset_store(intake);
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  FUZZ_CHECK(input != nullptr);
  FUZZ_CHECK(collect_words(input, intake, scanners) == IntakeResult::ok);
  std::fclose(input);

  std::size_t kept_bytes = 0;
  for (int length = 0; length < TABLE_LENGTHS; ++length) {
    for (int letter = 0; letter < LETTERS; ++letter) {
      const int fill = intake.fill_counts.fill[length][letter];
      FUZZ_CHECK(fill >= 0 && fill <= BUCKET_CAPACITY);
      if (length < dictformat::MIN_WORD_LENGTH) {
        FUZZ_CHECK(fill == 0);
        continue;
      }
      FUZZ_CHECK(intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter] == fill);
      FUZZ_CHECK(skipped_words(intake, length, letter) == expected_skipped[length][letter]);
      FUZZ_CHECK(static_cast<std::size_t>(fill) == expected[length][letter].size());
      for (int k = 0; k < fill; ++k) {
        const char* word = intake.word_table.word(length, letter, k);
        FUZZ_CHECK(word != nullptr);
        // The copy holds the token's bytes exactly, then a zero byte.
        FUZZ_CHECK(std::memcmp(word, expected[length][letter][static_cast<std::size_t>(k)].data(),
                               static_cast<std::size_t>(length)) == 0);
        FUZZ_CHECK(word[length] == '\0');
        kept_bytes += static_cast<std::size_t>(length);
      }
    }
  }
  FUZZ_CHECK(kept_bytes <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  model(data, size);
  check(data, size, 0);
  // With scanning threads too, for one length in sixteen: starting them
  // costs far more than the scan of a small input.
  if (size % 16 == 0) check(data, size, 2);
  return 0;
}
