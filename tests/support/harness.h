// Runs the built programs as processes in fresh folders and reads what they leave.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace harness {

enum class Program { wordkiln, wordsift, wordhook };

struct RunOptions {
  long file_size_limit = -1;           // RLIMIT_FSIZE in bytes, as ulimit -f without trap '' XFSZ; -1: none
  long address_space_limit = -1;       // RLIMIT_AS in bytes; -1: none
  std::vector<std::string> extra_env;  // NAME=value, added to the environment
  std::optional<std::string> input;    // fed to standard input through a pipe; none: /dev/null
  std::string output_file;             // standard output appended to this file instead of RunResult::out
  std::string error_file;              // standard error appended to this file instead of RunResult::err
  std::vector<int> closed;             // standard descriptors closed when the program starts
  unsigned time_limit = 0;             // seconds before SIGALRM ends the program; 0: none
  // Run as the user nobody when the tests run as root, whom no file mode
  // keeps from reading a file; the folder is then open to all.
  bool unprivileged = false;
};

struct RunResult {
  int status = -1;  // exit status; -1 when the program did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // standard output, byte for byte
  std::string err;  // standard error, byte for byte
};

// A fresh empty folder, removed with everything in it at the end of the scope.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

  void write(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> read(const std::string& name) const;
  // The names in the folder, sorted.
  std::vector<std::string> names() const;

  // Runs the program with this folder as its working directory, standard
  // input from /dev/null, no other descriptor open beyond the standard
  // three, and the arguments as given.
  RunResult run(Program program, const std::vector<std::string>& args, const RunOptions& options = {}) const;

 private:
  std::string path_;
};

// True when the programs under test are Windows builds run through a launcher.
bool windows_host();

// True when the programs under test run through DCT_LAUNCHER (Wine, qemu-user).
bool launched();

// The text as the programs under test write it: with CR LF line ends on Windows.
std::string host_text(const std::string& text);

// The name the programs under test see as the one they were invoked by.
std::string invoked_name(Program program);

// Compares file contents; on a difference, says where the first one is.
::testing::AssertionResult same_bytes(const std::optional<std::string>& actual, const std::string& expected);

// True when this build runs under AddressSanitizer or ThreadSanitizer.
bool sanitized_build();

}  // namespace harness
