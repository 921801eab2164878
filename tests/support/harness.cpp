// Process runner for the end-to-end tests (POSIX: the tests run on the build host).
#include "harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace harness {
namespace {

// Runs a program under test in a temporary directory and collects what it did. TempDir owns the
// directory; its run() forks, sets up descriptors, limits and identity in the child, then feeds
// input and gathers output in the parent until both output pipes close. Environment variables can
// replace the program paths, put a launcher in front or declare a Windows host, and an empty
// variable counts as unset. The remaining functions adapt expected text and names to that host and
// compare file bytes.
std::string env_or(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value && *value ? value : fallback;
}

std::string program_path(Program program) {
  switch (program) {
    case Program::wordkiln:
      return env_or("DCT_WORDKILN", DCT_WORDKILN_PATH);
    case Program::wordsift:
      return env_or("DCT_WORDSIFT", DCT_WORDSIFT_PATH);
    case Program::wordhook:
      return env_or("DCT_WORDHOOK", DCT_WORDHOOK_PATH);
  }
  return {};
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dcttest-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so pattern holds the real path
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The overload with an error code does not throw on a failed removal, which matters in a
  // destructor.
  std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file(name));
}

std::optional<std::string> TempDir::read(const std::string& name) const {
  std::error_code error;
  // Anything but a regular file gives nullopt, so a FIFO left in the directory is not opened,
  // which could block.
  if (!std::filesystem::is_regular_file(file(name), error)) return std::nullopt;
  return slurp(file(name));
}

std::vector<std::string> TempDir::names() const {
  std::vector<std::string> result;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    result.push_back(entry.path().filename().string());
  // Directory iteration has no specified order.
  std::sort(result.begin(), result.end());
  return result;
}

RunResult TempDir::run(Program program, const std::vector<std::string>& args,
                       const RunOptions& options) const {
  std::vector<std::string> argv_strings;
  const std::string launcher = env_or("DCT_LAUNCHER", "");
  if (!launcher.empty()) argv_strings.push_back(launcher);
  argv_strings.push_back(launcher.empty() ? invoked_name(program) : program_path(program));
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into argv_strings, which must not change from here until exec.
  for (std::string& arg : argv_strings) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const std::string exe = launcher.empty() ? program_path(program) : launcher;

  // Pipes, not files: a file-size limit on the program must not cut its messages.
  int out_pipe[2];
  int err_pipe[2];
  int in_pipe[2] = {-1, -1};
  if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0 || (options.input && pipe(in_pipe) != 0))
    throw std::runtime_error("pipe failed");
  // A program that ends before it reads all its input must not end the test.
  if (options.input) signal(SIGPIPE, SIG_IGN);
  // mkdtemp makes the directory for its owner alone; without this the unprivileged user could not
  // create files in it.
  if (options.unprivileged && geteuid() == 0) chmod(path_.c_str(), 0777);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // _exit, not exit, so the child does not flush the test's copied stdio buffers. 126 means that
    // the setup failed, 127 that exec did.
    if (chdir(path_.c_str()) != 0) _exit(126);
    const int in = options.input ? in_pipe[0] : open("/dev/null", O_RDONLY);
    const auto sink = [](const std::string& file, int pipe_end) {
      // Opened after chdir, so a relative name lies in the temporary directory.
      return file.empty() ? pipe_end : open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    };
    const int out = sink(options.output_file, out_pipe[1]);
    const int err = sink(options.error_file, err_pipe[1]);
    if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    // Descriptor numbers are part of what some tests check.
    for (int descriptor = 3; descriptor < 1024; ++descriptor) close(descriptor);
    for (int descriptor : options.closed) close(descriptor);
    // An ignored signal stays ignored across exec, so the parent's SIG_IGN has to be undone.
    signal(SIGPIPE, SIG_DFL);
    if (options.time_limit > 0) alarm(options.time_limit);
    if (options.file_size_limit >= 0) {
      // As a shell leaves it: the programs must see to the signal themselves.
      signal(SIGXFSZ, SIG_DFL);
      rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                   static_cast<rlim_t>(options.file_size_limit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.address_space_limit >= 0) {
      rlimit limit{static_cast<rlim_t>(options.address_space_limit),
                   static_cast<rlim_t>(options.address_space_limit)};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    // putenv keeps the pointer instead of copying, which is fine as options lives until exec.
    for (const std::string& assignment : options.extra_env) putenv(const_cast<char*>(assignment.c_str()));
    // The group goes first: after setuid the process may no longer change it.
    if (options.unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    if (launcher.empty()) {
      execv(exe.c_str(), argv.data());
    } else {
      execvp(exe.c_str(), argv.data());
    }
    _exit(127);
  }
  // The parent must give up its write ends, or the reads below would never see end of file.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (options.input) {
    close(in_pipe[0]);
    // Never blocked on a full pipe while the program waits for its output to be read.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
  }
  RunResult result;
  // Standard output, standard error, and standard input while there is some left to write.
  pollfd fds[3] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}, {in_pipe[1], POLLOUT, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  std::size_t written = 0;
  // Nothing to write: closing at once gives the program end of file.
  if (options.input && options.input->empty()) {
    close(in_pipe[1]);
    fds[2].fd = -1;
  }
  int open_count = 2;
  char buffer[65536];
  // Only the two outputs keep the loop going; input that the program never reads does not.
  while (open_count > 0) {
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("poll failed");
    }
    for (int i = 0; i < 2; ++i) {
      // Any event leads to a read, a hang-up too: bytes still in the pipe come first, and only
      // then the 0 that closes it.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_count;
      }
    }
    if (fds[2].fd >= 0 && fds[2].revents != 0) {
      const ssize_t put =
          ::write(fds[2].fd, options.input->data() + written, options.input->size() - written);
      if (put > 0) written += static_cast<std::size_t>(put);
      // EAGAIN only means that the pipe is full, so the rest waits for the next poll. Another
      // error, such as EPIPE when the program has gone, ends the input without failing the run.
      if ((put < 0 && errno != EINTR && errno != EAGAIN) || written == options.input->size()) {
        close(fds[2].fd);
        fds[2].fd = -1;
      }
    }
  }
  if (fds[2].fd >= 0) close(fds[2].fd);
  int wait_status = 0;
  while (waitpid(pid, &wait_status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  // Just one of the two is set: a killed program has a signal and no exit status.
  if (WIFEXITED(wait_status)) result.status = WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) result.signal = WTERMSIG(wait_status);
  return result;
}

