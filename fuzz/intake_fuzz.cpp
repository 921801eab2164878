// Wordkiln's intake on arbitrary bytes: the tables stay consistent and in bounds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz.h"
#include "intake.h"

using namespace wordkiln;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Intake intake;
  reset_intake(intake);
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  FUZZ_CHECK(input != nullptr);
  FUZZ_CHECK(collect_words(input, intake) == IntakeResult::ok);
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
      FUZZ_CHECK(intake.skipped.skipped[length][letter] == 0 || fill == BUCKET_CAPACITY);
      for (int k = 0; k < fill; ++k) {
        const char* word = intake.word_table.words[length][letter][k];
        FUZZ_CHECK(word != nullptr);
        FUZZ_CHECK(dictformat::letter_code(word[0]) == letter);
        // The copy holds the token's bytes (a NUL among them ends it early).
        FUZZ_CHECK(std::strlen(word) <= static_cast<std::size_t>(length));
        FUZZ_CHECK(std::memchr(data, word[0], size) != nullptr);
        kept_bytes += static_cast<std::size_t>(length);
      }
    }
  }
  FUZZ_CHECK(kept_bytes <= size);
  return 0;
}
