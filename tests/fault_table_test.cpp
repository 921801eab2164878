// Hostile inputs, failing files, special files and standard streams for all
// three programs: one table, each row with its status, both streams and what
// the files hold afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using fixtures::File;
using fixtures::headers;
using fixtures::not_beside;
using harness::Program;
using namespace std::string_literals;

struct Row {
  std::string label;
  Program program;
  std::vector<File> files;           // made before the run
  std::vector<std::string> folders;  // made before the run
  std::vector<std::string> args;
  long file_size_limit;  // -1: none
  int status;
  std::string out;
  std::string err;
  std::vector<File> after;          // files and their bytes after the run
  std::vector<std::string> absent;  // files that must not exist after the run
  bool posix_only;                  // uses /dev/full, rlimits or Linux folder semantics
  // Standard streams fed, redirected or closed, and a time limit; the
  // file-size limit is the one above.
  harness::RunOptions options = {};
  std::vector<std::string> fifos = {};  // made before the run
};

const std::string kEmptyDictionary(1792, '\0');
const std::string kEncoded = "Encoding complete!\n";

// Every one of the 364 counts at 65535, and a word region of a few records.
std::string all_buckets_full_but_short() {
  std::vector<std::pair<int, std::uint16_t>> counts;
  for (int index = 0; index < 364; ++index) counts.push_back({index, 65535});
  return dictionary(counts, std::string(100, '\0'));
}

