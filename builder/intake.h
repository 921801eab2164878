// Word intake of Wordkiln: the tokens of a word list into the word store.
#pragma once

#include <cstdio>
#include <functional>
#include <span>

#include "word_store.h"

namespace wordkiln {

enum class IntakeResult {
  ok,             // the whole input was read
  read_error,     // reading failed; errno tells why
  out_of_memory,  // no storage for the reading
};

// Reads the whole input and offers each token of 2 to 15 bytes that starts
// with an ASCII letter to its bucket, in input order. Tokens are runs of
// bytes other than space, carriage return and line feed, of any length and
// across reads. A UTF-8 byte-order mark at the very start is not part of
// the first token; a UTF-16 one, of either byte order, makes the list the
// same text in UTF-8.
IntakeResult collect_words(std::FILE* input, WordStore& store);

// Reads the whole input and hands it to take, read after read: at most
// READ_CHUNK bytes each, which may be read on for WIDE_READ bytes, with a
// byte-order mark at the start left out and UTF-16 made UTF-8 as above.
IntakeResult read_list(std::FILE* input, const std::function<void(std::span<const unsigned char>)>& take);

}  // namespace wordkiln
