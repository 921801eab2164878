// Wordsift: lists the words of a dictionary file, one per line.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/summary.h"
#include "input_kind.h"
#include "lister.h"
#include "pattern.h"
#include "word_set.h"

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

enum Option { FORCE, HELP, VERSION, SUMMARY, MATCH, NOT_IN };
constexpr cli::KnownOption OPTIONS[] = {{"force", false},  {"help", false}, {"version", false},
                                        {"summary", true}, {"match", true}, {"not-in", true}};

void report_usage(const char* name) {
  cli::report("Usage: %s [--force] [--help] [--version] [--] input.dct output.txt\n", name);
}

void print_help(const char* name) {
  const std::string text = std::string("Usage: ") + name +
                           " [OPTION]... input.dct output.txt\n"
                           "Lists the words of a dictionary file of the DOS game SCRABBLE.EXE as text,\n"
                           "one word a line, by length, then first letter. With - as output.txt, the\n"
                           "listing goes to standard output, each header line before its words.\n"
                           "\n"
                           "  --match PATTERN   list only the words that match PATTERN: ? is one letter,\n"
                           "                    * any run of letters (none too), and any other letter\n"
                           "                    itself, in either case (QI, q?, *ING); any number of\n"
                           "                    them, a word listed when it matches one\n"
                           "  --not-in FILE     list only the words that FILE lacks, a word list or a\n"
                           "                    dictionary; any number of them\n"
                           "                    With either, only the lengths listed have their header\n"
                           "                    line, and \"Words listed: N\" ends standard output.\n"
                           "  --force           write the listing over output.txt even when it is not a\n"
                           "                    text file (without it, a dictionary or a program there is\n"
                           "                    left as it is: the two names may be swapped), and list\n"
                           "                    input.dct even when it is a text file or a program\n"
                           "  --summary FILE    write what the run did to FILE as JSON lines, for scripts:\n"
                           "                    each error by name, and the words listed\n"
                           "  --help            show this help and end\n"
                           "  --version         show the program's version and end\n"
                           "  --                end the options: every argument after it is a path,\n"
                           "                    whatever it starts with\n";
  cli::output(text.c_str());
}

// What the run did, for its summary: a line for each error, beside its
// message, and the counts of the end line.
struct Record {
  cli::Summary summary;
  unsigned long long words = 0;
  unsigned long long invalid = 0;
  const char* listing = "none";  // "partial" once the listing is started, "whole" once it is complete

  // The run line: in the run, where storage that runs short is said.
  void start() { summary.line("run").text("program", "Wordsift").text("version", DCT_VERSION); }
  cli::Summary& error(std::string_view id) { return summary.line("error").text("error", id); }
};

// The listing named "-" is standard output, on every host.
bool is_standard_output(const char* path) { return std::strcmp(path, "-") == 0; }

// What --match and --not-in leave in the listing: the words that match a
// pattern, when there are any, and that no --not-in file holds.
struct Sieve {
  wordsift::Patterns patterns;
  std::vector<const char*> not_in_paths;
  wordsift::WordSet not_in;
  const char* bad_pattern = nullptr;  // the first pattern refused

  bool active() const { return !patterns.empty() || !not_in_paths.empty(); }

  static bool keep(const void* context, std::string_view word) {
    const Sieve& sieve = *static_cast<const Sieve*>(context);
    return (sieve.patterns.empty() || sieve.patterns.match(word)) &&
           (sieve.not_in_paths.empty() || !sieve.not_in.contains(word));
  }

  wordsift::Filter filter() const { return active() ? wordsift::Filter{keep, this} : wordsift::Filter{}; }
};

bool refuse_pattern(const Sieve& sieve, const char* name, Record& record) {
  if (!sieve.bad_pattern) return false;
  cli::report("%s: --match %s: a pattern holds only letters, ? and *\n", name,
              cli::shown_bytes(sieve.bad_pattern).c_str());
  record.error("pattern").text("pattern", sieve.bad_pattern);
  return true;
}

