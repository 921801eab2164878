// Wordkiln: turns a plain word list into the game's packed dictionary file.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "cli/options.h"
#include "cli/summary.h"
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

// What the run tells: the messages on the standard streams as it goes, and
// the same in the summary's terms, with what the run made for its end.
struct Told : cli::Summary {
  const char* summary_path = nullptr;
  cli::SummaryFile summary_file;
  unsigned long long words = 0;
  const char* dictionary = "none";
  // Put in place together once the run is over, each only if written whole,
  // and only after a run that ends as the dictionary is meant to.
  cli::Output output, dropped_output;
  bool keep = false;

  Told() { line("run").text("program", "Wordkiln").text("version", DCT_VERSION); }
  // "what: reason" on standard error, as report_system_error says it, and its error line.
  void system_error(const char* what, const char* id, int error_number) {
    cli::report_system_error(what, error_number);
    error(id).text("reason", std::strerror(error_number));
  }
};

const char* letter_of(int bucket) {
  static const char letters[] =
      "A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0Q\0R\0S\0T\0U\0V\0W\0X\0Y\0Z";
  return letters + 2 * dictformat::bucket_letter(bucket);
}

void tell_bucket(Told& told, int bucket, unsigned long long offered, unsigned long long kept) {
  told.line("bucket")
      .count("length", static_cast<unsigned>(dictformat::bucket_length(bucket)))
      .text("letter", letter_of(bucket))
      .count("offered", offered)
      .count("kept", kept)
      .count("left_out", offered - kept);
}

bool report_overflow(Told& told, const WordStore& in) {
  bool any = false;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const unsigned long long skipped = in.skipped[bucket];
    if (skipped == 0) continue;
    cli::report("Too many words of length %d starting with %c: %llu skipped (limit %d)\n",
                dictformat::bucket_length(bucket), 'A' + dictformat::bucket_letter(bucket), skipped,
                BUCKET_CAPACITY);
    tell_bucket(told, bucket, in.kept[bucket] + skipped, in.kept[bucket]);
    any = true;
  }
  return any;
}

void report_unpackable(Told& told, const WordStore& in, int bucket) {
  const std::string_view word{in.unpackable[bucket],
                              static_cast<std::size_t>(dictformat::bucket_length(bucket))};
  cli::report("Could not pack word %s\n", cli::shown_bytes(word).c_str());
  told.error("unpackable").text("word", word);
}

void failed_words(Told& told) {
  cli::report("Failed to write word data\n");
  told.error("write_words");
}

// Why a write or a move failed, on a line of its own after the fixed messages.
void reason(Told& told, int error) {
  cli::report("%s\n", std::strerror(error));
  told.text("reason", std::strerror(error));
}

// Says what went wrong in writing the records, if anything did.
bool report_words(Told& told, const WordStore& in, const WordsWritten& written) {
  switch (written.result) {
    case WordsResult::ok:
      return true;
    case WordsResult::seek_failed:
      cli::report("Failed to seek to word data\n");
      told.error("seek_words");
      break;
    case WordsResult::short_write:
      failed_words(told);
      break;
    case WordsResult::unpackable:
      report_unpackable(told, in, written.bucket);
      failed_words(told);
      return false;
    case WordsResult::unpackable_after_short_write:
      report_unpackable(told, in, written.bucket);
      failed_words(told);
      break;
  }
  failed_words(told);
  reason(told, cli::write_error());
  return false;
}

enum Option {
  FIT,
  ENGLISH,
  RANK,
  DROPPED,
  LETTERS,
  ENCODING,
  KEEP_NAMES,
  ADD,
  REMOVE,
  SUMMARY,
  FORCE,
  HELP,
  VERSION
};
constexpr cli::KnownOption OPTIONS[] = {
    {"fit", false},     {"english", false},    {"rank", true},    {"dropped", true}, {"letters", true},
    {"encoding", true}, {"keep-names", false}, {"add", true},     {"remove", true},  {"summary", true},
    {"force", false},   {"help", false},       {"version", false}};

void report_usage(const char* name) {
  cli::report(
      "Usage: %s [--fit] [--english] [--rank FILE]... [--dropped FILE] [--letters RULE] [--encoding NAME] "
      "[--keep-names] [--add FILE]... [--remove FILE]... [--summary FILE] [--force] [--help] [--version] "
      "[--] input.txt output.dct\n",
      name);
}

void print_help(const char* name) {
  // Built whole: the name may be as long as a path can be.
  const std::string text =
      "Usage: " + std::string(name) +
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
      "  --letters RULE    with --fit: how a letter beyond A to Z is written in the\n"
      "                    game's A to Z: fold (the default) drops its marks, as\n"
      "                    French, Spanish, Italian and Portuguese players do (E for\n"
      "                    E with an accent, C for C with a cedilla, SS for sharp s,\n"
      "                    OE and AE for the ligatures); german does the same and\n"
      "                    writes A, O, U with umlauts as AE, OE, UE; a-z leaves\n"
      "                    such a word out\n"
      "  --encoding NAME   with --fit: the list's encoding: utf-8, utf-16le,\n"
      "                    utf-16be, windows-1252, iso-8859-1, iso-8859-15, or the\n"
      "                    DOS code pages cp437 and cp850; without it, UTF-16 is\n"
      "                    known by its byte-order mark, and a list that is not\n"
      "                    UTF-8 is read as windows-1252 (Notepad's \"ANSI\")\n"
      "  --keep-names      with --english: keep the words the list writes only with a\n"
      "                    capital (Aaron, IBM) while it has words in lower case too;\n"
      "                    without it they are left out as names and abbreviations,\n"
      "                    which word games do not take (Turkey stays: turkey is there)\n"
      "  --add FILE        the words of FILE too, after the list's: a word list or a\n"
      "                    dictionary; any number of them\n"
      "  --remove FILE     never keep a word of FILE, a word list or a dictionary,\n"
      "                    whatever file holds it; any number of them\n"
      "  --summary FILE    write what the run did to FILE as JSON lines, for scripts\n"
      "                    (words kept and left out, by cause and bucket, rank\n"
      "                    files and their matches, warnings, errors)\n"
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
  LetterRule letters = LetterRule::fold;
  Encoding encoding = Encoding::automatic;
  bool keep_names = false;
  std::vector<const char*> added, removed;
  bool force = false;
};

// A value an option takes, by its name; false after the message.
bool read_letter_rule(std::string_view value, LetterRule& rule) {
  const bool known = value == "fold" || value == "german" || value == "a-z";
  if (known)
    rule = value == "fold" ? LetterRule::fold : value == "german" ? LetterRule::german : LetterRule::a_z;
  return known;
}

// The options and the paths; nothing, after its message, when the
// run ends with them.
std::optional<Request> read_command_line(int argc, char** argv, int& status, Told& told) {
  const char* name = argc > 0 && argv[0] ? argv[0] : "Wordkiln";
  const cli::ParsedArguments parsed = cli::parse_command_line(argc, argv, OPTIONS);
  status = 1;
  if (cli::report_option_problem(parsed, name)) {
    report_usage(name);
    told.error("option").text("option", parsed.problem);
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
      case LETTERS:
        request.fit = true;
        if (!read_letter_rule(option.value, request.letters)) {
          cli::report("%s: --letters takes fold, german or a-z, not %s\n", name, option.value.data());
          report_usage(name);
          told.error("option").text("option", "--letters");
          return std::nullopt;
        }
        break;
      case ENCODING:
        request.fit = true;
        if (const Encoding* encoding = encoding_named(option.value)) {
          request.encoding = *encoding;
        } else {
          cli::report(
              "%s: --encoding takes utf-8, utf-16le, utf-16be, windows-1252, iso-8859-1, iso-8859-15, cp437 "
              "or "
              "cp850, not %s\n",
              name, option.value.data());
          report_usage(name);
          told.error("option").text("option", "--encoding");
          return std::nullopt;
        }
        break;
      case KEEP_NAMES:
        request.keep_names = true;
        break;
      case ADD:
        request.added.push_back(option.value.data());
        break;
      case REMOVE:
        request.removed.push_back(option.value.data());
        break;
      case SUMMARY:
        told.summary_path = option.value.data();
        break;
      case FORCE:
        request.force = true;
        break;
    }
  }
  if (parsed.operands.size() != 2) {
    cli::report("Wordkiln by Marrowfen. Usage: %s input.txt output.dct\n", name);
    told.error("usage");
    cli::wait_if_own_console();
    return std::nullopt;
  }
  request.input = parsed.operands[0];
  request.output = parsed.operands[1];
  return request;
}

// Reads the rank files, in order; false after its message.
bool read_rank_files(Told& told, const Request& request, const cli::FileIdentity& input,
                     const cli::FileIdentity& output, Ranking& ranking) {
  for (const char* path : request.ranks) {
    if (!path) {
      add_english(ranking);
      continue;
    }
    const cli::FileIdentity rank = cli::identify_path(path);
    if (cli::same_identity(rank, output)) {
      cli::report("Rank file and output are the same file: %s\n", path);
      told.error("same_file").text("path", path).text("other", "output");
      return false;
    }
    // A pipe or a terminal read as a rank file would leave nothing of the list.
    if (!rank.regular && cli::same_identity(rank, input)) {
      cli::report("Rank file and input are the same stream: %s\n", path);
      told.error("same_file").text("path", path).text("other", "input");
      return false;
    }
    std::FILE* file = cli::open_file(path, "rb");
    if (!file) {
      const int error = errno;
      cli::report("Error opening rank file %s: %s\n", path, std::strerror(error));
      told.error("open_rank").text("path", path).text("reason", std::strerror(error));
      return false;
    }
    long line = 0;
    const RankResult result = ranking.add_file(file, line, request.letters);
    const int error = errno;
    std::fclose(file);
    switch (result) {
      case RankResult::ok:
        break;
      case RankResult::bad_line:
        cli::report("Rank file %s, line %ld: neither a word nor a word and a number\n", path, line);
        told.error("rank_line").text("path", path).number("line", line).text("problem", "not_a_word");
        return false;
      case RankResult::out_of_range:
        cli::report("Rank file %s, line %ld: the number is too large\n", path, line);
        told.error("rank_line").text("path", path).number("line", line).text("problem", "number_too_large");
        return false;
      case RankResult::read_error:
        cli::report("Error reading rank file %s: %s\n", path, std::strerror(error));
        told.error("read_rank").text("path", path).text("reason", std::strerror(error));
        return false;
    }
  }
  return true;
}