// A (15, A) bucket whose records each hold one code from 26 to 31, in each
// of the 14 positions; all other codes are A.
std::string bad_codes_everywhere() {
  std::string records;
  int count = 0;
  for (unsigned code = 26; code < 32; ++code) {
    for (int position = 0; position < 14; ++position) {
      std::string record(9, '\0');
      for (int i = 0; i < 5; ++i) {
        const int bit = 5 * position + i;
        if ((code >> (4 - i)) & 1)
          record[static_cast<std::size_t>(bit / 8)] |= static_cast<char>(0x80 >> (bit % 8));
      }
      records += record;
      ++count;
    }
  }
  return dictionary({{bucket(15, 'A'), static_cast<std::uint16_t>(count)}}, records);
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

// The two common shapes: Wordsift on in.dct, leaving out.txt; Wordkiln on
// w.txt, leaving o.dct.
Row sift(const std::string& label, const std::string& dictionary_bytes, int status, const std::string& out,
         const std::string& err, const std::string& listing) {
  return {label,
          Program::wordsift,
          {{"in.dct", dictionary_bytes}},
          {},
          {"in.dct", "out.txt"},
          -1,
          status,
          out,
          err,
          {{"out.txt", listing}},
          {},
          false};
}

Row kiln(const std::string& label, const std::string& list, int status, const std::string& out,
         const std::string& err, const std::string& dictionary_bytes) {
  return {label,
          Program::wordkiln,
          {{"w.txt", list}},
          {},
          {"w.txt", "o.dct"},
          -1,
          status,
          out,
          err,
          {{"o.dct", dictionary_bytes}},
          {},
          false};
}

// FIFOs, /dev and /proc paths, closed descriptors and the identities of
// standard streams, which Wine cannot tell: these rows need a POSIX host.
Row special(const std::string& label, Program program, const std::vector<File>& files,
            const std::vector<std::string>& args, const harness::RunOptions& options, int status,
            const std::string& out, const std::string& err, const std::vector<File>& after) {
  return {label, program, files, {}, args, -1, status, out, err, after, {}, true, options};
}

// A FIFO that nobody writes: opening it would wait for ever.
Row with_fifo(Row row, const std::string& name) {
  row.fifos.push_back(name);
  row.options.time_limit = 20;
  return row;
}

harness::RunOptions piped(const std::string& bytes) {
  harness::RunOptions options;
  options.input = bytes;
  return options;
}

harness::RunOptions output_to(const std::string& file) {
  harness::RunOptions options;
  options.output_file = file;
  return options;
}

harness::RunOptions error_to(const std::string& file) {
  harness::RunOptions options;
  options.error_file = file;
  return options;
}

harness::RunOptions closing(int descriptor) {
  harness::RunOptions options;
  options.closed = {descriptor};
  return options;
}

// Names beyond ASCII reach a Windows program under Wine as the UTF-8 of
// the locale.
Row named(Row row) {
  row.options.extra_env.push_back("LC_ALL=C.UTF-8");
  return row;
}

Row with_limit(Row row, long limit) {
  row.file_size_limit = limit;
  row.posix_only = true;
  return row;
}

// One row a line: the table reads as a table.
// clang-format off

std::vector<Row> rows() {
  const std::string three = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
  const std::string listing_of_three = "ZZ\nCAT\nCAB\n";
  const std::string counts_error = "Failed to read word counts\n";
  const std::string one_ox = dictionary({{bucket(2, 'O'), 1}}, "\xB8"s);
  const std::string two_ox = dictionary({{bucket(2, 'O'), 2}}, "\xB8\xB8"s);
  const std::string game(40148, 'G');
  const std::string huge_name(20000, 'n');  // within the 32767 a Windows command line holds
  std::vector<Row> r;
  // Dictionary files that are cut short or damaged.
  for (std::size_t size : {0u, 1u, 751u})
    r.push_back(sift("dictionary of " + std::to_string(size) + " bytes", three.substr(0, size), 1, "", counts_error, ""));
  for (std::size_t size : {752u, 1791u, 1792u})
    r.push_back(sift("dictionary of " + std::to_string(size) + " bytes", std::string(size, '\0'), 0, headers(), "Done.", ""));
  r.push_back(sift("every bucket at 65535, short word region", all_buckets_full_but_short(), 1, headers(2),
                   "Failed to read word data\n", repeated("AA\n", 100)));
  r.push_back(sift("codes 26 to 31 in every position", bad_codes_everywhere(), 0,
                   headers() + repeated("(invalid word data)\n", 84), "Done.", ""));
  {
    std::string noisy = three;
    for (std::size_t i = 752; i < 1792; ++i) noisy[i] = '\xFF';
    noisy[0] = '\x7F';
    noisy[22] = '\x12';
    r.push_back(sift("reserved bytes and total not zero", noisy, 0, headers(), "Done.", "ZZ\nCAT\nCAB\n"));
  }
  // Word lists from anywhere.
  // Control bytes of a word are shown, not sent to the terminal; tabs and
  // bytes 128 to 255 are shown as they are.
  r.push_back(kiln("NUL inside a word", "CAT\0DOG\n"s, 1, "", "Could not pack word CAT\\x00DOG\nFailed to write word data\n",
                   dictionary({{bucket(7, 'C'), 1}}, "")));
  r.push_back(kiln("escape sequence inside a word", "AB\x1B[31mRED\x7F\n"s, 1, "",
                   "Could not pack word AB\\x1B[31mRED\\x7F\nFailed to write word data\n", dictionary({{bucket(11, 'A'), 1}}, "")));
  r.push_back(kiln("every control byte inside a word", "X\x01\x02\x1F\t\x80\xFF"s, 1, "",
                   "Could not pack word X\\x01\\x02\\x1F\t\x80\xFF\nFailed to write word data\n", dictionary({{bucket(7, 'X'), 1}}, "")));
  r.push_back(kiln("NUL bytes between words", "\0\0 ox\n\0"s, 0, kEncoded, "", one_ox));
  r.push_back(kiln("bytes 128 to 255 never start a word", "\xE9t\xE9 \xFFXX ox\n", 0, kEncoded, "", one_ox));
  r.push_back(kiln("byte 128 to 255 inside a word", "caf\xE9\n", 1, "",
                   "Could not pack word caf\xE9\nFailed to write word data\n", dictionary({{bucket(4, 'C'), 1}}, "")));
  r.push_back(kiln("UTF-8 byte-order mark", "\xEF\xBB\xBFox\n", 0, kEncoded, "", one_ox));
  // UTF-16 with its byte-order mark reads as the same text in UTF-8.
  r.push_back(kiln("UTF-16 text", "\xFF\xFE" "C\0A\0T\0\r\0\n\0O\0X\0\r\0\n\0"s, 0, kEncoded, "",
                   dictionary({{bucket(2, 'O'), 1}, {bucket(3, 'C'), 1}}, "\xB8\x04\xC0"s)));
  r.push_back(kiln("a 50 MB single token", "ox " + std::string(50'000'000, 'Q') + " ox", 0, kEncoded, "", two_ox));
  r.push_back(kiln("only separators", repeated(" \r\n", 5000), 0, kEncoded, "", kEmptyDictionary));
  r.push_back(kiln("no final line end", "ox", 0, kEncoded, "", one_ox));
  r.push_back(kiln("CR-only line ends", "ox\rox\r", 0, kEncoded, "", two_ox));
  // Paths.
  r.push_back({"word list is a folder", Program::wordkiln, {}, {"dir"}, {"dir", "o.dct"}, -1, 1, "",
               "Error reading input file: Is a directory\n", {}, {"o.dct"}, true});
  r.push_back({"dictionary output is a folder", Program::wordkiln, {{"w.txt", "ox"}}, {"dir"}, {"w.txt", "dir"}, -1, 1,
               "", "Error opening output file: Is a directory\n", {{"w.txt", "ox"}}, {}, true});
  r.push_back({"dictionary input is a folder", Program::wordsift, {}, {"dir"}, {"dir", "out.txt"}, -1, 1, "",
               counts_error, {}, {"out.txt"}, true});
  r.push_back({"listing output is a folder", Program::wordsift, {{"in.dct", three}}, {"dir"}, {"in.dct", "dir"}, -1, 1,
               "", "Could not open dir\n", {{"in.dct", three}}, {}, false});
  r.push_back({"game is a folder", Program::wordhook, {}, {"dir"}, {"dir", "X.DCT"}, -1, 1, "",
               "Could not open dir for writing new dct filename.\nIs a directory\n", {}, {}, false});
  r.push_back({"missing word list", Program::wordkiln, {}, {}, {"none.txt", "o.dct"}, -1, 1, "",
               "Error opening input file: No such file or directory\n", {}, {"o.dct"}, false});
  r.push_back({"missing dictionary", Program::wordsift, {}, {}, {"none.dct", "out.txt"}, -1, 1, "",
               "Could not open none.dct\n", {}, {"out.txt"}, false});
  r.push_back({"missing game", Program::wordhook, {}, {}, {"none.exe", "X.DCT"}, -1, 1, "",
               "Could not open none.exe for writing new dct filename.\nNo such file or directory\n", {}, {"none.exe"},
               false});
  r.push_back({"word list and dictionary are one file", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"w.txt", "./w.txt"},
               -1, 1, "", "Input and output are the same file: ./w.txt\n", {{"w.txt", "ox"}}, {}, false});
  // %DIR% stands for the test's own folder, reached from its parent.
  r.push_back({"dictionary and listing are one file", Program::wordsift, {{"in.dct", three}}, {},
               {"in.dct", "../%DIR%/in.dct"}, -1, 1, "", "", {{"in.dct", three}}, {}, false});
  r.push_back({"dictionary to /dev/full", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"w.txt", "/dev/full"}, -1, 1, "",
               "Failed to write word counts\nNo space left on device\n", {}, {}, true});
  // With --fit, --rank and --dropped: the same failures, and the files of those options.
  r.push_back({"--fit dictionary to /dev/full", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"--fit", "w.txt", "/dev/full"},
               -1, 1, "", "Failed to write word counts\nNo space left on device\n", {}, {}, true});
  r.push_back({"--fit word list is a folder", Program::wordkiln, {}, {"dir"}, {"--fit", "dir", "o.dct"}, -1, 1, "",
               "Error reading input file: Is a directory\n", {}, {"o.dct"}, true});
  r.push_back({"--rank file is a folder", Program::wordkiln, {{"w.txt", "ox"}}, {"dir"}, {"--rank", "dir", "w.txt", "o.dct"},
               -1, 1, "", "Error reading rank file dir: Is a directory\n", {{"w.txt", "ox"}}, {"o.dct"}, true});
  r.push_back({"--dropped to /dev/full", Program::wordkiln, {{"w.txt", "ox OX"}}, {}, {"--dropped", "/dev/full", "w.txt", "o.dct"},
               -1, 1, "",
               "Words written: 1\nWords left out: 0 for full buckets, 0 not letters only, 1 duplicates, 0 longer than 15 "
               "letters\nError writing dropped-words file: No space left on device\n",
               {}, {}, true});  // the outputs of a run go in place together, or none
  r.push_back({"listing to /dev/full", Program::wordsift, {{"in.dct", three}}, {}, {"in.dct", "/dev/full"}, -1, 1,
               headers(), "Error writing output file: No space left on device\n", {}, {}, true});
  {
    // 52000 records: more than the stream holds, so a record write fails.
    std::vector<std::pair<int, std::uint16_t>> counts;
    std::string list;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      counts.push_back({bucket(3, letter), 2000});
      list += repeated(std::string(1, letter) + "ZZ\n", 2000);
    }
    // A write that fails makes no file.
    Row row = kiln("dictionary hits the file-size limit", list, 1, "",
                   "Failed to write word data\nFailed to write word data\nFile too large\n", "");
    row.after.clear();
    r.push_back(with_limit(row, 50000));
  }
  {
    Row row = sift("listing hits the file-size limit", three, 1, headers(), "Error writing output file: File too large\n", "");
    row.after.clear();
    r.push_back(with_limit(row, 4));
  }
  // Game files.
  for (std::size_t size : {0u, 40147u, 40149u, 80296u}) {
    r.push_back({"game of " + std::to_string(size) + " bytes", Program::wordhook, {{"g.exe", std::string(size, 'G')}}, {},
                 {"g.exe", "X.DCT"}, -1, 1, "This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n",
                 "Unexpected .exe size: " + std::to_string(size) + "\n", {{"g.exe", std::string(size, 'G')}}, {}, false});
  }
  r.push_back({"huge name", Program::wordhook, {{"g.exe", game}}, {}, {"g.exe", huge_name}, -1, 1, "",
               "Dictionary filenames must be 8 characters + 3 character extension " + huge_name + " is too long.\n",
               {{"g.exe", game}}, {}, false});
  {
    std::string after = game;
    after.replace(35225, 13, "../x/y\\Z.DCT"s + '\0');
    r.push_back({"name with path characters", Program::wordhook, {{"g.exe", game}}, {}, {"g.exe", "../x/y\\Z.DCT"}, -1, 0,
                 "",
                 "g.exe will now load ../x/y\\Z.DCT.\nWarning: DOS cannot load ../x/y\\Z.DCT as it stands: the game "
                 "loads its dictionary from its own folder, and a DOS name holds no folder or drive. Name the "
                 "dictionary file Z.DCT and patch that name in instead.\n",
                 {{"g.exe", after}}, {}, false});
  }
  r.push_back(with_limit({"game write hits the file-size limit", Program::wordhook, {{"g.exe", game}}, {}, {"g.exe", "X.DCT"},
                          -1, 1, "", "Could not write new dct filename to g.exe: File too large\n", {{"g.exe", game}}, {},
                          false},
                         30000));
  // Names beyond ASCII, as typed: a fullwidth letter names its own file,
  // never the ASCII one beside it (Windows' narrow command line turns one
  // into the other), and Cyrillic and Japanese names open.
  {
    const std::string precious = "precious\n";
    std::string patched = game;
    patched.replace(35225, 6, "X.DCT"s + '\0');
    std::string umlaut = game;
    umlaut.replace(35225, 7, "\xC3\xBC.DCT"s + '\0');  // the name's UTF-8 bytes on every host
    r.push_back(named({"fullwidth dictionary beside an ASCII one", Program::wordkiln, {{"w.txt", "ZZ CAT cab"}, {"words.dct", precious}}, {},
                       {"w.txt", "\xEF\xBD\x97ords.dct"}, -1, 0, kEncoded, "",
                       {{"words.dct", precious}, {"\xEF\xBD\x97ords.dct", three}}, {}, false}));
    r.push_back(named({"fullwidth listing beside an ASCII one", Program::wordsift, {{"in.dct", three}, {"out.txt", precious}}, {},
                       {"in.dct", "\xEF\xBD\x8Fut.txt"}, -1, 0, headers(), "Done.",
                       {{"out.txt", precious}, {"\xEF\xBD\x8Fut.txt", listing_of_three}}, {}, false}));
    r.push_back(named({"fullwidth game beside an ASCII one", Program::wordhook, {{"GAME.EXE", game}}, {}, {"\xEF\xBC\xA7" "AME.EXE", "NEW.DCT"},
                       -1, 1, "", "Could not open \xEF\xBC\xA7" "AME.EXE for writing new dct filename.\nNo such file or directory\n", {{"GAME.EXE", game}},
                       {"\xEF\xBC\xA7" "AME.EXE"}, false}));
    r.push_back(named({"Cyrillic word list, Japanese dictionary", Program::wordkiln, {{"\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0.txt", "ZZ CAT cab"}}, {},
                       {"\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0.txt", "\xE5\x8D\x98\xE8\xAA\x9E.dct"}, -1, 0, kEncoded, "",
                       {{"\xE5\x8D\x98\xE8\xAA\x9E.dct", three}}, {}, false}));
    r.push_back(named({"Japanese dictionary, Cyrillic listing", Program::wordsift, {{"\xE5\x8D\x98\xE8\xAA\x9E.dct", three}}, {},
                       {"\xE5\x8D\x98\xE8\xAA\x9E.dct", "\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0.txt"}, -1, 0, headers(), "Done.",
                       {{"\xD1\x81\xD0\xBB\xD0\xBE\xD0\xB2\xD0\xB0.txt", listing_of_three}}, {}, false}));
    r.push_back(named({"Cyrillic game", Program::wordhook, {{"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", game}}, {},
                       {"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", "X.DCT"}, -1, 0, "",
                       "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe will now load X.DCT.\n" +
                           not_beside("\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", "X.DCT"),
                       {{"\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.exe", patched}}, {}, false}));
    r.push_back(named({"Japanese game, dictionary name beyond ASCII", Program::wordhook, {{"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.exe", game}}, {},
                       {"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.exe", "\xC3\xBC.DCT"}, -1, 0, "",
                       "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.exe will now load \xC3\xBC.DCT.\n"
                       "Warning: DOS cannot load \xC3\xBC.DCT as it stands: DOS reads the bytes of a letter beyond A to Z, "
                       "such as \xC3\x84, as other characters. Name the dictionary file WORDS.DCT and patch that name in "
                       "instead.\n",
                       {{"\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.exe", umlaut}}, {}, false}));
    r.push_back(named({"missing Cyrillic dictionary", Program::wordsift, {}, {}, {"\xD0\xBD\xD0\xB5\xD1\x82.dct", "out.txt"}, -1, 1, "",
                       "Could not open \xD0\xBD\xD0\xB5\xD1\x82.dct\n", {}, {"out.txt"}, false}));
    r.push_back(named({"missing Japanese word list", Program::wordkiln, {}, {}, {"\xE5\x8D\x98\xE8\xAA\x9E.txt", "o.dct"}, -1, 1, "",
                       "Error opening input file: No such file or directory\n", {}, {"o.dct"}, false}));
  }
  // Files that are more than a path, standard streams redirected, full or
  // closed, and pipes.
  const std::string listing = "ZZ\nCAT\nCAB\n";
  const std::string log = "earlier lines\n";
  const std::string same = "Input and output are the same file: ";
  const std::string own_out = "Output is the same file as standard output: ";
  const std::string own_err = "Output is the same file as standard error: ";
  const std::string full = "Error writing standard output: No space left on device\n";
  const std::string unpackable = dictionary({{bucket(4, 'A'), 1}, {bucket(5, 'D'), 1}}, "\x0A\xC8"s);
  // 300 records with code 26: their lines overflow standard output's buffer mid-run.
  const std::string invalid = dictionary({{bucket(2, 'Q'), 300}}, std::string(300, '\xD0'));
  // One file, whatever its type.
  r.push_back(with_fifo(special("word list and dictionary are one FIFO", Program::wordkiln, {}, {"f", "f"}, {}, 1, "",
                                same + "f\n", {}), "f"));
  r.push_back(with_fifo(special("dictionary and listing are one FIFO", Program::wordsift, {}, {"f", "f"}, {}, 1, "",
                                same + "f\n", {}), "f"));
  r.push_back(special("word list and dictionary are /dev/null", Program::wordkiln, {}, {"/dev/null", "/dev/null"}, {}, 1, "",
                      same + "/dev/null\n", {}));
  r.push_back(special("dictionary and listing are /dev/null", Program::wordsift, {}, {"/dev/null", "/dev/null"}, {}, 1, "",
                      same + "/dev/null\n", {}));
  // Paths that name what the program itself has open: its first file is descriptor 3.
  r.push_back(special("listing is the open dictionary", Program::wordsift, {{"in.dct", three}}, {"in.dct", "/proc/self/fd/3"}, {}, 1, "",
                      same + "/proc/self/fd/3\n", {{"in.dct", three}}));
  // The word list is opened first: descriptor 3 is not open yet, and the
  // dictionary is left as it was.
  r.push_back(special("word list is the dictionary about to be opened", Program::wordkiln, {{"o.dct", kEmptyDictionary}},
                      {"/proc/self/fd/3", "o.dct"}, {}, 1, "", "Error opening input file: No such file or directory\n",
                      {{"o.dct", kEmptyDictionary}}));
  r.push_back(special("dictionary is the open word list", Program::wordkiln, {{"w.txt", "ox\n"}}, {"w.txt", "/proc/self/fd/3"}, {}, 1,
                      "", same + "/proc/self/fd/3\n", {{"w.txt", "ox\n"}}));
  // Closed standard descriptors: the null device takes their place.
  r.push_back(special("listing to /dev/stdout, closed", Program::wordsift, {{"in.dct", three}}, {"in.dct", "/dev/stdout"},
                      closing(1), 0, "", "Done.", {{"in.dct", three}}));
  r.push_back(special("word list from /dev/stdin, closed", Program::wordkiln, {}, {"/dev/stdin", "o.dct"}, closing(0), 0, kEncoded, "",
                      {{"o.dct", kEmptyDictionary}}));
  r.push_back(special("standard output closed", Program::wordkiln, {{"w.txt", "ZZ CAT cab"}}, {"w.txt", "o.dct"}, closing(1), 0, "", "",
                      {{"o.dct", three}}));
  r.push_back(special("standard error closed, dictionary keeps out the messages", Program::wordkiln, {{"w.txt", "ABLE\nDON'T\n"}},
                      {"w.txt", "o.dct"}, closing(2), 1, "", "", {{"o.dct", unpackable}}));
  r.push_back(special("standard error closed, game keeps out the messages", Program::wordhook, {{"g.exe", game}},
                      {"g.exe", "ABCDEFGHI.DCT"}, closing(2), 1, "", "", {{"g.exe", game}}));
  // The program's own message streams.
  r.push_back(special("dictionary to /dev/stdout, a file", Program::wordkiln, {{"w.txt", "ox"}, {"log", log}}, {"w.txt", "/dev/stdout"},
                      output_to("log"), 1, "", own_out + "/dev/stdout\n", {{"log", log}}));
  r.push_back(special("dictionary is standard output's file", Program::wordkiln, {{"w.txt", "ox"}, {"log", log}}, {"w.txt", "log"},
                      output_to("log"), 1, "", own_out + "log\n", {{"log", log}}));
  r.push_back(special("listing to /dev/stdout, a file", Program::wordsift, {{"in.dct", three}, {"log", log}}, {"in.dct", "/dev/stdout"},
                      output_to("log"), 1, "", own_out + "/dev/stdout\n", {{"log", log}}));
  r.push_back(special("listing is standard error's file", Program::wordsift, {{"in.dct", three}, {"log", log}}, {"in.dct", "log"},
                      error_to("log"), 1, "", "", {{"log", log + own_err + "log\n"}}));
  // Each header before its words, as a reader of the pipe needs them.
  r.push_back(special("listing to /dev/stdout, a pipe", Program::wordsift, {{"in.dct", three}}, {"in.dct", "/dev/stdout"}, {}, 0,
                      headers(2) + "ZZ\n" + headers(3).substr(headers(2).size()) + "CAT\nCAB\n" + headers().substr(headers(3).size()),
                      "Done.", {}));
  r.push_back(special("dictionary to /dev/null, standard output too", Program::wordkiln, {{"w.txt", "ox"}}, {"w.txt", "/dev/null"},
                      output_to("/dev/null"), 0, "", "", {}));
  // Standard output that cannot be written.
  r.push_back(special("Wordkiln, standard output full", Program::wordkiln, {{"w.txt", "ZZ CAT cab"}}, {"w.txt", "o.dct"},
                      output_to("/dev/full"), 1, "", full, {{"o.dct", three}}));
  r.push_back(special("Wordsift, standard output full", Program::wordsift, {{"in.dct", three}}, {"in.dct", "out.txt"},
                      output_to("/dev/full"), 1, "", full, {{"out.txt", listing}}));
  r.push_back(special("Wordsift, standard output full in the middle", Program::wordsift, {{"in.dct", invalid}}, {"in.dct", "out.txt"},
                      output_to("/dev/full"), 1, "", full, {{"out.txt", ""}}));
  // Dictionaries through a pipe.
  r.push_back(special("piped dictionary", Program::wordsift, {}, {"/dev/stdin", "out.txt"}, piped(three), 0, headers(), "Done.",
                      {{"out.txt", listing}}));
  r.push_back(special("piped dictionary cut short", Program::wordsift, {}, {"/dev/stdin", "out.txt"},
                      piped(three.substr(0, 1795)), 1, headers(3), "Failed to read word data\n", {{"out.txt", "ZZ\nCAT\n"}}));
  r.push_back(special("piped dictionary without counts", Program::wordsift, {}, {"/dev/stdin", "out.txt"},
                      piped(three.substr(0, 751)), 1, "", "Failed to read word counts\n", {{"out.txt", ""}}));
  r.push_back(special("piped dictionary and listing are one pipe", Program::wordsift, {}, {"/dev/stdin", "/dev/stdin"}, piped(three), 1,
                      "", same + "/dev/stdin\n", {}));
  return r;
}
// clang-format on

