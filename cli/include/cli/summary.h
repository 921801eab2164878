// The machine-readable summary of a run (--summary FILE): JSON lines, one
// object a line, for scripts and the page; docs/summary.md lists the kinds.
// Its words are names, never sentences: a message may be reworded freely.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"

namespace cli {

class Summary {
 public:
  Summary();
  ~Summary();
  // Opens the file the summary goes to, once, after the checks of a text
  // output (cli::open_text_output); false after the message. Its lines end
  // in a line feed alone on every host.
  bool open(const char* path, bool force, const std::vector<OtherFile>& others);
  bool wanted() const { return path_ != nullptr; }
  // The file it goes to, once opened, to be put in place with the run's other outputs.
  Output* file() const { return path_ ? output_.get() : nullptr; }

  // "what: reason" on standard error, as report_system_error says it, and its error line.
  void system_error(const char* what, std::string_view id, int error_number);

  // Writes the lines into the file opened for them, after the first line,
  // {"kind":"run","program":...,"version":...}, once the program has added
  // its end line; file() then puts it in place. Gives status, or 1 after
  // "Error writing summary file: ..."; without a file, status.
  int write(int status, std::string_view program, std::string_view version);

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
  // An error line, {"kind":"error","error":"<id>", ...}, and a warning line.
  Summary& error(std::string_view id) { return line("error").text("error", id); }
  Summary& warning(std::string_view id) { return line("warning").text("warning", id); }

  // Every line, each ended by a line feed.
  std::string lines() const;

 private:
  void name(std::string_view name);
  std::string text_;
  const char* path_ = nullptr;
  std::unique_ptr<Output> output_;
};

// value as a JSON string, quotes included.
std::string json_string(std::string_view value);

}  // namespace cli
