// Wordkiln: turns a plain word list into the game's packed dictionary file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/cli.h"
#include "cli/options.h"
#include "dictformat/dictformat.h"
#include "english.h"
#include "fitter.h"
#include "intake.h"
#include "list_advice.h"
#include "writer.h"

namespace {

using namespace wordkiln;

// Static storage: the record areas are large, zero from the start, and only
// the pages that records reach are ever touched.
WordStore store;

bool report_overflow(const WordStore& in) {
  bool any = false;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const unsigned long long skipped = in.skipped[bucket];
    if (skipped == 0) continue;
    cli::report("Too many words of length %d starting with %c: %llu skipped (limit %d)\n",
                dictformat::bucket_length(bucket), 'A' + dictformat::bucket_letter(bucket), skipped,
                BUCKET_CAPACITY);
    any = true;
  }
  return any;
}

void report_unpackable(const WordStore& in, int bucket) {
  const std::string shown = cli::shown_bytes(
      {in.unpackable[bucket], static_cast<std::size_t>(dictformat::bucket_length(bucket))});
  cli::report("Could not pack word %s\n", shown.c_str());
}

// Says what went wrong in writing the records, if anything did.
bool report_words(const WordStore& in, const WordsWritten& written) {
  switch (written.result) {
    case WordsResult::ok:
      return true;
    case WordsResult::seek_failed:
      cli::report("Failed to seek to word data\n");
      break;
    case WordsResult::short_write:
      cli::report("Failed to write word data\n");
      break;
    case WordsResult::unpackable:
      report_unpackable(in, written.bucket);
      break;
    case WordsResult::unpackable_after_short_write:
      report_unpackable(in, written.bucket);
      cli::report("Failed to write word data\n");
      break;
  }
  cli::report("Failed to write word data\n");
  return false;
}

enum Option { FIT, ENGLISH, RANK, DROPPED, FORCE, HELP, VERSION };
constexpr cli::KnownOption OPTIONS[] = {{"fit", false},    {"english", false}, {"rank", true},
                                        {"dropped", true}, {"force", false},   {"help", false},
                                        {"version", false}};

void report_usage(const char* name) {
  cli::report(
      "Usage: %s [--fit] [--english] [--rank FILE]... [--dropped FILE] [--force] [--help] [--version] [--] "
      "input.txt output.dct\n",
      name);
}

void print_help(const char* name) {
  // Built whole: the name may be as long as a path can be.
  const std::string text = "Usage: " + std::string(name) +
                           " [OPTION]... input.txt output.dct\n"
                           "Makes the packed dictionary file of the DOS game SCRABBLE.EXE from a word list.\n"
                           "\n"
                           "  --fit             make the best dictionary the game can hold: leave out the\n"
                           "                    words it cannot hold, keep each word once and each full\n"
                           "                    bucket's best 2000 words, in the order of the list; a\n"
                           "                    repeat of a word a full bucket left out is left out again\n"
                           "  --english         with --fit: the best words are the most common English\n"
                           "                    words (built in, from SCOWL); ranks as a --rank FILE\n"
                           "                    would at its place: use it for a list in English\n"
                           "  --rank FILE       with --fit: the best words are those FILE ranks highest\n"
                           "                    (one word a line, best first; or a word and a number,\n"
                           "                    highest best); each more --rank FILE or --english\n"
                           "                    breaks the ties that the ones before it leave\n"
                           "  --dropped FILE    with --fit: write every word left out to FILE, one a line,\n"
                           "                    by cause: full buckets (bucket by bucket, best first), not\n"
                           "                    letters only, duplicates, longer than 15 letters\n"
                           "  --force           write the dictionary over output.dct even when it is no\n"
                           "                    dictionary (without it, a word list or a program there is\n"
                           "                    left as it is: the two names may be swapped)\n"
                           "  --help            show this help and end\n"
                           "  --version         show the program's version and end\n"
                           "  --                end the options: every argument after it is a path,\n"
                           "                    whatever it starts with\n";
  cli::output(text.c_str());
}

// What the command line asks for.
struct Request {
  const char* input = nullptr;
  const char* output = nullptr;
  bool fit = false;
  std::vector<const char*> ranks;  // in order; nullptr for the common English words
  const char* dropped = nullptr;
  bool force = false;
};