TEST(FaultTable, EveryRowEndsAsExpected) {
  for (Row row : rows()) {
    if (row.posix_only && harness::windows_host()) continue;
    harness::TempDir dir;
    const std::string folder = std::filesystem::path(dir.path()).filename().string();
    for (std::string& arg : row.args) {
      const std::size_t at = arg.find("%DIR%");
      if (at != std::string::npos) {
        arg.replace(at, 5, folder);
        row.err = "Input and output are the same file: " + arg + "\n";
      }
    }
    for (const File& file : row.files) dir.write(file.name, file.bytes);
    for (const std::string& name : row.folders) std::filesystem::create_directory(dir.file(name));
    for (const std::string& name : row.fifos) ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << row.label;
    harness::RunOptions options = row.options;
    options.file_size_limit = row.file_size_limit;
    const harness::RunResult r = dir.run(row.program, row.args, options);
    EXPECT_EQ(r.signal, 0) << row.label;
    EXPECT_EQ(r.status, row.status) << row.label;
    EXPECT_EQ(r.out, harness::host_text(row.out)) << row.label;
    EXPECT_EQ(r.err, row.err == "Done." ? row.err : harness::host_text(row.err)) << row.label;
    for (const File& file : row.after) {
      // The listing, in the host's text form, is the file Wordsift was told to write.
      const bool listing =
          row.program == Program::wordsift && row.args.size() > 1 && file.name == row.args[1];
      EXPECT_TRUE(
          harness::same_bytes(dir.read(file.name), listing ? harness::host_text(file.bytes) : file.bytes))
          << row.label << ": " << file.name;
    }
    for (const std::string& name : row.absent) EXPECT_FALSE(dir.read(name)) << row.label << ": " << name;
  }
}

