// Wordsift: lists the words of a dictionary file, one per line.
#include <cerrno>
#include <cstdio>

#include "cli/cli.h"
#include "lister.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("Wordsift by Marrowfen.\nUsage: %s input.dct output.txt", argv[0] ? argv[0] : "Wordsift");
    return 1;
  }
  const char* input_path = argv[1];
  const char* output_path = argv[2];
  if (cli::refuse_same_file(input_path, output_path)) return 1;
  std::FILE* input = std::fopen(input_path, "rb");
  if (!input) {
    cli::report("Could not open %s\n", input_path);
    return 1;
  }
  // Text mode: the listing takes the host's line ends.
  std::FILE* output = std::fopen(output_path, "w");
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
  const wordsift::ListResult result = wordsift::list_words(input, output, *counts, wordsift::Writes::behind);
  std::fclose(input);
  if (std::fclose(output) != 0) {
    if (result != wordsift::ListResult::write_failed)
      cli::report_system_error("Error writing output file", errno);
    return 1;
  }
  if (result != wordsift::ListResult::done) return 1;
  // Only once the listing is safely closed.
  cli::report("Done.");
  return 0;
}
