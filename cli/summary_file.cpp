// The summary file of a run: refused as the run's other outputs are, written at its end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "cli/summary.h"

namespace cli {

namespace {

// Checks the summary's output against the run's other files when it is opened, then writes it in
// two steps. Preparing puts the lines in a new file beside the named one, or keeps them in memory
// for a stream; committing puts that file in place or sends the kept lines. A failure is reported
// where it happens and makes the step return false.
void report_same(const char* what, const char* path) {
  report("Summary file and %s are the same file: %s\n", what, path);
}

}  // namespace

bool SummaryFile::open(const char* path, std::span<const RunFile> others, bool force, bool can_force) {
  path_ = path;
  if (const int error = output_.open(path, false, TEXT_LOOK); error != 0) {
    report_system_error("Error opening summary file", error);
    return false;
  }
  // The others by name once this one is open: a name such as
  // /proc/self/fd/3 then leads to it.
  const auto same = std::find_if(others.begin(), others.end(), [this](const RunFile& other) {
    // An entry without a path is passed over.
    return other.path && same_identity(identify_path(other.path), output_.identity());
  });
  if (same != others.end()) {
    report_same(same->what, path);
    return false;
  }
  if (refuse_own_stream(output_.identity(), path)) return false;
  if (!force && !output_.may_write_over(looks_like_text)) {
    report("%s is not a text file (a dictionary or a program?), so it is left as it is.%s\n", path,
           can_force ? " --force writes the summary over it anyway." : "");
    return false;
  }
  open_ = true;
  return true;
}

// For a file whose identity is learnt after the summary was opened. A match also marks the summary
// as no longer open, so a second call returns false.
bool SummaryFile::refuse_same(const FileIdentity& other, const char* what) {
  if (!open_ || !same_identity(other, output_.identity())) return false;
  open_ = false;
  report_same(what, path_);
  return true;
}

bool SummaryFile::write(const Summary& summary) { return prepare(summary) && commit(); }

bool SummaryFile::prepare(const Summary& summary) {
  if (output_.streamed()) {
    // Bytes sent to a stream cannot be taken back, so nothing is written before commit().
    streamed_ = summary.lines();
    return true;
  }
  // Drops the new file of an earlier prepare(), so that a later summary can take its place.
  output_.discard();
  std::FILE* file = output_.start();
  if (!file) {
    open_ = false;
    report_system_error("Error writing summary file", errno);
    return false;
  }
  const std::string lines = summary.lines();
  cli::clear_write_error();
  const bool written = std::fwrite(lines.data(), 1, lines.size(), file) == lines.size();
  // Closing flushes the buffer, so a full disk may show only here. On failure the new file is
  // removed and the named one stays as it was.
  if (const int error = written ? output_.close() : write_error(); error != 0) {
    open_ = false;
    output_.discard();
    report("Error writing summary file: %s\n", output_error_text(error));
    return false;
  }
  return true;
}

bool SummaryFile::commit() {
  open_ = false;
  int error = 0;
  if (output_.streamed()) {
    std::FILE* file = output_.start();
    cli::clear_write_error();
    if (std::fwrite(streamed_.data(), 1, streamed_.size(), file) != streamed_.size()) error = write_error();
    // Closed even after a failed write, whose error is the one kept.
    if (const int closed = output_.close(); error == 0) error = closed;
  } else {
    error = output_.commit();
  }
  if (error != 0) {
    report("Error writing summary file: %s\n", output_error_text(error));
    return false;
  }
  return true;
}

}  // namespace cli