// A 64 KiB file system on a folder for the length of a scope: a tmpfs,
// where the tests may mount one (they run as root, or not at all).
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    std::filesystem::create_directory(path);
    mounted_ = mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0755") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

  // Takes up every byte that is left.
  void fill() const {
    const int descriptor = open((path_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(descriptor, 0);
    const std::string block(4096, 'f');
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    close(descriptor);
  }

 private:
  std::string path_;
  bool mounted_ = false;
};

// Every program on a disk that fills up, or is full already, sees the
// failed write, whichever write it is (the C runtime of Windows has fclose
// report no failure of its final flush): status 1 and the system's reason.
TEST(FaultTable, FullDiskIsNeverSuccess) {
  struct Case {
    std::string label;
    Program program;
    std::vector<File> files;  // made before the run, M/ on the small disk
    bool full;                // the disk filled up before the run
    std::vector<std::string> args;
    std::string out;
    std::string err;
    std::string left;  // the whole output, of which only a part may be there; or the game before
    bool unchanged;
  };
  const std::string three = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
  // 65,636 bytes: 100 more than the disk holds.
  std::string list;
  std::vector<std::pair<int, std::uint16_t>> counts;
  for (char letter = 'A'; letter <= 'P'; ++letter) {
    const int words = letter == 'P' ? 1922 : 2000;
    counts.push_back({bucket(3, letter), static_cast<std::uint16_t>(words)});
    list += repeated(std::string(1, letter) + "ZZ\n", words);
  }
  const std::string big = dictionary(counts, repeated("\xCE\x40", 31922));
  ASSERT_EQ(big.size(), 65636u);
  // 8000 words of 15 letters: a listing of 128,000 bytes.
  const std::string long_words = dictionary({{bucket(15, 'Q'), 8000}}, std::string(8000 * 9, '\0'));
  // A game file with a hole where the name goes: writing the name there
  // takes a block the full disk does not have.
  const std::string game(40148, 'G');
  const std::string no_space = ": No space left on device\n";
  // The outputs were made before: a run that runs out of disk leaves them as they were.
  const std::string earlier_dictionary = dictionary({{bucket(2, 'O'), 1}}, "\xB8");
  const std::string earlier_listing = "OX\n";
  const Case cases[] = {
      {"dictionary larger than the disk",
       Program::wordkiln,
       {{"w.txt", list}, {"M/k.dct", earlier_dictionary}},
       false,
       {"w.txt", "M/k.dct"},
       "",
       "Failed to write word data\nFailed to write word data\nNo space left on device\n",
       earlier_dictionary,
       true},
      {"listing larger than the disk",
       Program::wordsift,
       {{"in.dct", long_words}, {"M/list.txt", earlier_listing}},
       false,
       {"in.dct", "M/list.txt"},
       headers(),
       "Error writing output file" + no_space,
       earlier_listing,
       true},
      {"three-word listing on a full disk",
       Program::wordsift,
       {{"in.dct", three}, {"M/list.txt", earlier_listing}},
       true,
       {"in.dct", "M/list.txt"},
       headers(),
       "Error writing output file" + no_space,
       earlier_listing,
       true},
      {"game name on a full disk",
       Program::wordhook,
       {{"M/g.exe", game}},
       true,
       {"M/g.exe", "X.DCT"},
       "",
       "Could not write new dct filename to M/g.exe" + no_space,
       "",
       true},
      // The new game is whole beside the old one before it takes its place:
      // a disk with room for one game but not for two leaves the old one.
      {"game with no room beside it for its new copy",
       Program::wordhook,
       {{"M/g.exe", game}},
       false,
       {"M/g.exe", "X.DCT"},
       "",
       "Could not write new dct filename to M/g.exe" + no_space,
       "",
       true},
  };
  for (const Case& c : cases) {
    harness::TempDir dir;
    const SmallDisk disk(dir.file("M"));
    if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
    std::string game_before;
    for (const File& file : c.files) {
      if (file.name == "M/g.exe") {
        // The hole: the name's block, 32768 to 36863, never written.
        std::ofstream out(dir.file(file.name), std::ios::binary);
        out.write(file.bytes.data(), 32768);
        out.seekp(36864);
        out.write(file.bytes.data() + 36864, static_cast<std::streamsize>(file.bytes.size() - 36864));
        ASSERT_TRUE(out) << c.label;
        out.close();
        game_before = *dir.read(file.name);
      } else {
        dir.write(file.name, file.bytes);
      }
    }
    if (c.full) disk.fill();
    harness::RunOptions options;
    options.extra_env.push_back("LC_ALL=C.UTF-8");
    const harness::RunResult r = dir.run(c.program, c.args, options);
    EXPECT_EQ(r.signal, 0) << c.label;
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.out, harness::host_text(c.out)) << c.label;
    EXPECT_EQ(r.err, harness::host_text(c.err)) << c.label;
    const auto left = dir.read(c.program == Program::wordhook ? c.args[0] : c.args[1]);
    ASSERT_TRUE(left) << c.label;
    if (c.unchanged) {
      EXPECT_TRUE(harness::same_bytes(left, c.program == Program::wordhook ? game_before : c.left))
          << c.label;
      // Nothing of the run's is left on the disk.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("M")), {}), c.full ? 2 : 1)
          << c.label;
    } else {
      // Cut short where the disk ran out: no byte of it wrong.
      const std::string whole = c.program == Program::wordsift ? harness::host_text(c.left) : c.left;
      EXPECT_TRUE(left->size() < whole.size() || whole.empty()) << c.label << ": " << left->size();
      EXPECT_TRUE(harness::same_bytes(left, whole.substr(0, left->size()))) << c.label;
    }
  }
}

