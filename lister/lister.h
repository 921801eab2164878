// Reading of a dictionary file back into a word listing.
#pragma once

#include <cstdio>
#include <optional>
#include <string_view>

#include "dictformat/dictformat.h"

namespace wordsift {

// The CountTable at COUNTS_OFFSET, or nothing when the file cannot be moved
// to it or ends before its 728 bytes. The input is at its start; a pipe is
// read forward to the counts.
std::optional<dictformat::CountTable> read_counts(std::FILE* input);

// The lines a listing shows on standard output, each in its place among the
// words.
enum class Note {
  header,        // the words of length `length` follow
  invalid_word,  // a record of length `length` holds a code above 25 and is left out
};

struct Notes {
  void (*show)(void* context, Note note, int length) = nullptr;
  void* context = nullptr;
  // The notes and the listing go to one pipe or terminal: the words
  // gathered so far are written out and flushed before each note, so the
  // reader sees them in order.
  bool in_step = false;
};

// Which decoded words go into the listing. With a keep, a length's header
// comes only just before its first word kept, so that the lengths with none
// show nothing; undecodable records are noted all the same.
struct Filter {
  bool (*keep)(const void* context, std::string_view word) = nullptr;  // the whole word, in capitals
  const void* context = nullptr;
};

enum class ListResult {
  done,          // every counted record was read and its line written
  no_words,      // the input could not be moved to the word region
  cut_short,     // the word region ends before the records do
  write_failed,  // the listing could not be written; error says why
};

struct Listing {
  ListResult result = ListResult::done;
  int error = 0;                   // errno of the failed write
  unsigned long long words = 0;    // lines in output, by the writes that succeeded
  unsigned long long invalid = 0;  // undecodable records met, each one a note
};

// Goes on from where read_counts left the input. Writes one line per
// decodable record that filter keeps to output, in file order, and hands
// every header and undecodable record to notes as it comes. The lines
// written before a failure stay in output; output is not closed.
Listing list_words(std::FILE* input, std::FILE* output, const dictformat::CountTable& count_table,
                   const Notes& notes, const Filter& filter = {});

}  // namespace wordsift
