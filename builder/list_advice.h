// What a fitted run tells the player beyond its counts: a dictionary that
// holds no words and the likely reason, a program given as the list, and
// what an unranked list's full buckets kept. Decided from plain numbers and
// the list's first bytes, so the fitting may change without touching them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wordkiln {

// Enough of the list to see how it separates its words.
constexpr std::size_t HEAD_BYTES = 4096;

// What the list's first bytes show.
struct ListHead {
  bool program = false;  // starts with MZ, as a DOS or Windows program does
  // Bytes that lists use between words and Wordkiln does not.
  unsigned long long tabs = 0, commas = 0, semicolons = 0;
};

ListHead scan_head(std::string_view head);

// What the fitting counted.
struct FitCounts {
  unsigned long long written = 0;
  unsigned long long not_letters = 0;
  unsigned long long too_long = 0;
  bool spelled = false;  // letters beyond A to Z were spelled in A to Z: an accent is no fault
};

// The separator the list most likely meant ("tabs", "commas",
// "semicolons"), or nothing.
const char* separator_of(const ListHead& head);

// The warning lines for the list, or nothing when the run needs none.
std::string list_warning(std::string_view list_path, const FitCounts& counts, const ListHead& head);

// The line for full buckets that nothing ranked: they kept the list's first
// words. The built-in English ranking is named only for a list in English.
std::string unranked_hint(bool any_full_bucket, bool ranked, bool english);

}  // namespace wordkiln