// A summary that cannot be written is said before the game is touched:
// the game is left as it was, status 1, and the earlier summary too.
TEST(FaultTable, ASummaryOnAFullDiskLeavesTheGameAsItWas) {
  harness::TempDir dir;
  const SmallDisk disk(dir.file("M"));
  if (!disk.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const std::string game(40148, 'G');
  dir.write("g.exe", game);
  dir.write("M/s.json", "old\n");
  disk.fill();
  const harness::RunResult r = dir.run(Program::wordhook, {"g.exe", "X.DCT", "--summary", "M/s.json"});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, harness::host_text("Error writing summary file: No space left on device\n"));
  EXPECT_TRUE(harness::same_bytes(dir.read("g.exe"), game));
  EXPECT_TRUE(harness::same_bytes(dir.read("M/s.json"), "old\n"));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"M", "g.exe"}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("M")), {}), 2);
}

}  // namespace

namespace {

// Swaps two names of a folder, over and over, in a process of its own,
// until the end of its scope.
class NameSwapper {
 public:
  NameSwapper(const std::string& first, const std::string& second) {
    pid_ = fork();
    if (pid_ == 0) {
      for (;;) renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE);
    }
  }
  ~NameSwapper() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

 private:
  pid_t pid_ = -1;
};

// A file renamed over the output while a run is between its look and its
// writing is never written over: each run writes whichever file it opened
// and looked at. Whatever the timing, both files end whole.
TEST(FaultTable, AFileRenamedOverTheOutputIsNeverLost) {
  const std::string three = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
  const std::string listing = harness::host_text("ZZ\nCAT\nCAB\n");  // as a run writes it
  const std::string mine = "MY\nOWN\nWORDS\n";
  struct Case {
    Program program;
    std::vector<File> files;  // the input, the output and the file swapped with it
    std::vector<std::string> args;
    std::string out;  // of a run that wrote; one that refused says so on standard error
    std::string err;
    std::string refused;
  };
  const Case cases[] = {
      {Program::wordkiln,
       {{"w.txt", "ZZ CAT cab"}, {"o.dct", three}, {"mine.txt", mine}},
       {"w.txt", "o.dct"},
       kEncoded,
       "",
       "o.dct is not a dictionary (a word list or a program?), so it is left as it is. The two file names "
       "may be "
       "swapped: the word list comes first. --force writes the dictionary over it anyway.\n"},
      {Program::wordsift,
       {{"in.dct", three}, {"out.txt", listing}, {"keep.dct", three}},
       {"in.dct", "out.txt"},
       headers(),
       "Done.",
       "out.txt is not a text file (a dictionary or a program?), so it is left as it is. The two file names "
       "may be "
       "swapped: the dictionary comes first. --force writes the listing over it anyway.\n"},
  };
  const std::string changed = harness::host_text(
      "Error writing output file: another file took its name while it was written, so it is left as it is\n");
  for (const Case& c : cases) {
    harness::TempDir dir;
    for (const File& file : c.files) dir.write(file.name, file.bytes);
    const std::string output = dir.file(c.files[1].name);
    const std::string other = dir.file(c.files[2].name);
    if (renameat2(AT_FDCWD, output.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0)
      GTEST_SKIP() << "this file system cannot exchange two names";
    int written = 0;
    int refused = 0;
    {
      const NameSwapper swapper(output, other);
      // Fewer where each run starts a launcher: the same check, in seconds.
      const int runs = harness::launched() ? 40 : 300;
      for (int run = 0; run < runs; ++run) {
        const harness::RunResult r = dir.run(c.program, c.args);
        ASSERT_EQ(r.signal, 0);
        if (r.status == 0) {
          EXPECT_EQ(r.out, harness::host_text(c.out));
          EXPECT_EQ(r.err, c.err == "Done." ? c.err : harness::host_text(c.err));
          ++written;
        } else if (r.err == changed) {
          // The name went to the other file after the output was looked at: nothing was replaced.
          EXPECT_EQ(r.status, 1);
          ++refused;
        } else {
          EXPECT_EQ(r.status, 1);
          EXPECT_EQ(r.err, harness::host_text(c.refused));
          ++refused;
        }
      }
    }
    // Whichever name each ended under, both are whole.
    std::vector<std::string> after = {*dir.read(c.files[1].name), *dir.read(c.files[2].name)};
    std::vector<std::string> before = {c.files[1].bytes, c.files[2].bytes};
    std::sort(after.begin(), after.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(after, before) << written << " runs wrote, " << refused << " refused";
    EXPECT_TRUE(harness::same_bytes(dir.read(c.files[0].name), c.files[0].bytes));
  }
}

// The game is read, then its new copy put in its place: a file swapped in
// under the game's name meanwhile is never written over, and the game is
// patched whole or left as it was. Each of the two ends as itself or as
// itself patched, whatever the timing.
TEST(FaultTable, AGameRenamedWhileItIsPatchedIsNeverLost) {
  harness::TempDir dir;
  std::string game(40148, 'G');
  game.replace(35225, 13, "SCRABBLE.DCT"s + '\0');
  std::string other = game;
  other.replace(0, 5, "OTHER");
  const auto patched = [](std::string bytes) { return bytes.replace(35225, 6, "X.DCT"s + '\0'); };
  dir.write("G.EXE", game);
  dir.write("O.EXE", other);
  const std::string first = dir.file("G.EXE");
  const std::string second = dir.file("O.EXE");
  if (renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
    GTEST_SKIP() << "this file system cannot exchange two names";
  const std::string changed = harness::host_text(
      "Could not write new dct filename to G.EXE: another file took its name while it was written, so it is "
      "left as it is\n");
  int written = 0;
  int refused = 0;
  {
    const NameSwapper swapper(first, second);
    const int runs = harness::launched() ? 40 : 300;
    for (int run = 0; run < runs; ++run) {
      const harness::RunResult r = dir.run(Program::wordhook, {"G.EXE", "X.DCT"});
      ASSERT_EQ(r.signal, 0);
      if (r.status == 0) {
        EXPECT_EQ(r.err, harness::host_text("G.EXE will now load X.DCT.\n" + not_beside("G.EXE", "X.DCT")));
        ++written;
      } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, changed);
        ++refused;
      }
    }
  }
  std::vector<std::string> after = {*dir.read("G.EXE"), *dir.read("O.EXE")};
  std::sort(after.begin(), after.end());
  const auto is = [](const std::string& bytes, const std::string& original, const std::string& patched_one) {
    return bytes == original || bytes == patched_one;
  };
  // The game and the other, each once: "GGGG..." sorts before "OTHER...".
  EXPECT_TRUE(is(after[0], game, patched(game)) && is(after[1], other, patched(other)))
      << written << " runs wrote, " << refused << " refused";
}

}  // namespace

