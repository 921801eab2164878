// Same-file test through std::filesystem, so it holds on every host.
#include <filesystem>
#include <system_error>

#include "cli/cli.h"

namespace cli {

bool same_file(const char* first, const char* second) {
  std::error_code error;
  const bool same = std::filesystem::equivalent(first, second, error);
  return !error && same;
}

bool refuse_same_file(const char* input, const char* output) {
  if (!same_file(input, output)) return false;
  report("Input and output are the same file: %s\n", output);
  return true;
}

}  // namespace cli
