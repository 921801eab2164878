// Files that are more than a path: FIFOs, devices, descriptors the program
// opened itself, standard streams redirected, full or closed, and pipes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using harness::Program;
using harness::RunOptions;
using namespace std::string_literals;

// Runs the three programs on paths and streams that are more than plain files, and checks status,
// messages and the bytes left behind. rows() builds a table in which a Row holds one run and its
// expected result; the first test makes the row's files and FIFOs in a fresh directory, runs the
// program there and compares. The second test has no table: it lists the same dictionary from a
// file and from a pipe and expects equal results. Both tests skip on a Windows host.
struct File {
  std::string name;
  std::string bytes;
};

// rows() fills this by position, so inserting or moving a field shifts the values of every row.
// Files that are not named in after are not checked.
struct Row {
  std::string label;
  Program program;
  std::vector<File> files;         // made before the run
  std::vector<std::string> fifos;  // made before the run
  std::vector<std::string> args;
  RunOptions options;
  int status;
  std::string out;
  std::string err;
  std::vector<File> after;  // files and their bytes after the run
};

// The loop includes last: headers(3) gives the lines for 2 and 3, which is what a run prints when
// it stops among the records of length 3.
std::string headers(int last = 15) {
  std::string text;
  for (int length = 2; length <= last; ++length)
    text += "== Words of length " + std::to_string(length) + " ==\n";
  return text;
}

// The first letter comes from the bucket and the rest are 5-bit codes, A = 0, padded to whole
// bytes. ZZ stores Z = 25 = 11001, so C8; CAT stores 00000 10011, so 04 C0; CAB stores 00000
// 00001, so 00 40. With the 1792-byte head the file has 1797 bytes.
const std::string kThree = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);
const std::string kListing = "ZZ\nCAT\nCAB\n";
const std::string kEncoded = "Encoding complete!\n";
const std::string kLog = "earlier lines\n";

// Setting input, even to an empty string, gives the program a pipe as standard input; left unset,
// the harness opens /dev/null instead.
RunOptions piped(const std::string& bytes) {
  RunOptions options;
  options.input = bytes;
  return options;
}

// The harness opens this path for appending, inside the run's directory, so earlier bytes stay and
// RunResult::out stays empty.
RunOptions output_to(const std::string& file) {
  RunOptions options;
  options.output_file = file;
  return options;
}

RunOptions error_to(const std::string& file) {
  RunOptions options;
  options.error_file = file;
  return options;
}

// The harness closes it after the redirections, so the program really starts without that
// descriptor.
RunOptions closing(int descriptor) {
  RunOptions options;
  options.closed = {descriptor};
  return options;
}

// A FIFO that nobody writes: opening it would wait for ever.
RunOptions waiting_at_most(unsigned seconds) {
  RunOptions options;
  // The alarm outlives exec, so a program stuck in open is killed by SIGALRM and the row fails on
  // its signal instead of hanging the test.
  options.time_limit = seconds;
  return options;
}

