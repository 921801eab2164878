// Wordkiln: turns a plain word list into the game's packed dictionary file.
#include <cerrno>
#include <cstdio>

#include "cli/cli.h"
#include "dictformat/dictformat.h"
#include "intake.h"
#include "writer.h"

namespace {

using namespace wordkiln;

// Static storage: the tables are large, zero from the start, and only the
// pages that words reach are ever touched.
WordStore intake;

// Both files are open; closes them and gives the exit status.
int finish(std::FILE* output, std::FILE* input, int status) {
  std::fclose(output);
  std::fclose(input);
  return status;
}

bool report_overflow(const WordStore& in) {
  bool any = false;
  for (int length = dictformat::MIN_WORD_LENGTH; length <= dictformat::MAX_WORD_LENGTH; ++length) {
    for (int letter = 0; letter < LETTERS; ++letter) {
      const unsigned long long skipped = skipped_words(in, length, letter);
      if (skipped == 0) continue;
      cli::report("Too many words of length %d starting with %c: %llu skipped (limit %d)\n", length,
                  'A' + letter, skipped, BUCKET_CAPACITY);
      any = true;
    }
  }
  return any;
}

// The whole run; main checks standard output after it.
int run(int argc, char** argv) {
  if (argc != 3) {
    cli::report("Wordkiln by Marrowfen. Usage: %s input.txt output.dct\n", argv[0] ? argv[0] : "Wordkiln");
    return 1;
  }
  const char* input_path = argv[1];
  const char* output_path = argv[2];
  // Before anything is opened: opening a FIFO would wait, and opening the
  // output truncates it.
  const cli::FileIdentity named_output = cli::identify_path(output_path);
  if (cli::refuse_same_file(cli::identify_path(input_path), named_output, output_path) ||
      cli::refuse_own_stream(named_output, output_path))
    return 1;
  std::FILE* output = cli::open_file(output_path, "wb");
  if (!output) {
    cli::report_system_error("Error opening output file", errno);
    return 1;
  }
  // Binary: space, CR and LF all separate words, so this reads the same
  // words as text mode would, and no host may end the list early at a ^Z.
  std::FILE* input = cli::open_file(input_path, "rb");
  if (!input) {
    cli::report_system_error("Error opening input file", errno);
    std::fclose(output);
    return 1;
  }
  // A path such as /proc/self/fd/3 names whatever the program has open
  // there: the input may be the output just opened.
  if (cli::refuse_same_file(cli::identify_stream(input), cli::identify_stream(output), output_path))
    return finish(output, input, 1);

  const unsigned char placeholder[dictformat::COUNTS_OFFSET] = {};
  if (std::fwrite(placeholder, 1, sizeof placeholder, output) != sizeof placeholder) {
    cli::report_system_error("Error writing output file", errno);
    return finish(output, input, 1);
  }

  switch (collect_words(input, intake, default_scanners())) {
    case IntakeResult::ok:
      break;
    case IntakeResult::read_error:
      cli::report_system_error("Error reading input file", errno);
      return finish(output, input, 1);
    case IntakeResult::out_of_memory:
      cli::report("Out of memory\n");
      return finish(output, input, 1);
  }
  const bool overflowed = report_overflow(intake);

  if (write_counts(output, intake.count_table) != 0) {
    cli::report("Failed to write word counts\n");
    return finish(output, input, 1);
  }
  const unsigned char reserved[dictformat::RESERVED_SIZE] = {};
  if (std::fwrite(reserved, 1, sizeof reserved, output) != sizeof reserved) {
    cli::report_system_error("Error writing output file", errno);
    return finish(output, input, 1);
  }
  if (write_words(output, intake.count_table, intake.word_table) != 0) {
    cli::report("Failed to write word data\n");
    return finish(output, input, 1);
  }
  if (const int error = cli::close_output(output); error != 0) {
    cli::report_system_error("Error writing output file", error);
    std::fclose(input);
    return 1;
  }
  std::fclose(input);
  cli::output("Encoding complete!\n");
  // A full bucket left words out: the file is good, but the run is not.
  return overflowed ? 1 : 0;
}

int start(int argc, char** argv) {
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  return cli::check_standard_output(run(argc, argv));
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return start(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif
