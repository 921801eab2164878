// Wordsift's reading of a whole dictionary file from arbitrary bytes.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dictformat/dictformat.h"
#include "fuzz.h"
#include "lister.h"

namespace {

struct Run {
  std::string listing;
  std::string notes;  // the notes in order, a length and a kind each
  wordsift::ListResult result = wordsift::ListResult::done;
  unsigned long long words = 0;
  unsigned long long invalid = 0;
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

bool list(const std::uint8_t* data, std::size_t size, bool in_step, Run& run) {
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
    const wordsift::Listing listing = wordsift::list_words(input, output, *counts, notes);
    run.result = listing.result;
    run.words = listing.words;
    run.invalid = listing.invalid;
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

// The listing and the notes the records of data make, each decoded by
// unpack_word on its own, up to the last whole record; false when the
// counts promise more records than data holds.
bool expected(const std::uint8_t* data, std::size_t size, const dictformat::CountTable& counts, Run& run) {
  std::size_t at = static_cast<std::size_t>(dictformat::WORDS_OFFSET);
  for (int l = dictformat::MIN_WORD_LENGTH; l <= dictformat::MAX_WORD_LENGTH; ++l) {
    run.notes += 'H';
    run.notes += static_cast<char>(l);
    const std::size_t record = static_cast<std::size_t>(dictformat::record_size(l));
    for (int letter = 0; letter < dictformat::LETTER_COUNT; ++letter) {
      for (unsigned k = counts.counts[l - dictformat::MIN_WORD_LENGTH][letter]; k > 0; --k, at += record) {
        if (size < at + record) return false;
        char text[dictformat::TEXT_BUFFER_SIZE];
        if (dictformat::unpack_word(data + at, l - 1, text)) {
          run.listing += static_cast<char>('A' + letter);
          run.listing += text;
          run.listing += '\n';
          ++run.words;
        } else {
          ++run.invalid;
          run.notes += '!';
          run.notes += static_cast<char>(l);
        }
      }
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // In step with the listing for one input in sixteen: the flushes cost
  // more than the listing of a small input.
  Run listed;
  if (!list(data, size, size % 16 == 0, listed)) return 0;
  // A file that ends before its word region may give no words at all.
  if (listed.result == wordsift::ListResult::no_words) {
    FUZZ_CHECK(size < static_cast<std::size_t>(dictformat::WORDS_OFFSET));
    FUZZ_CHECK(listed.notes.empty() && listed.listing.empty());
    return 0;
  }
  Run want;
  std::FILE* input = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  FUZZ_CHECK(input);
  const auto counts = wordsift::read_counts(input);
  std::fclose(input);
  FUZZ_CHECK(counts);
  const bool whole = expected(data, size, *counts, want);
  FUZZ_CHECK((listed.result == wordsift::ListResult::done) == whole);
  FUZZ_CHECK(listed.notes == want.notes);
  FUZZ_CHECK(listed.listing == want.listing);
  FUZZ_CHECK(listed.words == want.words && listed.invalid == want.invalid);
  return 0;
}
