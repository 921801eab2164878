// Reading of a dictionary file back into a word listing.
#pragma once

#include <cstdio>
#include <optional>

#include "dictformat/dictformat.h"

namespace wordsift {

// The CountTable at COUNTS_OFFSET, or nothing when the file cannot be moved
// to it or ends before its 728 bytes. The input is at its start; a pipe is
// read forward to the counts.
std::optional<dictformat::CountTable> read_counts(std::FILE* input);

enum class ListResult {
  done,          // every counted record was read and its line written
  cut_short,     // the word region is missing or ends before the records do
  write_failed,  // the listing could not be written
};

// Goes on from where read_counts left the input. Writes one line per
// decodable record to output, in file order, a header line per word length
// and a line per undecodable record to standard output.
// Prints its own message for every failure; the lines written before one stay
// in output.
// Where the listing's writes are made: on a thread of their own while the
// decoding goes on, where the host has threads to spare, or on the calling
// thread. The results, the messages and the file are the same.
enum class Writes { behind, in_turn };

ListResult list_words(std::FILE* input, std::FILE* output, const dictformat::CountTable& count_table,
                      Writes writes);

}  // namespace wordsift
