// Refusals of an output that is the input or one of the program's own message
// streams, and a look at a file before it is written over.
#include "cli/cli.h"

namespace cli {

std::optional<std::string> leading_bytes(const char* path, std::size_t most) {
  if (!identify_path(path).regular) return std::nullopt;
  std::FILE* file = open_file(path, "rb");
  if (!file) return std::nullopt;
  std::string bytes(most, '\0');
  bytes.resize(std::fread(bytes.data(), 1, most, file));
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return std::nullopt;
  return bytes;
}

bool same_identity(const FileIdentity& first, const FileIdentity& second) {
  return first.known && second.known && first.device == second.device && first.index == second.index;
}

bool refuse_same_file(const FileIdentity& input, const FileIdentity& output, const char* output_path) {
  if (!same_identity(input, output)) return false;
  report("Input and output are the same file: %s\n", output_path);
  return true;
}

bool refuse_own_stream(const FileIdentity& output, const char* output_path) {
  if (!output.regular) return false;
  if (same_identity(output, identify_stream(stdout))) {
    report("Output is the same file as standard output: %s\n", output_path);
    return true;
  }
  if (same_identity(output, identify_stream(stderr))) {
    report("Output is the same file as standard error: %s\n", output_path);
    return true;
  }
  return false;
}

}  // namespace cli
