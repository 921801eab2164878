// The machine-readable summary of a run (--summary FILE): JSON lines, one
// object a line, for scripts and the page; docs/summary.md lists the kinds.
// Its words are names, never sentences: a message may be reworded freely.
#pragma once

#include <string>
#include <string_view>

namespace cli {

class Summary {
 public:
  // Starts the next line, {"kind":"<kind>", ...}; the fields added after it
  // go on this line.
  Summary& line(std::string_view kind);
  Summary& count(std::string_view name, unsigned long long value);
  Summary& number(std::string_view name, long long value);
  Summary& flag(std::string_view name, bool value);
  // A JSON string: bytes that are not UTF-8 become U+FFFD, control
  // characters are escaped.
  Summary& text(std::string_view name, std::string_view value);
  Summary& null(std::string_view name);

  // Every line, each ended by a line feed.
  std::string lines() const;
  bool empty() const { return text_.empty(); }

 private:
  void name(std::string_view name);
  std::string text_;
};

// value as a JSON string, quotes included.
std::string json_string(std::string_view value);

}  // namespace cli
