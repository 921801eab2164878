// Wordsift: lists the words of a dictionary file, one per line.
#include <cstdio>
#include <string>

#include "cli/cli.h"
#include "lister.h"

namespace {

// Each header and undecodable record on standard output, where the listing
// puts it; flushed at once when the listing shares the stream.
void show(void* context, wordsift::Note note, int length) {
  if (note == wordsift::Note::header) {
    char header[32];
    std::snprintf(header, sizeof header, "== Words of length %d ==\n", length);
    cli::output(header);
  } else {
    cli::output("(invalid word data)\n");
  }
  if (*static_cast<const bool*>(context)) cli::flush_output();
}

// The whole run but its closing "Done.": 0 once the listing is complete.
int list(int argc, char** argv) {
  if (argc < 3) {
    cli::output(("Wordsift by Marrowfen.\nUsage: " + std::string(argv[0] ? argv[0] : "Wordsift") +
                 " input.dct output.txt")
                    .c_str());
    return 1;
  }
  const char* input_path = argv[1];
  const char* output_path = argv[2];
  // Before anything is opened: opening a FIFO would wait.
  if (cli::refuse_same_file(cli::identify_path(input_path), cli::identify_path(output_path), output_path))
    return 1;
  std::FILE* input = cli::open_file(input_path, "rb");
  if (!input) {
    cli::report("Could not open %s\n", input_path);
    return 1;
  }
  // The output's path against what was opened, before it truncates
  // anything: /proc/self/fd/3 now names the input.
  const cli::FileIdentity named_output = cli::identify_path(output_path);
  if (cli::refuse_same_file(cli::identify_stream(input), named_output, output_path) ||
      cli::refuse_own_stream(named_output, output_path)) {
    std::fclose(input);
    return 1;
  }
  // Text mode: the listing takes the host's line ends.
  std::FILE* output = cli::open_file(output_path, "w");
  if (!output) {
    cli::report("Could not open %s\n", output_path);
    std::fclose(input);
    return 1;
  }
  const std::optional<dictformat::CountTable> counts = wordsift::read_counts(input);
  if (!counts) {
    cli::report("Failed to read word counts\n");
    std::fclose(output);
    std::fclose(input);
    return 1;
  }
  // A pipe or a terminal that standard output goes to as well
  // (Wordsift x.dct /dev/stdout | less): each header before its words.
  bool in_step = cli::same_identity(cli::identify_stream(output), cli::identify_stream(stdout));
  const wordsift::Notes notes{show, &in_step, in_step};
  const wordsift::Listing listing = wordsift::list_words(input, output, *counts, notes);
  switch (listing.result) {
    case wordsift::ListResult::done:
      break;
    case wordsift::ListResult::no_words:
      cli::report("Failed to seek to word data\n");
      break;
    case wordsift::ListResult::cut_short:
      cli::report("Failed to read word data\n");
      break;
    case wordsift::ListResult::write_failed:
      cli::report_system_error("Error writing output file", listing.error);
      break;
  }
  std::fclose(input);
  if (const int error = cli::close_output(output); error != 0) {
    if (listing.result != wordsift::ListResult::write_failed)
      cli::report_system_error("Error writing output file", error);
    return 1;
  }
  return listing.result == wordsift::ListResult::done ? 0 : 1;
}

int run(int argc, char** argv) {
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  const int status = cli::check_standard_output(list(argc, argv));
  // Only once the listing is safely closed and every line on standard
  // output has arrived.
  if (status == 0) cli::report("Done.");
  return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