// The options and the paths; nothing, after its message, when the
// run ends with them.
std::optional<Request> read_command_line(int argc, char** argv, int& status) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "Wordkiln";
  const cli::ParsedArguments parsed = cli::parse_command_line(argc, argv, OPTIONS);
  status = 1;
  if (cli::report_option_problem(parsed, name)) {
    report_usage(name);
    return std::nullopt;
  }
  Request request;
  for (const cli::GivenOption& option : parsed.options) {
    switch (option.known) {
      case HELP:
        status = 0;
        print_help(name);
        return std::nullopt;
      case VERSION:
        status = 0;
        cli::output("Wordkiln (" DCT_PROJECT_NAME ") " DCT_VERSION "\n");
        return std::nullopt;
      case FIT:
        request.fit = true;
        break;
      case ENGLISH:
        request.fit = true;
        request.ranks.push_back(nullptr);
        break;
      case RANK:
        request.fit = true;
        request.ranks.push_back(option.value.data());
        break;
      case DROPPED:
        request.fit = true;
        request.dropped = option.value.data();
        break;
      case FORCE:
        request.force = true;
        break;
    }
  }
  if (parsed.operands.size() != 2) {
    cli::report("Wordkiln by Marrowfen. Usage: %s input.txt output.dct\n", name);
    cli::wait_if_own_console();
    return std::nullopt;
  }
  request.input = parsed.operands[0];
  request.output = parsed.operands[1];
  return request;
}

// Reads the rank files, in order; false after its message.
bool read_rank_files(const Request& request, const cli::FileIdentity& input, const cli::FileIdentity& output,
                     Ranking& ranking) {
  for (const char* path : request.ranks) {
    if (!path) {
      add_english(ranking);
      continue;
    }
    const cli::FileIdentity rank = cli::identify_path(path);
    if (cli::same_identity(rank, output)) {
      cli::report("Rank file and output are the same file: %s\n", path);
      return false;
    }
    // A pipe or a terminal read as a rank file would leave nothing of the list.
    if (!rank.regular && cli::same_identity(rank, input)) {
      cli::report("Rank file and input are the same stream: %s\n", path);
      return false;
    }
    std::FILE* file = cli::open_file(path, "rb");
    if (!file) {
      const int error = errno;
      cli::report("Error opening rank file %s: %s\n", path, std::strerror(error));
      return false;
    }
    long line = 0;
    const RankResult result = ranking.add_file(file, line);
    const int error = errno;
    std::fclose(file);
    switch (result) {
      case RankResult::ok:
        break;
      case RankResult::bad_line:
        cli::report("Rank file %s, line %ld: neither a word nor a word and a number\n", path, line);
        return false;
      case RankResult::out_of_range:
        cli::report("Rank file %s, line %ld: the number is too large\n", path, line);
        return false;
      case RankResult::read_error:
        cli::report("Error reading rank file %s: %s\n", path, std::strerror(error));
        return false;
      case RankResult::out_of_memory:
        cli::report("Out of memory\n");
        return false;
    }
  }
  return true;
}

// What a fitting left out and kept, after the file is written, and what
// the list's first bytes and the counts say the player may not expect.
void report_fit(const Request& request, const Fitter& fitter, Ranking& ranking, const ListHead& head) {
  unsigned long long written = 0;
  bool any_full = false;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    written += store.kept[bucket];
    const unsigned long long offered = fitter.offered(bucket);
    if (offered <= BUCKET_CAPACITY) continue;
    any_full = true;
    cli::report("Full bucket of length %d starting with %c: %llu words offered, %d kept, %llu left out\n",
                dictformat::bucket_length(bucket), 'A' + dictformat::bucket_letter(bucket), offered,
                BUCKET_CAPACITY, offered - BUCKET_CAPACITY);
  }
  const LeftOut& out = fitter.left_out();
  cli::report("Words written: %llu\n", written);
  cli::report(
      "Words left out: %llu for full buckets, %llu not letters only, %llu duplicates, %llu longer than 15 "
      "letters\n",
      out.full_bucket, out.not_letters, out.duplicate, out.too_long);
  cli::report("%s", unranked_hint(any_full, !request.ranks.empty()).c_str());
  const auto matches = ranking.matches();
  for (std::size_t i = 0; i < matches.size(); ++i) {
    // The same words for a rank file and the built-in ranking, as a line's start and within it.
    const std::string name = request.ranks[i] ? std::string(request.ranks[i]) : "";
    const std::string line_start = request.ranks[i] ? "Rank file " + name : "The common English words";
    const std::string within = request.ranks[i] ? "rank file " + name : "the common English words";
    cli::report("%s: %llu of its %llu words matched a word of the list\n", line_start.c_str(),
                static_cast<unsigned long long>(matches[i].second),
                static_cast<unsigned long long>(matches[i].first));
    if (matches[i].second == 0) cli::report("Warning: no word of %s is in the list\n", within.c_str());
  }
  cli::report("%s", list_warning(request.input, {written, out.not_letters, out.too_long}, head).c_str());
}

// The list's first bytes, where they can be read twice (not from a pipe),
// and the list back at its start; false after its message.
bool read_head(std::FILE* input, ListHead& head) {
  if (!cli::identify_stream(input).regular || !cli::can_seek(input)) return true;
  char bytes[HEAD_BYTES];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, input);
  if (std::ferror(input) || !cli::seek(input, 0, SEEK_SET)) {
    cli::report_system_error("Error reading input file", errno);
    return false;
  }
  head = scan_head({bytes, got});
  return true;
}

// The file for the words left out must be none of the others: false after its message.
bool refuse_dropped(const Request& request, const cli::FileIdentity& dropped, const cli::FileIdentity& input,
                    const cli::FileIdentity& output) {
  const char* other = cli::same_identity(dropped, input)    ? "input"
                      : cli::same_identity(dropped, output) ? "output"
                                                            : nullptr;
  for (const char* rank : request.ranks)
    if (!other && rank && cli::same_identity(dropped, cli::identify_path(rank))) other = "rank file";
  if (!other) return false;
  cli::report("Dropped-words file and %s are the same file: %s\n", other, request.dropped);
  return true;
}

bool write_dropped(cli::Output& file_to_write, const Dropped& dropped) {
  std::FILE* file = file_to_write.start();
  if (!file) {
    cli::report_system_error("Error writing dropped-words file", errno);
    return false;
  }
  bool written = true;
  cli::clear_write_error();
  for (const auto* group :
       {&dropped.full_bucket, &dropped.not_letters, &dropped.duplicate, &dropped.too_long})
    for (const std::string& word : *group)
      written = written && std::fwrite(word.data(), 1, word.size(), file) == word.size() &&
                std::fputc('\n', file) != EOF;
  const int error = written ? file_to_write.close() : cli::write_error();
  if (error != 0) {
    cli::report_system_error("Error writing dropped-words file", error);
    return false;
  }
  return true;
}

// Every file Wordkiln writes starts with zero bytes up to the total: an
// earlier dictionary, whole or cut short, may be written over; a word list
// or a program may not.
bool looks_like_dictionary(std::string_view head) {
  return head.substr(0, dictformat::TOTAL_OFFSET).find_first_not_of('\0') == std::string_view::npos;
}

bool refuse_foreign_output(const cli::Output& output, const char* output_path) {
  if (output.may_write_over(looks_like_dictionary)) return false;
  cli::report(
      "%s is not a dictionary (a word list or a program?), so it is left as it is. The two file names may be "
      "swapped: the word list comes first. --force writes the dictionary over it anyway.\n",
      output_path);
  return true;
}

bool refuse_binary_dropped(const cli::Output& dropped, const char* dropped_path) {
  if (dropped.may_write_over(cli::looks_like_text)) return false;
  cli::report(
      "%s is not a text file (a dictionary or a program?), so it is left as it is. --force writes the words "
      "left out over it anyway.\n",
      dropped_path);
  return true;
}

