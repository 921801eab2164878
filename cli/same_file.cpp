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

}  // namespace cli
