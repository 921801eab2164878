// Word intake of Wordkiln: the tokens of a word list into the word store.
#pragma once

#include <cstdio>

#include "word_store.h"

namespace wordkiln {

enum class IntakeResult {
  ok,             // the whole input was read
  read_error,     // reading failed; errno tells why
  out_of_memory,  // no storage for the word copies
};

// The most scanning threads an intake starts.
inline constexpr int MOST_SCANNERS = 4;

// Reads the whole input and keeps each token of 2 to 15 bytes that starts
// with an ASCII letter, in its bucket, in input order; a bucket that is full
// only counts it as offered. Tokens are runs of bytes other than
// space, carriage return and line feed. A UTF-8 byte-order mark at the very
// start is not part of the first token.
// With scanners above zero, one more thread reads the input, that many (at
// most MOST_SCANNERS) scan it, and the calling thread takes their words into
// the store; with none, or where threads or their storage are not to be had,
// the calling thread does all. Every count of scanners gives the same store.
IntakeResult collect_words(std::FILE* input, WordStore& store, int scanners);

// The scanners for this machine: its processors less two, at most
// MOST_SCANNERS; none below three processors.
int default_scanners();

}  // namespace wordkiln