// The whole run; main checks standard output after it.
//
// The order keeps every file whole whatever fails: names are compared
// first, before anything is opened (a FIFO would wait); the rank files and
// then the whole list are read into memory; each output is opened once,
// created if missing but never cut, and refused on what was opened (the
// input again, a message stream, a file of the wrong kind); only once the
// list is read are they cut and written, the dictionary first. A run that
// ends before that, out of memory included, removes the outputs it created
// and leaves the others as they were.
int run(int argc, char** argv) {
  int status = 1;
  const auto request = read_command_line(argc, argv, status);
  if (!request) return status;
  const char* input_path = request->input;
  const char* output_path = request->output;
  const cli::FileIdentity named_output = cli::identify_path(output_path);
  const cli::FileIdentity named_input = cli::identify_path(input_path);
  if (cli::refuse_same_file(named_input, named_output, output_path) ||
      cli::refuse_own_stream(named_output, output_path))
    return 1;
  if (request->dropped) {
    const cli::FileIdentity named_dropped = cli::identify_path(request->dropped);
    if (refuse_dropped(*request, named_dropped, named_input, named_output) ||
        cli::refuse_own_stream(named_dropped, request->dropped))
      return 1;
  }
  // Rank files are read whole before any output is touched: a bad one ends the run first.
  static Ranking ranking;
  if (request->fit && !read_rank_files(*request, named_input, named_output, ranking)) return 1;
  // Binary: space, CR and LF all separate words, so this reads the same
  // words as text mode would, and no host may end the list early at a ^Z.
  std::FILE* input = cli::open_file(input_path, "rb");
  if (!input) {
    cli::report_system_error("Error opening input file", errno);
    return 1;
  }
  const cli::FileIdentity opened_input = cli::identify_stream(input);
  cli::Output output;
  if (const int error = output.open(output_path, false, dictformat::TOTAL_OFFSET); error != 0) {
    cli::report_system_error("Error opening output file", error);
    std::fclose(input);
    return 1;
  }
  // A path such as /proc/self/fd/3 names whatever the program has open
  // there: the output may be the input just opened.
  if (cli::refuse_same_file(opened_input, output.identity(), output_path) ||
      cli::refuse_own_stream(output.identity(), output_path) ||
      (!request->force && refuse_foreign_output(output, output_path))) {
    std::fclose(input);
    return 1;
  }
  cli::Output dropped_output;
  if (request->dropped) {
    if (const int error = dropped_output.open(request->dropped, true, cli::TEXT_LOOK); error != 0) {
      cli::report_system_error("Error opening dropped-words file", error);
      std::fclose(input);
      return 1;
    }
    if (refuse_dropped(*request, dropped_output.identity(), opened_input, output.identity()) ||
        cli::refuse_own_stream(dropped_output.identity(), request->dropped) ||
        (!request->force && refuse_binary_dropped(dropped_output, request->dropped))) {
      std::fclose(input);
      return 1;
    }
  }

  ListHead head;
  if (request->fit && !read_head(input, head)) {
    std::fclose(input);
    return 1;
  }
  // Only a fitting needs one; it takes storage of its own.
  static std::optional<Fitter> fitter;
  if (request->fit) fitter.emplace(store, ranking);
  if (request->dropped) fitter->keep_dropped();
  const IntakeResult intake = request->fit ? collect_to_fit(input, *fitter) : collect_words(input, store);
  const int read_error = errno;
  std::fclose(input);
  switch (intake) {
    case IntakeResult::ok:
      break;
    case IntakeResult::read_error:
      cli::report_system_error("Error reading input file", read_error);
      return 1;
    case IntakeResult::out_of_memory:
      cli::report("Out of memory\n");
      return 1;
  }
  const bool overflowed = !request->fit && report_overflow(store);

  std::FILE* dictionary = output.start();
  const unsigned char placeholder[dictformat::COUNTS_OFFSET] = {};
  cli::clear_write_error();
  if (!dictionary || std::fwrite(placeholder, 1, sizeof placeholder, dictionary) != sizeof placeholder) {
    cli::report_system_error("Error writing output file", dictionary ? cli::write_error() : errno);
    return 1;
  }
  if (write_counts(dictionary, count_table_of(store)) != 0) {
    cli::report("Failed to write word counts\n");
    return 1;
  }
  const unsigned char reserved[dictformat::RESERVED_SIZE] = {};
  cli::clear_write_error();
  if (std::fwrite(reserved, 1, sizeof reserved, dictionary) != sizeof reserved) {
    cli::report_system_error("Error writing output file", cli::write_error());
    return 1;
  }
  if (!report_words(store, write_words(dictionary, store))) return 1;
  if (const int error = output.close(); error != 0) {
    cli::report_system_error("Error writing output file", error);
    return 1;
  }
  if (request->fit) report_fit(*request, *fitter, ranking, head);
  if (request->dropped && !write_dropped(dropped_output, fitter->dropped())) return 1;
  cli::output("Encoding complete!\n");
  // A full bucket left words out: the file is good, but the run is not.
  return overflowed ? 1 : 0;
}

int start(int argc, char** argv) {
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  int status = 1;
  // The fitting's containers and the rank files' words may want more than
  // there is; every output is as it was by the time this is caught.
  try {
    status = run(argc, argv);
  } catch (const std::bad_alloc&) {
    cli::report("Out of memory\n");
    status = 1;
  }
  return cli::check_standard_output(status);
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return start(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif
