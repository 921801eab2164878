// The patterns of --match: ? for one letter, * for any run of letters, any
// other letter for itself, in either case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wordsift {

class Patterns {
 public:
  // False, adding nothing, for an empty pattern or one with a character
  // that is no ASCII letter, ? or *: no word could match it, and it is most
  // likely a slip (a comma between two patterns, a shell's [A-Z]).
  bool add(std::string_view pattern);

  bool empty() const { return patterns_.empty(); }

  // True when word (2 to 15 capitals) matches one of the patterns.
  bool match(std::string_view word) const;

 private:
  struct Pattern {
    std::string text;     // in capitals, each run of stars one star
    std::size_t letters;  // the letters a word needs at least: all but the stars
    bool starred;         // without a star, exactly that many
  };
  std::vector<Pattern> patterns_;
};

// One pattern against one word, both in capitals.
bool matches(std::string_view pattern, std::string_view word);

}  // namespace wordsift