// The warning lines for the list, and their summary lines.
void report_list(Told& told, const char* input, const FitCounts& counts, const ListHead& head) {
  cli::report("%s", list_warning(input, counts, head).c_str());
  if (head.program) {
    told.warning("program");
    return;
  }
  if (counts.written != 0) return;
  cli::Summary& line = told.warning("no_words");
  if (const char* separator = counts.not_letters != 0 ? separator_of(head) : nullptr)
    line.text("cause", "separator").text("separator", separator);
  else if (counts.not_letters == 0 && counts.too_long == 0)
    line.text("cause", "no_word");
  else
    line.text("cause", "all_left_out")
        .count("not_letters", counts.not_letters)
        .count("too_long", counts.too_long);
}

// The words of a dictionary given where a list goes, read from the file:
// nothing when it is no whole dictionary (or cannot be read twice, as a
// pipe cannot), and the file back at its start.
std::optional<std::string> dictionary_words(std::FILE* input) {
  if (!cli::identify_stream(input).regular || !cli::can_seek(input) || !cli::seek(input, 0, SEEK_END))
    return {};
  const long long size = cli::tell(input);
  std::optional<std::string> words;
  unsigned char head[dictformat::TOTAL_OFFSET];
  if (size >= dictformat::WORDS_OFFSET && cli::seek(input, 0, SEEK_SET) &&
      std::fread(head, 1, sizeof head, input) == sizeof head &&
      std::all_of(head, head + sizeof head, [](unsigned char b) { return b == 0; })) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (cli::seek(input, 0, SEEK_SET) && std::fread(bytes.data(), 1, bytes.size(), input) == bytes.size() &&
        dictformat::is_dictionary(bytes.data(), bytes.size()))
      words = words_of_dictionary(bytes.data());
  }
  std::clearerr(input);
  cli::seek(input, 0, SEEK_SET);
  return words;
}

// A word of the list as a key, its letters spelled in A to Z by the rule;
// nothing for a token that is no word of 2 to 15 letters.
std::optional<Key> key_of_token(const Token& token, LetterRule rule, std::string& spelled) {
  const std::string_view as_read(token.text, token.kept);
  if (token.letters) {
    spelled.assign(as_read);
  } else if (rule == LetterRule::a_z || token.kept != token.length ||
             !spell_in_a_to_z(as_read, rule, spelled)) {
    return {};
  }
  if (spelled.size() < dictformat::MIN_WORD_LENGTH || spelled.size() > dictformat::MAX_WORD_LENGTH) return {};
  unsigned char record[dictformat::RECORD_BUFFER_SIZE] = {};
  dictformat::pack_word(spelled.data(), static_cast<int>(spelled.size()) - 1, record);
  return key_of(
      dictformat::bucket_index(static_cast<int>(spelled.size()), dictformat::letter_code(spelled[0])),
      record);
}

// The word of a key, in capitals.
std::string word_of(const Key& key) {
  unsigned char record[dictformat::MAX_RECORD_SIZE];
  dictformat::store_big_endian(reinterpret_cast<char*>(record), key.head);
  record[8] = key.tail;
  char text[dictformat::TEXT_BUFFER_SIZE];
  dictformat::unpack_word(record, dictformat::bucket_length(key.bucket) - 1, text);
  return static_cast<char>('A' + dictformat::bucket_letter(key.bucket)) + std::string(text);
}

