// The likely reasons behind a fitted run that a player would not expect.
#include "list_advice.h"

#include <string>

#include "cli/cli.h"
#include "word_store.h"

namespace wordkiln {

// Turns the counts of a run and a tally of the list's first bytes into message text; nothing is
// printed or kept here. scan_head fills the tally, separator_of picks a name from it, and
// list_warning weighs it with the counts, going to why_no_words only when no word was written.
// unranked_hint works apart from these, from three flags. An empty string means there is nothing
// to tell.
ListHead scan_head(std::string_view head) {
  head = head.substr(0, HEAD_BYTES);
  ListHead seen;
  seen.program = head.substr(0, 2) == "MZ";
  for (char c : head) {
    seen.tabs += c == '\t';
    seen.commas += c == ',';
    seen.semicolons += c == ';';
  }
  return seen;
}

const char* separator_of(const ListHead& head) {
  // Must come first: with three zeros the >= tests below would answer "tabs".
  if (head.tabs == 0 && head.commas == 0 && head.semicolons == 0) return nullptr;
  // Ties go to tabs, then commas: 3 tabs and 3 commas give "tabs", 2 commas and 5 semicolons give
  // "semicolons".
  if (head.tabs >= head.commas && head.tabs >= head.semicolons) return "tabs";
  return head.commas >= head.semicolons ? "commas" : "semicolons";
}

namespace {

// Built by appending: GCC 12 warns wrongly of overlapping copies in the
// same text joined with +.
std::string why_no_words(const FitCounts& counts, const ListHead& head) {
  std::string why;
  // One separator byte in the head is enough for this answer, which then replaces the counts
  // below.
  if (counts.not_letters != 0)
    if (const char* separator = separator_of(head))
      return why.append("the list separates its words with ")
          .append(separator)
          .append(
              ", but only spaces and line ends separate words, so each word ran into the next. Put each word "
              "on a line of its own and build again.");
  if (counts.not_letters == 0 && counts.too_long == 0)
    return why.append("the list has no word of 2 to 15 letters A to Z.");
  why.append("every word of the list was left out:");
  if (counts.not_letters != 0)
    why.append(" ")
        .append(std::to_string(counts.not_letters))
        .append(counts.spelled
                    ? " not letters only (no apostrophe, hyphen or digit counts)"
                    : " not letters only (only A to Z count: no apostrophe, hyphen, digit or accent)");
  // Joins the two causes only when both are told, as in "3 not letters only (...), 2 longer than
  // 15 letters."
  if (counts.not_letters != 0 && counts.too_long != 0) why.append(",");
  if (counts.too_long != 0)
    why.append(" ").append(std::to_string(counts.too_long)).append(" longer than 15 letters");
  return why.append(".");
}

constexpr const char* PROGRAM = " is a program, not a word list: give Wordkiln a text file of words.\n";

}  // namespace

std::string list_warning(std::string_view list_path, const FitCounts& counts, const ListHead& head) {
  std::string warning = "Warning: ";
  // Tested before the counts, since a program's bytes can hold runs of letters that pass as words.
  if (head.program) return warning.append(cli::shown_bytes(list_path)).append(PROGRAM);
  if (counts.written != 0) return "";
  return warning.append("the dictionary holds no words: ").append(why_no_words(counts, head)).append("\n");
}

std::string unranked_hint(bool any_full_bucket, bool ranked, bool english) {
  if (!any_full_bucket || ranked) return "";
  return "Each full bucket kept the first " + std::to_string(BUCKET_CAPACITY) +
         " words of the list, in its order (of an alphabetical list, the start of the alphabet): " +
         (english ? "--english or --rank FILE keeps"
                  : "--rank FILE, with a list of its words by how common they are, keeps") +
         " the most common words instead.\n";
}

}  // namespace wordkiln