// One row a line: the table reads as a table.
// clang-format off
std::vector<Row> rows() {
  const std::string same = "Input and output are the same file: ";
  const std::string own_out = "Output is the same file as standard output: ";
  const std::string own_err = "Output is the same file as standard error: ";
  const std::string full = "Error writing standard output: No space left on device\n";
  const std::string game(40148, 'G');
  // What Wordkiln leaves for ABLE and DON'T: both are counted, but only ABLE has a record, B L E =
  // 00001 01011 00100, so 0A C8. The apostrophe has no 5-bit code.
  const std::string unpackable = dictionary({{bucket(4, 'A'), 1}, {bucket(5, 'D'), 1}}, "\x0A\xC8"s);
  // 300 records with code 26: their lines overflow standard output's buffer mid-run.
  const std::string invalid = dictionary({{bucket(2, 'Q'), 300}}, std::string(300, '\xD0'));
  std::vector<Row> r;
  // One file, whatever its type.
  r.push_back({"word list and dictionary are one FIFO", Program::wordkiln, {}, {"f"}, {"f", "f"}, waiting_at_most(20), 1, "", same + "f\n", {}});
  r.push_back({"dictionary and listing are one FIFO", Program::wordsift, {}, {"f"}, {"f", "f"}, waiting_at_most(20), 1, "", same + "f\n", {}});
  r.push_back({"word list and dictionary are /dev/null", Program::wordkiln, {}, {}, {"/dev/null", "/dev/null"}, {}, 1, "", same + "/dev/null\n", {}});
  r.push_back({"dictionary and listing are /dev/null", Program::wordsift, {}, {}, {"/dev/null", "/dev/null"}, {}, 1, "", same + "/dev/null\n", {}});
  // Paths that name what the program itself has open: the first file it opens is descriptor 3.
  r.push_back({"listing is the open dictionary", Program::wordsift, {{"in.dct", kThree}}, {}, {"in.dct", "/proc/self/fd/3"}, {}, 1, "",
               same + "/proc/self/fd/3\n", {{"in.dct", kThree}}});
  // Here the dictionary is the file at descriptor 3, so it is open before the word list is. The
  // row expects it to be left empty, unlike the Wordsift row above, where the input keeps its
  // bytes.
  r.push_back({"word list is the open dictionary", Program::wordkiln, {{"o.dct", "ox\n"}}, {}, {"/proc/self/fd/3", "o.dct"}, {}, 1, "",
               same + "o.dct\n", {{"o.dct", ""}}});
  // Closed standard descriptors: the null device takes their place.
  r.push_back({"listing to /dev/stdout, closed", Program::wordsift, {{"in.dct", kThree}}, {}, {"in.dct", "/dev/stdout"}, closing(1), 0, "",
               "Done.", {{"in.dct", kThree}}});
  // The null device reads as an empty word list, so the result is a bare head with every count
  // zero.
  r.push_back({"word list from /dev/stdin, closed", Program::wordkiln, {}, {}, {"/dev/stdin", "o.dct"}, closing(0), 0, kEncoded, "",
               {{"o.dct", dictionary({}, "")}}});
  r.push_back({"standard output closed", Program::wordkiln, {{"w.txt", "ZZ CAT cab"}}, {}, {"w.txt", "o.dct"}, closing(1), 0, "", "",
               {{"o.dct", kThree}}});
  r.push_back({"standard error closed, dictionary keeps out the messages", Program::wordkiln, {{"w.txt", "ABLE\nDON'T\n"}}, {},
               {"w.txt", "o.dct"}, closing(2), 1, "", "", {{"o.dct", unpackable}}});
  r.push_back({"standard error closed, game keeps out the messages", Program::wordhook, {{"g.exe", game}}, {},
               {"g.exe", "ABCDEFGHI.DCT"}, closing(2), 1, "", "", {{"g.exe", game}}});
  // The program's own message streams.
  r.push_back({"dictionary to /dev/stdout, a file", Program::wordkiln, {{"w.txt", "ox"}, {"log", kLog}}, {}, {"w.txt", "/dev/stdout"},
               output_to("log"), 1, "", own_out + "/dev/stdout\n", {{"log", kLog}}});
  // The same clash as above, but reached by the file's own name, so comparing path strings would
  // not find it.
  r.push_back({"dictionary is standard output's file", Program::wordkiln, {{"w.txt", "ox"}, {"log", kLog}}, {}, {"w.txt", "log"},
               output_to("log"), 1, "", own_out + "log\n", {{"log", kLog}}});
  r.push_back({"listing to /dev/stdout, a file", Program::wordsift, {{"in.dct", kThree}, {"log", kLog}}, {}, {"in.dct", "/dev/stdout"},
               output_to("log"), 1, "", own_out + "/dev/stdout\n", {{"log", kLog}}});
  // The refusal itself goes to the log, after the earlier line, which is why err is empty and the
  // message is expected in the file.
  r.push_back({"listing is standard error's file", Program::wordsift, {{"in.dct", kThree}, {"log", kLog}}, {}, {"in.dct", "log"},
               error_to("log"), 1, "", "", {{"log", kLog + own_err + "log\n"}}});
  // Unlike a regular file, a pipe may be shared by the listing and the messages. The expected text
  // fixes their order too: the whole listing comes before the headers.
  r.push_back({"listing to /dev/stdout, a pipe", Program::wordsift, {{"in.dct", kThree}}, {}, {"in.dct", "/dev/stdout"}, {}, 0,
               kListing + headers(), "Done.", {}});
  // Both are the same device, yet the run must succeed: sharing /dev/null with standard output is
  // no clash.
  r.push_back({"dictionary to /dev/null, standard output too", Program::wordkiln, {{"w.txt", "ox"}}, {}, {"w.txt", "/dev/null"},
               output_to("/dev/null"), 0, "", "", {}});
  // Standard output that cannot be written.
  r.push_back({"Wordkiln, standard output full", Program::wordkiln, {{"w.txt", "ZZ CAT cab"}}, {}, {"w.txt", "o.dct"},
               output_to("/dev/full"), 1, "", full, {{"o.dct", kThree}}});
  r.push_back({"Wordsift, standard output full", Program::wordsift, {{"in.dct", kThree}}, {}, {"in.dct", "out.txt"},
               output_to("/dev/full"), 1, "", full, {{"out.txt", kListing}}});
  // No record decodes, so the listing exists but is empty, and the only complaint expected is the
  // one about standard output.
  r.push_back({"Wordsift, standard output full in the middle", Program::wordsift, {{"in.dct", invalid}}, {}, {"in.dct", "out.txt"},
               output_to("/dev/full"), 1, "", full, {{"out.txt", ""}}});
  // Dictionaries through a pipe.
  r.push_back({"piped dictionary", Program::wordsift, {}, {}, {"/dev/stdin", "out.txt"}, piped(kThree), 0, headers(), "Done.",
               {{"out.txt", kListing}}});
  // 1795 bytes are the head and three bytes of records: C8 and 04 C0. ZZ and CAT are listed, then
  // CAB's record is missing, so the headers stop at 3.
  r.push_back({"piped dictionary cut short", Program::wordsift, {}, {}, {"/dev/stdin", "out.txt"}, piped(kThree.substr(0, 1795)), 1,
               headers(3), "Failed to read word data\n", {{"out.txt", "ZZ\nCAT\n"}}});
  // The counts end at 24 + 2 * 364 = 752, so this is one byte short of them. The listing file is
  // still created.
  r.push_back({"piped dictionary without counts", Program::wordsift, {}, {}, {"/dev/stdin", "out.txt"}, piped(kThree.substr(0, 751)), 1,
               "", "Failed to read word counts\n", {{"out.txt", ""}}});
  r.push_back({"piped dictionary and listing are one pipe", Program::wordsift, {}, {}, {"/dev/stdin", "/dev/stdin"}, piped(kThree), 1,
               "", same + "/dev/stdin\n", {}});
  return r;
}
// clang-format on

