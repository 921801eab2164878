// Diagnostics go to standard error, the program's own lines to standard output.
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "cli/cli.h"
#include "host.h"

namespace cli {

namespace {

// The first failure of a write to standard output, 0 while there is none.
int output_error = 0;

}  // namespace

namespace {

// Enough for an exception and the messages after it.
constexpr std::size_t KEPT_STORAGE = 256 * 1024;
void* kept_storage = nullptr;

void give_back_kept_storage() {
  std::free(kept_storage);
  kept_storage = nullptr;
  // The next failure throws std::bad_alloc, which now has room.
  std::set_new_handler(nullptr);
}

}  // namespace

bool keep_storage_for_the_end() {
  kept_storage = std::malloc(KEPT_STORAGE);
  if (!kept_storage) return false;
  std::set_new_handler(give_back_kept_storage);
  return true;
}

void report(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
#if defined(_WIN32)
  // Whole, for the console's wide output.
  std::va_list counting;
  va_copy(counting, args);
  const int size = std::vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  if (size >= 0) {
    std::string text(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<std::size_t>(size));
    write_text(stderr, text.c_str());
  }
#else
  std::vfprintf(stderr, format, args);
#endif
  va_end(args);
}

void report_system_error(const char* what, int error_number) {
  report("%s: %s\n", what, std::strerror(error_number));
}

void output(const char* text) {
  errno = 0;
  if (!write_text(stdout, text) && output_error == 0) output_error = errno != 0 ? errno : EIO;
}

std::string shown_bytes(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string shown;
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      shown += "\\x";
      shown += digits[byte >> 4];
      shown += digits[byte & 0xF];
    } else {
      shown += c;
    }
  }
  return shown;
}

void flush_output() {
  errno = 0;
  if (std::fflush(stdout) != 0 && output_error == 0) output_error = errno != 0 ? errno : EIO;
}

int check_standard_output(int status) {
  errno = 0;
  // A failed write may have dropped its bytes, so a later flush can succeed:
  // the error flag still tells.
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && output_error == 0)
    output_error = errno != 0 ? errno : EIO;
  if (output_error == 0) return status;
  report_system_error("Error writing standard output", output_error);
  return 1;
}

int standard_output_error() { return output_error; }

}  // namespace cli
