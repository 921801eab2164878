// Wildcard matching that goes back only to the last star: each word is
// tried in at most its length times the pattern's steps, and a pattern
// longer than any word is turned down by its letters alone.
#include "pattern.h"

#include <utility>

#include "dictformat/dictformat.h"

namespace wordsift {

bool Patterns::add(std::string_view pattern) {
  if (pattern.empty()) return false;
  Pattern compiled{{}, 0, false};
  for (const char c : pattern) {
    if (c == '*') {
      if (!compiled.text.empty() && compiled.text.back() == '*') continue;
      compiled.starred = true;
    } else if (c == '?') {
      ++compiled.letters;
    } else if (const int code = dictformat::letter_code(c); code >= 0) {
      ++compiled.letters;
      compiled.text += static_cast<char>('A' + code);
      continue;
    } else {
      return false;
    }
    compiled.text += c;
  }
  patterns_.push_back(std::move(compiled));
  return true;
}

bool Patterns::match(std::string_view word) const {
  for (const Pattern& pattern : patterns_) {
    if (pattern.starred ? word.size() < pattern.letters : word.size() != pattern.letters) continue;
    if (matches(pattern.text, word)) return true;
  }
  return false;
}

bool matches(std::string_view pattern, std::string_view word) {
  std::size_t p = 0;
  std::size_t w = 0;
  // After the last star met: where the pattern goes on, and the letter its
  // run of letters ends before, one more at each mismatch.
  std::size_t after_star = std::string_view::npos;
  std::size_t run_end = 0;
  while (w < word.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == word[w])) {
      ++p, ++w;
    } else if (p < pattern.size() && pattern[p] == '*') {
      after_star = ++p;
      run_end = w;
    } else if (after_star != std::string_view::npos) {
      p = after_star;
      w = ++run_end;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace wordsift