namespace {

// However little storage the run gets, it ends in its result or in "Out of
// memory", status 1, every named file as it was: never in an abort.
// Too little for the loader to load the program: it says so, or below
// that it dies without a word.
bool not_loaded(const harness::RunResult& r) {
  return r.err.find("error while loading shared libraries") != std::string::npos ||
         r.err.find("cannot allocate TLS") != std::string::npos;
}

// The least address space, in KiB, at which a sweep starts: where the
// program's version runs, or the loader says it cannot load it.
long least_to_start(Program program) {
  long least = 1024;
  for (; least < 65536; least += 64) {
    harness::TempDir dir;
    harness::RunOptions options;
    options.address_space_limit = least * 1024;
    const harness::RunResult r = dir.run(program, {"--version"}, options);
    if (r.status == 0 || not_loaded(r)) break;
  }
  return least;
}

TEST(FaultTable, RunningOutOfStorageAnywhereEndsInOutOfMemory) {
  if (harness::launched() || harness::sanitized_build())
    GTEST_SKIP() << "the limit would fall on the launcher";
  std::string list;
  for (int i = 0; i < 40000; ++i)
    list.append("w").append(std::to_string(i * 7919 % 100000)).append("x Cat dog's\n");
  const std::string earlier = dictionary({{bucket(2, 'O'), 1}}, "\xB8");
  const long least = least_to_start(Program::wordkiln);
  int ended = 0;
  // Finely where the runtime sets itself up, then on up to the whole run.
  for (long kib = least; kib <= least + 24576; kib += kib < least + 3072 ? 16 : 256) {
    harness::TempDir dir;
    dir.write("w.txt", list);
    dir.write("o.dct", earlier);
    dir.write("left.txt", "old\n");
    harness::RunOptions options;
    options.address_space_limit = kib * 1024;
    const harness::RunResult r =
        dir.run(Program::wordkiln,
                {"--english", "--dropped", "left.txt", "--summary", "s.json", "w.txt", "o.dct"}, options);
    if (not_loaded(r)) continue;
    ASSERT_EQ(r.signal, 0) << kib << " KiB: " << r.err;
    if (r.status == 0) {
      ++ended;
      continue;
    }
    EXPECT_EQ(r.status, 1) << kib;
    EXPECT_EQ(r.err, "Out of memory\n") << kib << " KiB";
    EXPECT_TRUE(harness::same_bytes(dir.read("o.dct"), earlier)) << kib;
    EXPECT_TRUE(harness::same_bytes(dir.read("left.txt"), "old\n")) << kib;
    for (const std::string& name : dir.names())
      EXPECT_TRUE(name == "w.txt" || name == "o.dct" || name == "left.txt" || name == "s.json")
          << kib << ": " << name;
  }
  EXPECT_GT(ended, 0) << "no limit was high enough for the run to finish";
}

}  // namespace

