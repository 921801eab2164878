// Wordsift's reading of a whole dictionary file from arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "fuzz.h"
#include "lister.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The header lines would drown the fuzzer's own output.
  static std::FILE* quiet = std::freopen("/dev/null", "w", stdout);
  FUZZ_CHECK(quiet != nullptr);
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  std::FILE* output = std::fopen("/dev/null", "w");
  FUZZ_CHECK(input && output);
  if (const auto counts = wordsift::read_counts(input)) {
    FUZZ_CHECK(size >= static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
    // Writing behind on a thread for one length in sixteen: starting it
    // costs far more than the listing of a small input.
    const wordsift::Writes writes = size % 16 == 0 ? wordsift::Writes::behind : wordsift::Writes::in_turn;
    const wordsift::ListResult result = wordsift::list_words(input, output, *counts, writes);
    FUZZ_CHECK(result != wordsift::ListResult::write_failed);
    // The listing is complete exactly when the file holds every counted record.
    std::size_t needed = static_cast<std::size_t>(dictformat::WORDS_OFFSET);
    for (int length = dictformat::MIN_WORD_LENGTH; length <= dictformat::MAX_WORD_LENGTH; ++length)
      for (int letter = 0; letter < dictformat::LETTER_COUNT; ++letter)
        needed += std::size_t{counts->counts[length - dictformat::MIN_WORD_LENGTH][letter]} *
                  static_cast<std::size_t>(dictformat::record_size(length));
    FUZZ_CHECK((result == wordsift::ListResult::done) == (size >= needed));
  } else {
    FUZZ_CHECK(size < static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
  }
  std::fclose(output);
  std::fclose(input);
  return 0;
}
