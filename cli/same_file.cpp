// Refusals of an output that is the input or one of the program's own message streams.
#include "cli/cli.h"

namespace cli {

bool same_identity(const FileIdentity& first, const FileIdentity& second) {
  return first.known && second.known && first.device == second.device && first.index == second.index;
}

bool refuse_same_file(const FileIdentity& input, const FileIdentity& output, const char* output_path) {
  if (!same_identity(input, output)) return false;
  report("Input and output are the same file: %s\n", output_path);
  return true;
}

const char* own_stream(const FileIdentity& output) {
  if (!output.regular) return nullptr;
  if (same_identity(output, identify_stream(stdout))) return "standard output";
  if (same_identity(output, identify_stream(stderr))) return "standard error";
  return nullptr;
}

bool refuse_own_stream(const FileIdentity& output, const char* output_path) {
  const char* stream = own_stream(output);
  if (!stream) return false;
  report("Output is the same file as %s: %s\n", stream, output_path);
  return true;
}

}  // namespace cli