// Hands every token of the list or dictionary at path to take, and says how
// many words it held; false after the message of a file that cannot be read.
template <class Take>
bool read_word_file(Told& told, const char* path, const char* what, const char* id, const Request& request,
                    unsigned long long& words, Take&& take) {
  std::FILE* file = cli::open_file(path, "rb");
  if (!file) {
    const int error = errno;
    cli::report("Error opening %s %s: %s\n", what, path, std::strerror(error));
    told.error(id).text("path", path).text("reason", std::strerror(error));
    return false;
  }
  std::optional<std::string> dictionary = dictionary_words(file);
  std::optional<ListReader> reader;
  if (dictionary)
    reader.emplace(std::move(*dictionary));
  else
    reader.emplace(file, request.fit ? request.encoding : Encoding::bytes);
  std::string spelled;
  const IntakeResult result = scan_tokens(*reader, false, [&](const Token& token) {
    words += key_of_token(token, request.letters, spelled).has_value();
    take(token);
  });
  const int error = errno;
  std::fclose(file);
  if (result == IntakeResult::ok) return true;
  cli::report("Error reading %s %s: %s\n", what, path, std::strerror(error));
  told.error(id).text("path", path).text("reason", std::strerror(error));
  return false;
}

// What --add and --remove did: each file's words, the words removed, and
// those to remove that no input held.
void report_edits(Told& told, const Request& request, const std::vector<unsigned long long>& added,
                  const std::vector<unsigned long long>& removed, const Removal& removal) {
  for (std::size_t i = 0; i < added.size(); ++i) {
    cli::report("Words added from %s: %llu\n", request.added[i], added[i]);
    told.line("added").count("index", i).text("name", request.added[i]).count("words", added[i]);
  }
  for (std::size_t i = 0; i < removed.size(); ++i) {
    cli::report("Words to remove from %s: %llu\n", request.removed[i], removed[i]);
    told.line("removal").count("index", i).text("name", request.removed[i]).count("words", removed[i]);
  }
  if (request.removed.empty()) return;
  const std::vector<Key> absent = removal.not_found();
  cli::report("Words removed: %llu\n", removal.removed());
  told.line("removed").count("words", removal.removed()).count("in_no_input", absent.size());
  if (absent.empty()) return;
  std::string shown;
  for (std::size_t i = 0; i < absent.size(); ++i) {
    const std::string word = word_of(absent[i]);
    told.line("not_removed").text("word", word);
    if (i < 20) shown.append(i ? ", " : "").append(word);
  }
  if (absent.size() > 20) shown.append(" and ").append(std::to_string(absent.size() - 20)).append(" more");
  cli::report("Of the words to remove, %llu were in no input: %s\n",
              static_cast<unsigned long long>(absent.size()), shown.c_str());
}

// The words the list writes only with a capital while it has words in lower
// case too (Aaron, IBM; not Turkey beside turkey), in key order: a first
// reading of the whole list.
std::vector<Key> names_in(ListReader& reader, LetterRule rule) {
  std::vector<Key> capitals, lower;
  std::string spelled;
  const auto add = [&](const Token& token) {
    const std::string_view as_read(token.text, token.kept);
    if (token.letters) {
      spelled.assign(as_read);
    } else if (rule == LetterRule::a_z || token.kept != token.length ||
               !spell_in_a_to_z(as_read, rule, spelled)) {
      return;
    }
    if (spelled.size() < dictformat::MIN_WORD_LENGTH || spelled.size() > dictformat::MAX_WORD_LENGTH) return;
    unsigned char record[dictformat::RECORD_BUFFER_SIZE] = {};
    dictformat::pack_word(spelled.data(), static_cast<int>(spelled.size()) - 1, record);
    const int bucket =
        dictformat::bucket_index(static_cast<int>(spelled.size()), dictformat::letter_code(spelled[0]));
    (starts_with_capital(as_read) ? capitals : lower).push_back(key_of(bucket, record));
  };
  const IntakeResult read = scan_tokens(reader, false, add);
  // A list of capitals alone has no names: every word is written so.
  // cppcheck-suppress knownConditionTrueFalse ; add fills lower
  if (read != IntakeResult::ok || lower.empty()) return {};
  for (std::vector<Key>* keys : {&capitals, &lower}) {
    std::sort(keys->begin(), keys->end());
    keys->erase(std::unique(keys->begin(), keys->end()), keys->end());
  }
  std::vector<Key> names;
  std::set_difference(capitals.begin(), capitals.end(), lower.begin(), lower.end(),
                      std::back_inserter(names));
  return names;
}

// Most of the commonest English words (the first tier of the built-in
// ranking) are among the words kept: the list is English.
bool looks_english(const Request& request, const Fitter& fitter, Ranking& ranking) {
  const auto english = std::find(request.ranks.begin(), request.ranks.end(), nullptr);
  if (english != request.ranks.end()) {
    // The English ranking knows its own words the list has.
    const auto [common, found] = ranking.best_of(static_cast<std::uint32_t>(english - request.ranks.begin()));
    return 2 * found >= common;
  }
  int common = 0, found = 0;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket)
    for_each_english_word(bucket, [&](const unsigned char* record, int tier) {
      if (tier != 1) return;
      ++common;
      found += fitter.holds(key_of(bucket, record));
    });
  return 2 * found >= common;
}