bool windows_host() { return env_or("DCT_HOST", "") == "windows"; }

bool launched() { return !env_or("DCT_LAUNCHER", "").empty(); }

std::string host_text(const std::string& text) {
  if (!windows_host()) return text;
  std::string result;
  for (char c : text) {
    // Each newline gains a CR, so the text passed in must not already hold CR LF.
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

std::string invoked_name(Program program) {
  const char* base = program == Program::wordkiln   ? "Wordkiln"
                     : program == Program::wordsift ? "Wordsift"
                                                    : "wordhook";
  // A launcher such as qemu-user hands the program the path it was given.
  if (!windows_host()) return launched() ? program_path(program) : base;
  // Wine hands a Windows program its Unix path as a path on drive Z:.
  std::string path = program_path(program);
  if (path.empty() || path[0] != '/') return path;
  // For example, /opt/wordsift becomes Z:\opt\wordsift.
  std::replace(path.begin(), path.end(), '/', '\\');
  return "Z:" + path;
}

::testing::AssertionResult same_bytes(const std::optional<std::string>& actual, const std::string& expected) {
  if (!actual) return ::testing::AssertionFailure() << "the file does not exist";
  if (*actual == expected) return ::testing::AssertionSuccess();
  // Stops at the first difference or at the end of the shorter one; in the latter case the shorter
  // side shows as (end).
  std::size_t at = 0;
  while (at < actual->size() && at < expected.size() && (*actual)[at] == expected[at]) ++at;
  auto window = [at](const std::string& bytes) {
    std::string shown;
    // Two digits, a space and the terminating null fill it exactly; the unsigned char cast below
    // keeps bytes from 80 up at two digits.
    char hex[4];
    for (std::size_t i = at; i < bytes.size() && i < at + 16; ++i) {
      std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(bytes[i]));
      shown += hex;
    }
    return shown.empty() ? std::string("(end)") : shown;
  };
  return ::testing::AssertionFailure()
         << "sizes " << actual->size() << " and " << expected.size() << ", first difference at offset " << at
         << ": actual " << window(*actual) << "| expected " << window(expected);
}

// GCC defines the macros, while Clang answers through __has_feature. That test is nested because a
// preprocessor without __has_feature could not parse it on the same line.
bool sanitized_build() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return true;
#endif
#endif
  return false;
}

}  // namespace harness