// Each --not-in file, read whole before the listing is touched: its
// layout tells a dictionary, and it may be the listing's own old file.
bool read_not_in(Sieve& sieve, Record& record) {
  for (const char* path : sieve.not_in_paths) {
    std::FILE* file = cli::open_file(path, "rb");
    if (!file) {
      const int error = errno;
      cli::report("Could not open %s\n", path);
      record.error("open_not_in").text("path", path).text("reason", std::strerror(error));
      return false;
    }
    std::string bytes;
    // A regular file's size: read into its place at once.
    if (cli::identify_stream(file).regular && cli::seek(file, 0, SEEK_END)) {
      const long long size = cli::tell(file);
      if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
      cli::seek(file, 0, SEEK_SET);
    }
    std::clearerr(file);
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    const int error = errno;
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
      cli::report("Error reading %s: %s\n", path, std::strerror(error));
      record.error("read_not_in").text("path", path).text("reason", std::strerror(error));
      return false;
    }
    const wordsift::WordFile kind = wordsift::word_file_kind(bytes);
    if (kind == wordsift::WordFile::neither) {
      cli::report(
          "%s is neither a word list nor a whole dictionary (one cut short or damaged, or a list in "
          "UTF-16?), so nothing was listed. Give --not-in a plain word list or a dictionary as Wordkiln made "
          "it.\n",
          cli::shown_bytes(path).c_str());
      record.error("not_a_word_list").text("path", path);
      return false;
    }
    const std::size_t words = sieve.not_in.add(bytes, kind);
    record.summary.line("not_in")
        .text("path", path)
        .text("form", kind == wordsift::WordFile::dictionary ? "dictionary" : "list")
        .count("words", words);
  }
  return true;
}

void report_words_listed(unsigned long long words) {
  char line[48];
  std::snprintf(line, sizeof line, "Words listed: %llu\n", words);
  cli::output(line);
}

// How a run ends: its status, and whether it listed a dictionary (only then
// does "Done." follow a status of 0).
struct Ending {
  int status;
  bool listed = false;
};

bool refuse_same_file(const cli::FileIdentity& input, const cli::FileIdentity& output,
                      const char* output_path, Record& record) {
  if (!cli::refuse_same_file(input, output, output_path)) return false;
  record.error("same_file").text("path", output_path).text("other", "input");
  return true;
}

bool refuse_own_stream(const cli::FileIdentity& output, const char* output_path, Record& record) {
  // "-" is standard output, wherever it was sent.
  if (is_standard_output(output_path)) return false;
  const char* stream = cli::own_stream(output);
  if (!stream) return false;
  cli::refuse_own_stream(output, output_path);
  record.error("same_file").text("path", output_path).text("other", stream);
  return true;
}

bool refuse_binary_output(const cli::Output& output, const char* output_path, Record& record) {
  if (output.may_write_over(cli::looks_like_text)) return false;
  cli::report(
      "%s is not a text file (a dictionary or a program?), so it is left as it is. The two file names may be "
      "swapped: the dictionary comes first. --force writes the listing over it anyway.\n",
      output_path);
  record.error("not_text").text("path", output_path);
  return true;
}

// A word list or the game given as the dictionary: said before anything
// is written. Only a regular file is looked at, from the descriptor opened
// for it; a pipe is listed as it comes, as its bytes cannot be read twice.
bool refuse_input(std::FILE* input, const char* input_path, Record& record) {
  if (!cli::identify_stream(input).regular || !cli::can_seek(input)) return false;
  char head[wordsift::KIND_BYTES];
  const std::size_t got = std::fread(head, 1, sizeof head, input);
  // The reading starts with its own move to the counts; this one only
  // leaves the stream as it was found.
  std::clearerr(input);
  cli::seek(input, 0, SEEK_SET);
  const wordsift::InputKind kind = wordsift::input_kind({head, got});
  const std::string refusal = wordsift::refusal(kind, input_path);
  if (refusal.empty()) return false;
  cli::report("%s", refusal.c_str());
  record.error("not_a_dictionary")
      .text("path", input_path)
      .text("found", kind == wordsift::InputKind::program ? "program" : "text");
  return true;
}