// What a fitting left out and kept, after the file is written, and what
// the list's first bytes and the counts say the player may not expect.
void report_fit(Told& told, const Request& request, const Fitter& fitter, Ranking& ranking,
                const ListHead& head) {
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
    tell_bucket(told, bucket, offered, BUCKET_CAPACITY);
  }
  const LeftOut& out = fitter.left_out();
  cli::report("Words written: %llu\n", written);
  cli::report(
      "Words left out: %llu for full buckets, %llu not letters only, %llu duplicates, %llu longer than 15 "
      "letters\n",
      out.full_bucket, out.not_letters, out.duplicate, out.too_long);
  if (out.names != 0)
    cli::report(
        "Words left out as names or abbreviations, written only with a capital: %llu (--keep-names keeps "
        "them)\n",
        out.names);
  told.line("left_out")
      .count("full_bucket", out.full_bucket)
      .count("not_letters", out.not_letters)
      .count("duplicate", out.duplicate)
      .count("too_long", out.too_long)
      .count("names", out.names);
  const Spelled& spelled = fitter.spelled();
  if (spelled.words != 0) {
    cli::report(
        "Words spelled in A to Z: %llu, of them %llu repeats of a word already in the list, %llu longer "
        "than 15 letters\n",
        spelled.words, spelled.repeats, spelled.too_long);
    told.line("spelled")
        .text("rule", request.letters == LetterRule::german ? "german" : "fold")
        .count("words", spelled.words)
        .count("repeats", spelled.repeats)
        .count("too_long", spelled.too_long);
  }
  // Many words of the list hold letters that German writes otherwise.
  if (spelled.umlauts >= 10 && spelled.umlauts * 50 >= written) {
    cli::report(
        "Warning: %llu words hold an A, O or U with an umlaut, spelled here as A, O and U; German spells "
        "them "
        "AE, OE and UE, and --letters german writes them so.\n",
        spelled.umlauts);
    told.warning("umlauts").count("words", spelled.umlauts);
  }
  const bool english_ranked =
      std::find(request.ranks.begin(), request.ranks.end(), nullptr) != request.ranks.end();
  // Only the advice below asks whether the list is English.
  const bool english =
      (english_ranked || (any_full && request.ranks.empty())) && looks_english(request, fitter, ranking);
  if (english_ranked && !english) {
    cli::report(
        "Warning: the list does not look English: few of the commonest English words are in it, so --english "
        "kept little of what a player of its language would keep. --rank FILE, with a list of its words by "
        "how "
        "common they are, does that.\n");
    told.warning("not_english");
  }
  const std::string hint = unranked_hint(any_full, !request.ranks.empty(), english);
  cli::report("%s", hint.c_str());
  if (!hint.empty()) told.warning("unranked_full_buckets");
  const auto matches = ranking.matches();
  for (std::size_t i = 0; i < matches.size(); ++i) {
    // The same words for a rank file and the built-in ranking, as a line's start and within it.
    const char* path = request.ranks[i];
    const std::string line_start = path ? "Rank file " + std::string(path) : "The common English words";
    const std::string within = path ? "rank file " + std::string(path) : "the common English words";
    cli::report("%s: %llu of its %llu words matched a word of the list\n", line_start.c_str(),
                static_cast<unsigned long long>(matches[i].second),
                static_cast<unsigned long long>(matches[i].first));
    cli::Summary& source = told.line("source").count("index", i).flag("english", !path);
    (path ? source.text("name", path) : source.null("name"))
        .count("words", matches[i].first)
        .count("matched", matches[i].second);
    if (matches[i].second == 0) {
      cli::report("Warning: no word of %s is in the list\n", within.c_str());
      told.warning("source_unmatched").count("index", i);
    }
  }
  report_list(told, request.input,
              {written, out.not_letters, out.too_long, request.letters != LetterRule::a_z}, head);
}

// The list's first bytes, where they can be read twice (not from a pipe),
// and the list back at its start; false after its message.
bool read_head(Told& told, std::FILE* input, ListHead& head) {
  if (!cli::identify_stream(input).regular || !cli::can_seek(input)) return true;
  char bytes[HEAD_BYTES];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, input);
  if (std::ferror(input) || !cli::seek(input, 0, SEEK_SET)) {
    told.system_error("Error reading input file", "read_input", errno);
    return false;
  }
  head = scan_head({bytes, got});
  return true;
}

// The files a text output of the run must not be.
std::vector<cli::OtherFile> rank_files(const Request& request) {
  std::vector<cli::OtherFile> ranks;
  for (const char* rank : request.ranks)
    if (rank) ranks.push_back({cli::identify_path(rank), "rank file"});
  return ranks;
}

bool refuse_rank_file(Told& told, const Request& request, const cli::FileIdentity& file, const char* path,
                      const char* what) {
  for (const cli::OtherFile& rank : rank_files(request))
    if (cli::refuse_other_file(file, path, what, {rank}, told)) return true;
  return false;
}

