// The text of a rank file: its lines, and the words and merits they give.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>

#include "letters.h"

namespace wordkiln {

enum class RankResult {
  ok,            // the file was read
  bad_line,      // a line is neither a word nor a word and a number: line tells which
  out_of_range,  // a line's number is too large for a number: line tells which
  read_error,    // reading failed; errno tells why
};

// A word of the file, 2 to 15 letters, and its merit in the file, lower is better.
using RankWord = std::function<void(const char* word, std::size_t length, double merit)>;

// Reads a rank file, in either form, and gives each of its words of 2 to 15
// letters, in the file's order, repeats and all: one word a line, best
// first (the merit is the line's number), or a word, a separator (one of
// ";,", tab and space) and a decimal number, highest best (the merit is the
// number, negated). Lines end at CR, LF or CR LF; blank lines and lines
// starting with '#' are skipped, and so are words that are not letters
// only; letters beyond A to Z are spelled in A to Z by the rule, as the
// list's are, and the word is given so. On bad_line and out_of_range, line
// is the number of the line at fault, and no word after it was given.
RankResult read_rank_file(std::FILE* input, long& line, const RankWord& word,
                          LetterRule rule = LetterRule::a_z);

}  // namespace wordkiln
