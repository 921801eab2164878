// Hostile inputs and failing files for all three programs: one table, each row
// with its status, both streams and what the files hold afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using harness::Program;
using namespace std::string_literals;

struct File {
  std::string name;
  std::string bytes;
};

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
};

std::string headers(int last = 15) {
  std::string text;
  for (int length = 2; length <= last; ++length)
    text += "== Words of length " + std::to_string(length) + " ==\n";
  return text;
}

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

Row with_limit(Row row, long limit) {
  row.file_size_limit = limit;
  row.posix_only = true;
  return row;
}

// One row a line: the table reads as a table.
// clang-format off
std::vector<Row> rows() {
  const std::string three = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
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
  // UTF-16 puts a NUL or a byte-order mark before every letter: no token
  // starts with a letter, so nothing is kept.
  r.push_back(kiln("UTF-16 text", "\xFF\xFE" "C\0A\0T\0\r\0\n\0O\0X\0\r\0\n\0"s, 0, kEncoded, "", kEmptyDictionary));
  r.push_back(kiln("a 50 MB single token", "ox " + std::string(50'000'000, 'Q') + " ox", 0, kEncoded, "", two_ox));
  r.push_back(kiln("only separators", repeated(" \r\n", 5000), 0, kEncoded, "", kEmptyDictionary));
  r.push_back(kiln("no final line end", "ox", 0, kEncoded, "", one_ox));
  r.push_back(kiln("CR-only line ends", "ox\rox\r", 0, kEncoded, "", two_ox));
  // Paths.
  r.push_back({"word list is a folder", Program::wordkiln, {}, {"dir"}, {"dir", "o.dct"}, -1, 1, "",
               "Error reading input file: Is a directory\n", {{"o.dct", std::string(24, '\0')}}, {}, true});
  r.push_back({"dictionary output is a folder", Program::wordkiln, {{"w.txt", "ox"}}, {"dir"}, {"w.txt", "dir"}, -1, 1,
               "", "Error opening output file: Is a directory\n", {{"w.txt", "ox"}}, {}, true});
  r.push_back({"dictionary input is a folder", Program::wordsift, {}, {"dir"}, {"dir", "out.txt"}, -1, 1, "",
               counts_error, {{"out.txt", ""}}, {}, true});
  r.push_back({"listing output is a folder", Program::wordsift, {{"in.dct", three}}, {"dir"}, {"in.dct", "dir"}, -1, 1,
               "", "Could not open dir\n", {{"in.dct", three}}, {}, false});
  r.push_back({"game is a folder", Program::wordhook, {}, {"dir"}, {"dir", "X.DCT"}, -1, 1, "",
               "Could not open dir for writing new dct filename.\n", {}, {}, false});
  r.push_back({"missing word list", Program::wordkiln, {}, {}, {"none.txt", "o.dct"}, -1, 1, "",
               "Error opening input file: No such file or directory\n", {{"o.dct", ""}}, {}, false});
  r.push_back({"missing dictionary", Program::wordsift, {}, {}, {"none.dct", "out.txt"}, -1, 1, "",
               "Could not open none.dct\n", {}, {"out.txt"}, false});
  r.push_back({"missing game", Program::wordhook, {}, {}, {"none.exe", "X.DCT"}, -1, 1, "",
               "Could not open none.exe for writing new dct filename.\n", {}, {"none.exe"}, false});
  r.push_back({"word list and dictionary are one file", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"w.txt", "./w.txt"},
               -1, 1, "", "Input and output are the same file: ./w.txt\n", {{"w.txt", "ox"}}, {}, false});
  // %DIR% stands for the test's own folder, reached from its parent.
  r.push_back({"dictionary and listing are one file", Program::wordsift, {{"in.dct", three}}, {},
               {"in.dct", "../%DIR%/in.dct"}, -1, 1, "", "", {{"in.dct", three}}, {}, false});
  r.push_back({"dictionary to /dev/full", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"w.txt", "/dev/full"}, -1, 1, "",
               "Failed to write word counts\n", {}, {}, true});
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
    const std::string whole = dictionary(counts, repeated("\xCE\x40", 52000));
    r.push_back(with_limit(kiln("dictionary hits the file-size limit", list, 1, "",
                                "Failed to write word data\nFailed to write word data\n", whole.substr(0, 50000)),
                           50000));
  }
  r.push_back(with_limit(sift("listing hits the file-size limit", three, 1, headers(),
                              "Error writing output file: File too large\n", "ZZ\nC"),
                         4));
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
                 "", "g.exe will now load ../x/y\\Z.DCT.\n", {{"g.exe", after}}, {}, false});
  }
  r.push_back(with_limit({"game write hits the file-size limit", Program::wordhook, {{"g.exe", game}}, {}, {"g.exe", "X.DCT"},
                          -1, 1, "", "Could not write new dct filename to g.exe: File too large\n", {{"g.exe", game}}, {},
                          false},
                         30000));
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
    harness::RunOptions options;
    options.file_size_limit = row.file_size_limit;
    const harness::RunResult r = dir.run(row.program, row.args, options);
    EXPECT_EQ(r.signal, 0) << row.label;
    EXPECT_EQ(r.status, row.status) << row.label;
    EXPECT_EQ(r.out, harness::host_text(row.out)) << row.label;
    EXPECT_EQ(r.err, row.err == "Done." ? row.err : harness::host_text(row.err)) << row.label;
    for (const File& file : row.after) {
      const bool listing = row.program == Program::wordsift && file.name == "out.txt";
      EXPECT_TRUE(
          harness::same_bytes(dir.read(file.name), listing ? harness::host_text(file.bytes) : file.bytes))
          << row.label << ": " << file.name;
    }
    for (const std::string& name : row.absent) EXPECT_FALSE(dir.read(name)) << row.label << ": " << name;
  }
}

}  // namespace