TEST(FaultTable, SpecialFilesAndStandardStreams) {
  // FIFOs, /dev and /proc paths and closed descriptors are POSIX's, and Wine
  // cannot tell which file an inherited standard handle is.
  if (harness::windows_host()) GTEST_SKIP() << "needs a POSIX host";
  for (const Row& row : rows()) {
    harness::TempDir dir;
    for (const File& file : row.files) dir.write(file.name, file.bytes);
    // ASSERT leaves the whole test, so the remaining rows do not run; the EXPECT checks below let
    // the table go on.
    for (const std::string& name : row.fifos) ASSERT_EQ(mkfifo(dir.file(name).c_str(), 0600), 0) << row.label;
    const harness::RunResult r = dir.run(row.program, row.args, row.options);
    EXPECT_EQ(r.signal, 0) << row.label;
    EXPECT_EQ(r.status, row.status) << row.label;
    EXPECT_EQ(r.out, harness::host_text(row.out)) << row.label;
    EXPECT_EQ(r.err, row.err == "Done." ? row.err : harness::host_text(row.err)) << row.label;
    // A missing file reads as nullopt and fails, so a row that expects empty bytes also proves
    // that the file exists.
    for (const File& file : row.after) {
      const bool text = file.name == "out.txt" || file.name == "log";
      EXPECT_TRUE(
          harness::same_bytes(dir.read(file.name), text ? harness::host_text(file.bytes) : file.bytes))
          << row.label << ": " << file.name;
    }
  }
}

// Every kind of dictionary file, whole, cut short or damaged, lists the same
// from a pipe as from the file: the same listing, messages and status.
TEST(Wordsift, PipedDictionaryListsAsTheFileDoes) {
  if (harness::windows_host()) GTEST_SKIP() << "no path names standard input there";
  std::vector<std::string> dictionaries;
  // Cuts on both sides of each boundary: 24 where the counts start, 752 where they end, 1792 where
  // the records start. 1793 ends after ZZ, 1795 after CAT, and 1797 is the whole file.
  for (std::size_t size : {0u, 23u, 24u, 751u, 752u, 1000u, 1791u, 1792u, 1793u, 1795u, 1797u})
    dictionaries.push_back(kThree.substr(0, size));
  dictionaries.push_back(kThree + "TRAILING");
  // Damaged records between good ones: D0 holds code 26 and FF C0 holds 31 twice, both past Z =
  // 25, so the lister must report them and go on to the next record.
  dictionaries.push_back(
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s));
  // Far more than a pipe holds at once.
  dictionaries.push_back(dictionary({{bucket(15, 'Q'), 65535}}, std::string(65535 * 9, '\x11')));
  for (const std::string& bytes : dictionaries) {
    harness::TempDir dir;
    dir.write("in.dct", bytes);
    const harness::RunResult from_file = dir.run(Program::wordsift, {"in.dct", "file.txt"});
    const harness::RunResult from_pipe = dir.run(Program::wordsift, {"/dev/stdin", "pipe.txt"}, piped(bytes));
    EXPECT_EQ(from_pipe.status, from_file.status) << bytes.size();
    EXPECT_EQ(from_pipe.out, from_file.out) << bytes.size();
    EXPECT_EQ(from_pipe.err, from_file.err) << bytes.size();
    // Even a dictionary that fails must leave a listing file; the ASSERT also keeps the
    // dereference below from touching an empty optional.
    const auto listing = dir.read("file.txt");
    ASSERT_TRUE(listing) << bytes.size();
    EXPECT_TRUE(harness::same_bytes(dir.read("pipe.txt"), *listing)) << bytes.size();
  }
}

}  // namespace