bool write_dropped(Told& told, cli::Output& file_to_write, const Dropped& dropped) {
  std::vector<std::string_view> parts(dropped.full_bucket.begin(), dropped.full_bucket.end());
  parts.insert(parts.end(), {dropped.not_letters, dropped.duplicate, dropped.too_long, dropped.names});
  const int error = file_to_write.write_whole(parts);
  if (error == 0) return true;
  told.system_error("Error writing dropped-words file", "write_dropped", error);
  return false;
}

// Every file Wordkiln writes starts with zero bytes up to the total: an
// earlier dictionary, whole or cut short, may be written over; a word list
// or a program may not.
bool looks_like_dictionary(std::string_view head) {
  return head.substr(0, dictformat::TOTAL_OFFSET).find_first_not_of('\0') == std::string_view::npos;
}

bool refuse_foreign_output(Told& told, const cli::Output& output, const char* output_path) {
  if (output.may_write_over(looks_like_dictionary)) return false;
  cli::report(
      "%s is not a dictionary (a word list or a program?), so it is left as it is. The two file names may be "
      "swapped: the word list comes first. --force writes the dictionary over it anyway.\n",
      output_path);
  told.error("not_a_dictionary").text("path", output_path);
  return true;
}

// The whole run; main writes the summary and checks standard output after it.
//
// The order keeps every file whole whatever fails: names are compared
// first, before anything is opened (a FIFO would wait); the rank files and
// then the whole list are read into memory; each output is opened once,
// created if missing but never cut, and refused on what was opened (the
// input again, a message stream, a file of the wrong kind); only once the
// list is read are they cut and written, the dictionary first. A run that
// ends before that, out of memory included, removes the outputs it created
// and leaves the others as they were.
int run(int argc, char** argv, Told& told) {
  int status = 1;
  const auto request = read_command_line(argc, argv, status, told);
  if (!request) return status;
  const char* input_path = request->input;
  const char* output_path = request->output;
  const cli::FileIdentity named_output = cli::identify_path(output_path);
  const cli::FileIdentity named_input = cli::identify_path(input_path);
  if (cli::refuse_same_file(named_input, named_output, output_path, &told) ||
      cli::refuse_own_stream(named_output, output_path, &told) ||
      cli::refuse_device(output_path, "the dictionary", request->force, told) ||
      (request->dropped &&
       cli::refuse_device(request->dropped, "the words left out", request->force, told)) ||
      (told.summary_path && cli::refuse_device(told.summary_path, "the summary", request->force, told)))
    return 1;
  const cli::FileIdentity named_dropped =
      request->dropped ? cli::identify_path(request->dropped) : cli::FileIdentity{};
  const cli::FileIdentity named_summary =
      told.summary_path ? cli::identify_path(told.summary_path) : cli::FileIdentity{};
  if (request->dropped &&
      (cli::refuse_other_file(
           named_dropped, request->dropped, "Dropped-words file",
           {{named_input, "input"}, {named_output, "output"}, {named_summary, "summary file"}}, told) ||
       refuse_rank_file(told, *request, named_dropped, request->dropped, "Dropped-words file") ||
       cli::refuse_own_stream(named_dropped, request->dropped, &told)))
    return 1;
  // The summary is opened first, so that every run from here on leaves one.
  if (told.summary_path) {
    std::vector<cli::RunFile> others = {
        {input_path, "input"}, {output_path, "output"}, {request->dropped, "dropped-words file"}};
    for (const char* rank : request->ranks)
      if (rank) others.push_back({rank, "rank file"});
    if (!told.summary_file.open(told.summary_path, others, request->force, true)) return 1;
  }
  // Rank files are read whole before any output is touched: a bad one ends the run first.
  static Ranking ranking;
  if (request->fit && !read_rank_files(told, *request, named_input, named_output, ranking)) return 1;
  // Binary: space, CR and LF all separate words, so this reads the same
  // words as text mode would, and no host may end the list early at a ^Z.
  std::FILE* input = cli::open_file(input_path, "rb");
  if (!input) {
    told.system_error("Error opening input file", "open_input", errno);
    return 1;
  }
  const cli::FileIdentity opened_input = cli::identify_stream(input);
  cli::Output& output = told.output;
  if (const int error = output.open(output_path, false, dictformat::TOTAL_OFFSET); error != 0) {
    told.system_error("Error opening output file", "open_output", error);
    std::fclose(input);
    return 1;
  }
  // A path such as /proc/self/fd/3 names whatever the program has open
  // there: the output may be the input just opened.
  if (cli::refuse_same_file(opened_input, output.identity(), output_path, &told) ||
      cli::refuse_own_stream(output.identity(), output_path, &told) ||
      (!request->force && refuse_foreign_output(told, output, output_path))) {
    std::fclose(input);
    return 1;
  }
  cli::Output& dropped_output = told.dropped_output;
  // The summary is a file of the run's: the dictionary may not be it either.
  const cli::FileIdentity summary_file =
      told.summary_file.is_open() ? told.summary_file.identity() : cli::FileIdentity{};
  if (told.summary_file.refuse_same(output.identity(), "output")) {
    told.error("same_file").text("path", told.summary_path).text("other", "output");
    std::fclose(input);
    return 1;
  }
  if (request->dropped &&
      (!cli::open_text_output(
           dropped_output, request->dropped, true, "Dropped-words file", "Error opening dropped-words file",
           "open_dropped", "the words left out", request->force,
           {{opened_input, "input"}, {output.identity(), "output"}, {summary_file, "summary file"}}, told) ||
       refuse_rank_file(told, *request, dropped_output.identity(), request->dropped, "Dropped-words file"))) {
    std::fclose(input);
    return 1;
  }

  ListHead head;
  Skipped skipped;
  if (!read_head(told, input, head)) {
    std::fclose(input);
    return 1;
  }
  // The words never to keep, from every file of --remove, before the list.
  Removal removal;
  std::vector<unsigned long long> added_words, removed_words;
  for (const char* path : request->removed) {
    unsigned long long words = 0;
    std::string spelled;
    if (!read_word_file(told, path, "list of words to remove", "read_removed", *request, words,
                        [&](const Token& token) {
                          if (const std::optional<Key> key = key_of_token(token, request->letters, spelled))
                            removal.add(*key);
                        }))
      return 1;
    removed_words.push_back(words);
  }
  removal.seal();
  // Only a fitting needs one; it takes storage of its own.
  static std::optional<Fitter> fitter;
  if (request->fit) fitter.emplace(store, ranking, request->dropped != nullptr, request->letters);
  const bool english =
      std::find(request->ranks.begin(), request->ranks.end(), nullptr) != request->ranks.end();
  // Names are told from the whole list: it is read twice, where it can be.
  bool names_told = false;
  if (english && !request->keep_names && cli::identify_stream(input).regular && cli::can_seek(input)) {
    // (A dictionary holds capitals alone, so none of its words is taken for a name.)
    ListReader first(input, request->encoding);
    fitter->leave_out_names(names_in(first, request->letters));
    names_told = true;
    if (std::ferror(input) || !cli::seek(input, 0, SEEK_SET)) {
      told.system_error("Error reading input file", "read_input", errno);
      std::fclose(input);
      return 1;
    }
  }
  if (english && !request->keep_names && !names_told) {
    cli::report(
        "Names and abbreviations were not told from the rest: the list comes from a pipe, which is read only "
        "once. Give it as a file to leave them out.\n");
    told.warning("names_not_told");
  }
  // A dictionary as the list: its words, in its order.
  std::optional<std::string> dictionary_list = dictionary_words(input);
  std::optional<ListReader> reader;
  if (dictionary_list)
    reader.emplace(std::move(*dictionary_list));
  else
    reader.emplace(input, request->fit ? request->encoding : Encoding::bytes);
  Removal* const removing = removal.empty() ? nullptr : &removal;
  if (request->fit) fitter->remove(removing);
  const bool whole = request->dropped != nullptr;
  const auto take = [&](const Token& token) {
    if (request->fit)
      fitter->token(token.text, token.length, token.kept, token.letters, token.any_letter);
    else
      PlainIntake{store, skipped, removing}(token);
  };
  const IntakeResult intake = scan_tokens(*reader, whole, take);
  const int read_error = errno;
  std::fclose(input);
  if (intake == IntakeResult::read_error) {
    told.system_error("Error reading input file", "read_input", read_error);
    return 1;
  }
  // The words added come after the list's, in the order given. A word the
  // dictionary holds already is not added again: a fitting tells repeats
  // itself, a plain run by the words its store holds.
  // Each bucket's words held, sorted when an added word first needs them.
  std::vector<std::vector<Key>> held(dictformat::BUCKET_COUNT);
  std::vector<bool> sorted(dictformat::BUCKET_COUNT, false);
  std::set<Key> added;
  std::string spelled;
  const auto add = [&](const Token& token) {
    if (!request->fit) {
      const std::optional<Key> key =
          token.letters ? key_of_token(token, LetterRule::a_z, spelled) : std::nullopt;
      if (key && !sorted[key->bucket]) {
        sorted[key->bucket] = true;
        const auto size =
            static_cast<std::size_t>(dictformat::record_size(dictformat::bucket_length(key->bucket)));
        for (std::size_t k = 0; k < store.packed[key->bucket]; ++k)
          held[key->bucket].push_back(key_of(key->bucket, store.records_of(key->bucket) + k * size));
        std::sort(held[key->bucket].begin(), held[key->bucket].end());
      }
      if (key && (std::binary_search(held[key->bucket].begin(), held[key->bucket].end(), *key) ||
                  !added.insert(*key).second))
        return;
    }
    take(token);
  };
  for (std::size_t i = 0; i < request->added.size(); ++i) {
    unsigned long long words = 0;
    if (!read_word_file(told, request->added[i], "added list", "read_added", *request, words, add)) return 1;
    added_words.push_back(words);
  }
  report_edits(told, *request, added_words, removed_words, removal);
  // (A program is no list in any encoding: its warning says so.)
  if (reader->found_windows_1252() && !head.program) {
    cli::report(
        "The list is not UTF-8: it was read as Windows-1252, as Windows Notepad saves \"ANSI\"; --encoding "
        "NAME "
        "names its encoding if it is another.\n");
    told.line("encoding").text("encoding", "windows-1252").flag("found", true);
  }
  if (request->fit) fitter->finish();
  const bool overflowed = !request->fit && report_overflow(told, store);

  std::FILE* dictionary = output.start();
  if (!dictionary) {
    told.system_error("Error writing output file", "write_output", errno);
    return 1;
  }
  const unsigned char placeholder[dictformat::COUNTS_OFFSET] = {};
  cli::clear_write_error();
  if (std::fwrite(placeholder, 1, sizeof placeholder, dictionary) != sizeof placeholder) {
    told.system_error("Error writing output file", "write_output", cli::write_error());
    return 1;
  }
  cli::clear_write_error();
  if (write_counts(dictionary, count_table_of(store)) != 0) {
    cli::report("Failed to write word counts\n");
    told.error("write_counts");
    reason(told, cli::write_error());
    return 1;
  }
  const unsigned char reserved[dictformat::RESERVED_SIZE] = {};
  cli::clear_write_error();
  if (std::fwrite(reserved, 1, sizeof reserved, dictionary) != sizeof reserved) {
    told.system_error("Error writing output file", "write_output", cli::write_error());
    return 1;
  }
  cli::clear_write_error();
  const WordsWritten written = write_words(dictionary, store);
  if (!report_words(told, store, written)) {
    // Up to the word that could not be packed, the file is what the game reads.
    if (written.result == WordsResult::unpackable && output.close() == 0) {
      told.dictionary = "partial";
      told.keep = true;
    }
    return 1;
  }
  if (const int error = output.close(); error != 0) {
    told.system_error("Error writing output file", "write_output", error);
    return 1;
  }
  told.dictionary = "whole";
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) told.words += store.kept[bucket];
  if (request->fit) report_fit(told, *request, *fitter, ranking, head);
  if (request->dropped && !write_dropped(told, dropped_output, fitter->dropped())) return 1;
  cli::output("Encoding complete!\n");
  // A list of tokens of which none could be kept: as a fitting would say it.
  if (!request->fit && told.words == 0 && skipped.tokens != 0) {
    cli::flush_output();
    report_list(told, request->input, {0, skipped.not_letters, skipped.too_long}, head);
  }
  told.keep = true;
  // A full bucket left words out: the file is good, but the run is not.
  return overflowed ? 1 : 0;
}