namespace {

// The same for wordhook and Wordsift, each with an earlier game or listing
// and summary: however little storage the run gets, it ends in its result,
// or in "Out of memory" with status 1 and every file as it was before.
TEST(FaultTable, RunningOutOfStorageAnywhereLeavesTheGameAndTheListingAsTheyWere) {
  if (harness::launched() || harness::sanitized_build())
    GTEST_SKIP() << "the limit would fall on the launcher";
  const std::string three = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
  std::string game(40148, 'G');
  game.replace(35225, 13, "SCRABBLE.DCT"s + '\0');
  std::string patched = game;
  patched.replace(35225, 10, "WORDS.TXT"s + '\0');
  struct Case {
    Program program;
    std::vector<File> files;  // before the run, and after one that did not succeed
    std::vector<std::string> args;
    std::string out;         // of a run that succeeded
    std::string err;         // the same
    std::vector<File> done;  // its files, the summary's left out
  };
  const Case cases[] = {
      {Program::wordhook,
       {{"G.EXE", game}, {"words.txt", "CAT\n"}, {"s.json", "old\n"}},
       {"G.EXE", "WORDS.TXT", "--summary", "s.json"},
       "",
       "G.EXE will now load WORDS.TXT.\nWarning: WORDS.TXT beside the game is a word list, not a dictionary: "
       "the game cannot load it. Make a dictionary of it with Wordkiln words.txt WORDS.DCT and patch that "
       "name in.\n",
       {{"G.EXE", patched}, {"words.txt", "CAT\n"}}},
      {Program::wordsift,
       {{"in.dct", three}, {"out.txt", "OLD\n"}, {"s.json", "old\n"}},
       {"in.dct", "out.txt", "--summary", "s.json"},
       headers(),
       "Done.",
       {{"in.dct", three}, {"out.txt", "ZZ\nCAT\nCAB\n"}}},
  };
  for (const Case& c : cases) {
    const long least = least_to_start(c.program);
    int ended = 0;
    int failed = 0;
    for (long kib = least; kib <= least + 8192; kib += kib < least + 3072 ? 16 : 256) {
      harness::TempDir dir;
      for (const File& file : c.files) dir.write(file.name, file.bytes);
      harness::RunOptions options;
      options.address_space_limit = kib * 1024;
      const harness::RunResult r = dir.run(c.program, c.args, options);
      if (not_loaded(r)) continue;
      ASSERT_EQ(r.signal, 0) << kib << " KiB: " << r.err;
      std::vector<std::string> names;
      for (const File& file : c.files) names.push_back(file.name);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(dir.names(), names) << kib << " KiB";
      if (r.status == 0) {
        ++ended;
        EXPECT_EQ(r.out, c.out) << kib << " KiB";
        EXPECT_EQ(r.err, c.err) << kib << " KiB";
        for (const File& file : c.done)
          EXPECT_TRUE(harness::same_bytes(dir.read(file.name), file.bytes)) << kib;
        continue;
      }
      ++failed;
      EXPECT_EQ(r.status, 1) << kib;
      EXPECT_EQ(r.err, "Out of memory\n") << kib << " KiB";
      for (const File& file : c.files) {
        if (file.name == "s.json") continue;
        EXPECT_TRUE(harness::same_bytes(dir.read(file.name), file.bytes)) << kib;
      }
    }
    EXPECT_GT(ended, 0) << "no limit was high enough for the run to finish";
    EXPECT_GT(failed, 0) << "no limit was low enough for the run to run short";
  }
}

}  // namespace
