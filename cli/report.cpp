// Diagnostics go to standard error; data never does.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cli/cli.h"

namespace cli {

void report(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

void report_system_error(const char* what, int error_number) {
  std::fprintf(stderr, "%s: %s\n", what, std::strerror(error_number));
}

}  // namespace cli
