// Wordsift's reading of a whole dictionary file from arbitrary bytes.
#include <cstdio>
#include <cstdlib>

#include "fuzz.h"
#include "lister.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  std::FILE* output = std::fopen("/dev/null", "w");
  FUZZ_CHECK(input && output);
  if (const auto counts = wordsift::read_counts(input)) {
    FUZZ_CHECK(size >= static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
    // Every note in order: the headers of the lengths 2 to 15, each once,
    // with the invalid records of a length after its header.
    struct Seen {
      int length = dictformat::MIN_WORD_LENGTH - 1;
      bool in_order = true;
    } seen;
    const auto show = [](void* context, wordsift::Note note, int length) {
      Seen& s = *static_cast<Seen*>(context);
      const int expected = note == wordsift::Note::header ? s.length + 1 : s.length;
      if (length != expected) s.in_order = false;
      s.length = length;
    };
    // In step with the listing for one input in sixteen: the flushes cost
    // more than the listing of a small input.
    const wordsift::Notes notes{show, &seen, size % 16 == 0};
    const wordsift::ListResult result = wordsift::list_words(input, output, *counts, notes).result;
    FUZZ_CHECK(seen.in_order);
    FUZZ_CHECK(result != wordsift::ListResult::write_failed);
    // The listing is complete exactly when the file holds every counted record.
    std::size_t needed = static_cast<std::size_t>(dictformat::WORDS_OFFSET);
    for (int length = dictformat::MIN_WORD_LENGTH; length <= dictformat::MAX_WORD_LENGTH; ++length)
      for (int letter = 0; letter < dictformat::LETTER_COUNT; ++letter)
        needed += std::size_t{counts->counts[length - dictformat::MIN_WORD_LENGTH][letter]} *
                  static_cast<std::size_t>(dictformat::record_size(length));
    FUZZ_CHECK((result == wordsift::ListResult::done) == (size >= needed));
    FUZZ_CHECK(result != wordsift::ListResult::done || seen.length == dictformat::MAX_WORD_LENGTH);
  } else {
    FUZZ_CHECK(size < static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
  }
  std::fclose(output);
  std::fclose(input);
  return 0;
}
