// Wordsift's reading of a whole dictionary file from arbitrary bytes, by both decodings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz.h"
#include "lister.h"

namespace {

struct Run {
  std::string listing;
  std::string notes;  // the notes in order, a length and a kind each
  wordsift::ListResult result = wordsift::ListResult::done;
};

// Every note in order: the headers of the lengths 2 to 15, each once, with
// the invalid records of a length after its header.
void show(void* context, wordsift::Note note, int length) {
  std::string& notes = *static_cast<std::string*>(context);
  const int last = notes.empty() ? dictformat::MIN_WORD_LENGTH - 1 : notes.back();
  FUZZ_CHECK(length == (note == wordsift::Note::header ? last + 1 : last));
  notes += note == wordsift::Note::header ? 'H' : '!';
  notes += static_cast<char>(length);
}

bool list(const std::uint8_t* data, std::size_t size, wordsift::Decoder decoder, bool in_step, Run& run) {
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  char* bytes = nullptr;
  std::size_t length = 0;
  std::FILE* output = open_memstream(&bytes, &length);
  FUZZ_CHECK(input && output);
  const auto counts = wordsift::read_counts(input);
  if (counts) {
    FUZZ_CHECK(size >= static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
    const wordsift::Notes notes{show, &run.notes, in_step};
    run.result = wordsift::list_words(input, output, *counts, notes, decoder).result;
    FUZZ_CHECK(run.result != wordsift::ListResult::write_failed);
    // The listing is complete exactly when the file holds every counted record.
    std::size_t needed = static_cast<std::size_t>(dictformat::WORDS_OFFSET);
    for (int l = dictformat::MIN_WORD_LENGTH; l <= dictformat::MAX_WORD_LENGTH; ++l)
      for (int letter = 0; letter < dictformat::LETTER_COUNT; ++letter)
        needed += std::size_t{counts->counts[l - dictformat::MIN_WORD_LENGTH][letter]} *
                  static_cast<std::size_t>(dictformat::record_size(l));
    FUZZ_CHECK((run.result == wordsift::ListResult::done) == (size >= needed));
    const std::string last_header = {'H', static_cast<char>(dictformat::MAX_WORD_LENGTH)};
    FUZZ_CHECK(run.result != wordsift::ListResult::done || run.notes.find(last_header) != std::string::npos);
  } else {
    FUZZ_CHECK(size < static_cast<std::size_t>(dictformat::RESERVED_OFFSET));
  }
  std::fclose(output);
  run.listing.assign(bytes, length);
  std::free(bytes);
  std::fclose(input);
  return counts.has_value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In step with the listing for one input in sixteen: the flushes cost
  // more than the listing of a small input.
  Run widest;
  Run portable;
  if (list(data, size, wordsift::Decoder::widest, size % 16 == 0, widest)) {
    list(data, size, wordsift::Decoder::portable, false, portable);
    FUZZ_CHECK(widest.result == portable.result);
    FUZZ_CHECK(widest.notes == portable.notes);
    FUZZ_CHECK(widest.listing == portable.listing);
  }
  return 0;
}
