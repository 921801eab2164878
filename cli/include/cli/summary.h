// The machine-readable summary of a run (--summary FILE): JSON lines, one
// object a line, for scripts and the page; docs/summary.md lists the kinds.
// Its words are names, never sentences: a message may be reworded freely.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "cli/cli.h"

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
  // An error line, {"kind":"error","error":"<id>", ...}, and a warning line.
  Summary& error(std::string_view id) { return line("error").text("error", id); }
  Summary& warning(std::string_view id) { return line("warning").text("warning", id); }

  // Every line, each ended by a line feed.
  std::string lines() const;
  bool empty() const { return text_.empty(); }

 private:
  void name(std::string_view name);
  std::string text_;
};

// value as a JSON string, quotes included.
std::string json_string(std::string_view value);

// Another file of the run, and what the messages call it ("input",
// "output", "game file").
struct RunFile {
  const char* path;
  const char* what;
};

// The file --summary names: an output as the others are, opened before
// any of them and checked on what was opened, and written at the end of
// the run, in binary (a line feed alone ends each line, on every host).
class SummaryFile {
 public:
  // Opens path and refuses it, after its message, when it is one of
  // others, the regular file of standard output or standard error, or
  // (unless force) no text file; can_force: the program has --force, and
  // the message says so. An open that fails is "Error opening summary
  // file: REASON". False after any of these: nothing is to be written.
  bool open(const char* path, std::span<const RunFile> others, bool force, bool can_force);

  // The refusal of a file opened after this one, on what was opened: true
  // after its message when it is this file, which is then not written.
  bool refuse_same(const FileIdentity& other, const char* what);

  bool is_open() const { return open_; }
  // Which file it is, once open.
  const FileIdentity& identity() const { return output_.identity(); }

  // Writes the lines into a new file and puts it in the named file's place,
  // the last of the run's outputs; false after "Error writing summary file:
  // REASON", and the named file is then as it was.
  bool write(const Summary& summary);

  // write in two steps, for a run whose other output may go in place only
  // once its summary is written: prepare writes the new file whole (false
  // after the message: nothing is to be put in place then), commit puts it
  // in the named file's place, and needs no storage of its own. A device or
  // a pipe, which has no new file, gets the lines in commit. A second
  // prepare, before commit, takes the place of the first.
  bool prepare(const Summary& summary);
  bool commit();

 private:
  Output output_;
  const char* path_ = nullptr;
  bool open_ = false;
  std::string streamed_;  // the lines for a device or a pipe, until commit
};

}  // namespace cli