int start(int argc, char** argv) {
  cli::guard_standard_descriptors();
  cli::ignore_file_size_signal();
  if (!cli::keep_storage_for_the_end()) {
    cli::report("Out of memory\n");
    return 1;
  }
  int status = 1;
  Told told;
  // The fitting's containers and the rank files' words may want more than
  // there is; every output is as it was by the time this is caught.
  try {
    status = run(argc, argv, told);
  } catch (const std::bad_alloc&) {
    cli::report("Out of memory\n");
    told.error("out_of_memory");
    status = 1;
    told.keep = false;
  }
  // Nothing of a run that failed is put in place but the summary that says so.
  if (!told.keep) {
    told.output.discard();
    told.dropped_output.discard();
    told.dictionary = "none";
  }
  // Only now is any named file replaced: each output that was written whole,
  // the summary last, which tells how that went.
  std::size_t failed = 0;
  if (const int error = cli::commit_all({&told.output, &told.dropped_output}, failed); error != 0) {
    static const char* const what[] = {"Error writing output file", "Error writing dropped-words file"};
    cli::report("%s: %s\n", what[failed], cli::output_error_text(error));
    told.error(failed == 0 ? "write_output" : "write_dropped").text("reason", cli::output_error_text(error));
    if (failed == 0) told.dictionary = "none";
    status = 1;
  }
  if (told.summary_file.is_open()) {
    try {
      told.line("end")
          .number("status", status)
          .count("words", told.words)
          .text("dictionary", told.dictionary);
      if (!told.summary_file.write(told)) status = 1;
    } catch (const std::bad_alloc&) {
      cli::report("Out of memory\n");
      status = 1;
    }
  }
  return cli::check_standard_output(status);
}

}  // namespace

#if defined(_WIN32)
int wmain(int argc, wchar_t** argv) { return start(argc, cli::utf8_arguments(argc, argv)); }
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif
