// Refusals of an output that is another file of the run or one of the program's own message streams.
#include <cstring>

#include "cli/cli.h"
#include "cli/summary.h"

namespace cli {

// Compares files by identity rather than by the spelling of their paths, and turns down an output
// that would overwrite something the run is using. An unknown identity matches nothing, and the
// missing name tells apart two files not there yet in one folder. The refuse functions return true
// once they have reported the clash and noted it in the summary. The text output check returns
// true for the opposite case, a file that may be written, and it opens the file first because only
// then is its identity known.
bool same_identity(const FileIdentity& first, const FileIdentity& second) {
  return first.known && second.known && first.device == second.device && first.index == second.index &&
         first.missing == second.missing;
}

bool refuse_same_file(const FileIdentity& input, const FileIdentity& output, const char* output_path,
                      Summary* summary) {
  if (!same_identity(input, output)) return false;
  report("Input and output are the same file: %s\n", output_path);
  if (summary) summary->error("same_file").text("path", output_path).text("other", "input");
  return true;
}

const char* own_stream(const FileIdentity& output) {
  // Only a regular file would have its contents mixed or replaced; a terminal or a pipe may well
  // be both the output and a message stream.
  if (!output.regular) return nullptr;
  if (same_identity(output, identify_stream(stdout))) return "standard output";
  if (same_identity(output, identify_stream(stderr))) return "standard error";
  return nullptr;
}

bool refuse_own_stream(const FileIdentity& output, const char* output_path, Summary* summary) {
  const char* stream = own_stream(output);
  if (!stream) return false;
  report("Output is the same file as %s: %s\n", stream, output_path);
  // The summary may be null; then only the message is given.
  if (summary) summary->error("same_file").text("path", output_path).text("other", stream);
  return true;
}

const char* device_name(std::string_view path) {
  static const char* const devices[] = {"CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3",  "COM4",
                                        "COM5", "COM6", "COM7", "COM8", "COM9", "LPT1", "LPT2",  "LPT3",
                                        "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CLOCK$"};
  // The colon counts as a separator too, so "C:nul" leaves "nul".
  const std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // Cut at the first dot, as an extension does not free the name: "out\aux .tar.gz" gives "aux ",
  // then "aux" below, which matches AUX.
  name = name.substr(0, name.find('.'));
  // Windows drops the spaces at the end of a name.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const char* device : devices) {
    const std::string_view d = device;
    if (name.size() != d.size()) continue;
    bool same = true;
    // Only ASCII letters are folded: 'a' is 97, less 32 is 65, 'A'.
    for (std::size_t i = 0; i < d.size() && same; ++i)
      same = (name[i] >= 'a' && name[i] <= 'z' ? name[i] - 32 : name[i]) == d[i];
    if (same) return device;
  }
  return nullptr;
}

bool refuse_device(const char* path, const char* what, bool force, Summary& summary) {
#if defined(_WIN32)
  const char* device = device_name(path);
  if (!device || force) return false;
  report(
      "%s names the Windows device %s, not a file: Windows would send %s there and keep nothing. Choose "
      "another "
      "name, or give --force to write to the device on purpose.\n",
      path, device, what);
  summary.error("device").text("path", path).text("device", device);
  return true;
#else
  static_cast<void>(path);
  static_cast<void>(what);
  static_cast<void>(force);
  static_cast<void>(summary);
  return false;
#endif
}

bool refuse_other_file(const FileIdentity& file, const char* path, const char* what,
                       std::initializer_list<OtherFile> others, Summary& summary) {
  for (const OtherFile& other : others) {
    if (!same_identity(file, other.identity)) continue;
    report("%s and %s are the same file: %s\n", what, other.name, path);
    summary.error("same_file").text("path", path).text("other", other.name);
    return true;
  }
  return false;
}

bool open_text_output(Output& file, const char* path, bool text, const char* what, const char* opening,
                      const char* id, const char* written_as, bool force,
                      std::initializer_list<OtherFile> others, Summary& summary) {
  // Opening a regular file only looks at it and truncates nothing, so each refusal below leaves
  // its contents whole.
  if (const int error = file.open(path, text, TEXT_LOOK); error != 0) {
    report_system_error(opening, error);
    summary.error(id).text("reason", std::strerror(error));
    return false;
  }
  if (refuse_other_file(file.identity(), path, what, others, summary) ||
      refuse_own_stream(file.identity(), path, &summary))
    return false;
  // Force lifts the text check alone; the clashes above are refused even with it. Without force, a
  // regular file with contents that could not be read is refused as well.
  if (force || file.may_write_over(looks_like_text)) return true;
  report(
      "%s is not a text file (a dictionary or a program?), so it is left as it is. --force writes %s over it "
      "anyway.\n",
      path, written_as);
  summary.error("not_text").text("path", path);
  return false;
}

}  // namespace cli