void report_write_error(int error, Record& record) {
  cli::report("Error writing output file: %s\n", cli::output_error_text(error));
  record.error("write_output").text("reason", cli::output_error_text(error));
}

// The whole run but its closing "Done." and the writing of its summary.
//
// The summary file, when there is one, is opened first, so that every
// failure after the command line goes into it. A text file or a program
// given as the dictionary is refused, and the counts are read, before the
// listing is opened: a dictionary that cannot be read at all (a folder, a
// failing disk) leaves the listing as it was. The listing is opened once,
// never cut there, and refused on what was opened; it is cut only when the
// words are about to be written.
Ending list(int argc, char** argv, Record& record, cli::SummaryFile& summary) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "Wordsift";
  const cli::ParsedArguments parsed = cli::parse_command_line(argc, argv, OPTIONS);
  bool force = false;
  const char* summary_path = nullptr;
  Sieve sieve;
  for (const cli::GivenOption& option : parsed.options) {
    switch (option.known) {
      case HELP:
        if (parsed.result != cli::OptionsResult::ok) break;
        print_help(name);
        return {0};
      case VERSION:
        if (parsed.result != cli::OptionsResult::ok) break;
        cli::output("Wordsift (" DCT_PROJECT_NAME ") " DCT_VERSION "\n");
        return {0};
      case FORCE:
        force = true;
        break;
      case SUMMARY:
        summary_path = option.value.data();
        break;
      case MATCH:
        if (!sieve.patterns.add(option.value) && !sieve.bad_pattern) sieve.bad_pattern = option.value.data();
        break;
      case NOT_IN:
        sieve.not_in_paths.push_back(option.value.data());
        break;
    }
  }
  const char* input_path = !parsed.operands.empty() ? parsed.operands[0] : nullptr;
  const char* output_path = parsed.operands.size() > 1 ? parsed.operands[1] : nullptr;
  if (cli::report_option_problem(parsed, name)) {
    report_usage(name);
    record.error("option").text("option", parsed.problem);
  } else if (parsed.operands.size() < 2) {
    cli::output(("Wordsift by Marrowfen.\nUsage: " + std::string(name) + " input.dct output.txt").c_str());
    record.error("usage");
  }
  // A device's name would open the device: no file would be kept.
  if (summary_path && cli::refuse_device(summary_path, "the summary", force, record.summary)) return {1};
  const cli::RunFile others[] = {{input_path, "input"}, {output_path, "output"}};
  if (summary_path && !summary.open(summary_path, others, force, true)) return {1};
  if (parsed.result != cli::OptionsResult::ok) return {1};
  if (parsed.operands.size() < 2) {
    cli::wait_if_own_console();
    return {1};
  }
  if (refuse_pattern(sieve, name, record)) return {1};
  if (!is_standard_output(output_path) &&
      cli::refuse_device(output_path, "the listing", force, record.summary))
    return {1};
  // Before anything else is opened: opening a FIFO would wait.
  const cli::FileIdentity named_output =
      is_standard_output(output_path) ? cli::identify_stream(stdout) : cli::identify_path(output_path);
  if (refuse_same_file(cli::identify_path(input_path), named_output, output_path, record) ||
      refuse_own_stream(named_output, output_path, record))
    return {1};
  std::FILE* input = cli::open_file(input_path, "rb");
  if (!input) {
    const int error = errno;
    cli::report("Could not open %s\n", input_path);
    record.error("open_input").text("path", input_path).text("reason", std::strerror(error));
    return {1};
  }
  if (summary.refuse_same(cli::identify_stream(input), "input") ||
      (!force && refuse_input(input, input_path, record))) {
    std::fclose(input);
    return {1};
  }
  const std::optional<dictformat::CountTable> counts = wordsift::read_counts(input);
  if (!counts && std::ferror(input)) {
    cli::report("Failed to read word counts\n");
    record.error("read_counts");
    std::fclose(input);
    return {1};
  }
  if (!read_not_in(sieve, record)) {
    std::fclose(input);
    return {1};
  }
  // Text mode: the listing takes the host's line ends.
  cli::Output listing_file;
  if (const int error = is_standard_output(output_path)
                            ? listing_file.open_standard_output()
                            : listing_file.open(output_path, true, cli::TEXT_LOOK);
      error != 0) {
    cli::report("Could not open %s\n", output_path);
    record.error("open_output").text("path", output_path).text("reason", std::strerror(error));
    std::fclose(input);
    return {1};
  }
  // /proc/self/fd/3 names the input.
  if (refuse_same_file(cli::identify_stream(input), listing_file.identity(), output_path, record) ||
      refuse_own_stream(listing_file.identity(), output_path, record) ||
      summary.refuse_same(listing_file.identity(), "output") ||
      (!force && refuse_binary_output(listing_file, output_path, record))) {
    std::fclose(input);
    return {1};
  }
  std::FILE* output = listing_file.start();
  if (!output) {
    report_write_error(errno, record);
    std::fclose(input);
    return {1};
  }
  if (!counts) {
    // A dictionary too short for its counts leaves an empty listing.
    cli::report("Failed to read word counts\n");
    record.error("read_counts");
    std::fclose(input);
    // The empty listing of a dictionary too short for its counts is put in place.
    if (int error = listing_file.close(); error != 0 || (error = listing_file.commit()) != 0)
      report_write_error(error, record);
    return {1};
  }
  // A pipe or a terminal that standard output goes to as well
  // (Wordsift x.dct /dev/stdout | less): each header before its words.
  bool in_step =
      output == stdout || cli::same_identity(cli::identify_stream(output), cli::identify_stream(stdout));
  const wordsift::Notes notes{show, &in_step, in_step};
  record.listing = "partial";
  const wordsift::Listing listing = wordsift::list_words(input, output, *counts, notes, sieve.filter());
  record.words = listing.words;
  record.invalid = listing.invalid;
  switch (listing.result) {
    case wordsift::ListResult::done:
      break;
    case wordsift::ListResult::no_words:
      cli::report("Failed to seek to word data\n");
      record.error("seek_words");
      break;
    case wordsift::ListResult::cut_short:
      cli::report("Failed to read word data\n");
      record.error("read_words");
      break;
    case wordsift::ListResult::write_failed:
      report_write_error(listing.error, record);
      break;
  }
  std::fclose(input);
  if (const int error = listing_file.close(); error != 0) {
    if (listing.result != wordsift::ListResult::write_failed) report_write_error(error, record);
    return {1};
  }
  // The listing, whole or cut short with the dictionary, replaces the named file only now.
  if (const int error = listing_file.commit(); error != 0) {
    report_write_error(error, record);
    return {1};
  }
  if (sieve.active()) report_words_listed(listing.words);
  if (listing.result != wordsift::ListResult::done) return {1, true};
  record.listing = "whole";
  return {0, true};
}

int run(int argc, char** argv) {
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  if (!cli::keep_storage_for_the_end()) {
    cli::report("Out of memory\n");
    return 1;
  }
  Record record;
  cli::SummaryFile summary;
  Ending ending{1};
  try {
    record.start();
    ending = list(argc, argv, record, summary);
  } catch (const std::bad_alloc&) {
    cli::report("Out of memory\n");
    ending = {1};
    try {
      record.error("out_of_memory");
    } catch (const std::bad_alloc&) {
    }
  }
  int status = cli::check_standard_output(ending.status);
  try {
    if (const int error = cli::standard_output_error(); error != 0)
      record.error("write_standard_output").text("reason", std::strerror(error));
    if (summary.is_open()) {
      record.summary.line("end")
          .number("status", status)
          .count("words", record.words)
          .count("invalid", record.invalid)
          .text("listing", record.listing);
      if (!summary.write(record.summary)) status = 1;
    }
  } catch (const std::bad_alloc&) {
    cli::report("Out of memory\n");
    status = 1;
  }
  // Only once the listing is safely closed and every line on standard
  // output has arrived.
  if (status == 0 && ending.listed) cli::report("Done.");
  return status;
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return run(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return run(argc, argv); }
#endif
