// wordhook run as a process on a stand-in for the game executable.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"
#include "support/routes.h"

namespace {

using fixtures::not_beside;
using harness::host_text;
using harness::Program;
using harness::same_bytes;
using harness::TempDir;

// Runs wordhook on a made-up file of the one size it accepts and checks its status, both streams
// and the bytes of the file afterwards. stand_in makes the file before a run and patched the one
// expected after it; both come from the same fixed pattern, so a comparison of the whole file
// shows a stray write at any offset. Tables of rows cover the argument, size and name checks,
// single tests the directory, large-file and failed-write cases, and the last table goes through
// routes::run_all for pipes, FIFOs and devices.
constexpr std::size_t kGameSize = 40148;
// The name's field is 13 bytes, 35225 to 35237: up to twelve characters and a zero byte. The
// refusal of a thirteen-character name in the first table follows from that width.
constexpr std::size_t kNameOffset = 35225;

// A fixed pseudo-random pattern of the given size with an old name, and its
// zero byte, at the name's place.
std::string stand_in(std::size_t size, const std::string& old_name = "SCRABBLE.DCT") {
  std::string bytes(size, '\0');
  // The seed is fixed, so each call gives the same bytes for a size, which lets patched build its
  // expectation without seeing the file that was written.
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after few steps: the
    // lowest byte alone has a period of at most 256.
    byte = static_cast<char>(state >> 24);
  }
  // With the default name the field ends at 35225 + 12 + 1 = 35238, so a smaller size keeps the
  // bare pattern. Without the test, replace would throw std::out_of_range for the empty file,
  // whose size is below the offset.
  if (size >= kNameOffset + old_name.size() + 1)
    bytes.replace(kNameOffset, old_name.size() + 1, old_name + '\0');
  return bytes;
}

// The stand-in as it must be after the name went in.
std::string patched(const std::string& name, const std::string& old_name = "SCRABBLE.DCT") {
  std::string bytes = stand_in(kGameSize, old_name);
  // As many bytes are replaced as put in, so the size stays 40148 and what the old name had beyond
  // the new zero byte remains: AB.DCT over SCRABBLE.DCT leaves E.DCT after the zero.
  bytes.replace(kNameOffset, name.size() + 1, name + '\0');
  return bytes;
}

// The largest size_t cannot be a file's real size here, which leaves 0 free to mean an empty
// game.exe.
constexpr std::size_t kNoGame = static_cast<std::size_t>(-1);

// A dictionary of one word, CAT, to lie beside the game.
const std::string kDictionary =
    fixtures::dictionary({{fixtures::bucket(3, 'C'), 1}}, std::string("\x04\xC0", 2));

const char* const kExplanation = "This tool is only meant to be run on the 40148 byte DOS SCRABBLE.EXE\n\n";

struct Row {
  const char* label;
  std::size_t game_size;  // kNoGame: no game file at all
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  std::string game_after;  // empty: unchanged
};

TEST(Wordhook, CommandLinesSizesAndNames) {
  const std::string usage = "Usage: wordhook SCRABBLE.EXE example.dct\n";
  const std::string long_name(200, 'N');
  const Row rows[] = {
      {"no arguments", kGameSize, {}, 1, usage, "", ""},
      {"one argument", kGameSize, {"game.exe"}, 1, usage, "", ""},
      {"missing file",
       0,
       {"missing.exe", "WORDS.DCT"},
       1,
       "",
       "Could not open missing.exe for writing new dct filename.\nNo such file or directory\n",
       ""},
      {"one byte short",
       kGameSize - 1,
       {"game.exe", "WORDS.DCT"},
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n",
       ""},
      {"one byte long",
       kGameSize + 1,
       {"game.exe", "WORDS.DCT"},
       1,
       kExplanation,
       "Unexpected .exe size: 40149\n",
       ""},
      {"empty file", 0, {"game.exe", "WORDS.DCT"}, 1, kExplanation, "Unexpected .exe size: 0\n", ""},
      {"wrong size and too long a name",
       kGameSize - 1,
       {"game.exe", long_name},
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n",
       ""},
      {"nine characters",
       kGameSize,
       {"game.exe", "WORDS.DCT"},
       0,
       "",
       "game.exe will now load WORDS.DCT.\n" + not_beside("game.exe", "WORDS.DCT"),
       patched("WORDS.DCT")},
      {"no characters", kGameSize, {"game.exe", ""}, 1, "", "Dictionary filename must not be empty.\n", ""},
      {"wrong size and no name",
       kGameSize + 1,
       {"game.exe", ""},
       1,
       kExplanation,
       "Unexpected .exe size: 40149\n",
       ""},
      {"twelve characters",
       kGameSize,
       {"game.exe", "ABCDEFGH.DCT"},
       0,
       "",
       "game.exe will now load ABCDEFGH.DCT.\n" + not_beside("game.exe", "ABCDEFGH.DCT"),
       patched("ABCDEFGH.DCT")},
      {"twelve without a dot",
       kGameSize,
       {"game.exe", "ABCDEFGHIJKL"},
       0,
       "",
       "game.exe will now load ABCDEFGHIJKL.\n"
       "Warning: DOS cannot load ABCDEFGHIJKL as it stands: DOS cuts a name to 8 characters before the dot, "
       "so the "
       "game would look for ABCDEFGH. Name the dictionary file ABCDEFGH and patch that name in instead.\n",
       patched("ABCDEFGHIJKL")},
      {"thirteen characters",
       kGameSize,
       {"game.exe", "ABCDEFGHI.DCT"},
       1,
       "",
       "Dictionary filenames must be 8 characters + 3 character extension ABCDEFGHI.DCT is too long.\n",
       ""},
      {"a huge name",
       kGameSize,
       {"game.exe", long_name},
       1,
       "",
       "Dictionary filenames must be 8 characters + 3 character extension " + long_name + " is too long.\n",
       ""},
      {"path characters go in as typed",
       kGameSize,
       {"game.exe", "..\\a/b:C.dct"},
       0,
       "",
       "game.exe will now load ..\\a/b:C.dct.\n"
       "Warning: DOS cannot load ..\\a/b:C.dct as it stands: the game loads its dictionary from its own "
       "folder, and "
       "a DOS name holds no folder or drive. Name the dictionary file C.DCT and patch that name in "
       "instead.\n",
       patched("..\\a/b:C.dct")},
      {"extra arguments are ignored",
       kGameSize,
       {"game.exe", "mine.dct", "more"},
       0,
       "",
       "game.exe will now load mine.dct.\n" + not_beside("game.exe", "mine.dct"),
       patched("mine.dct")},
  };
  for (const Row& row : rows) {
    TempDir dir;
    const std::string before = row.game_size == kNoGame ? "" : stand_in(row.game_size);
    if (row.game_size != kNoGame) dir.write("game.exe", before);
    const harness::RunResult r = dir.run(Program::wordhook, row.args);
    EXPECT_EQ(r.status, row.status) << row.label;
    EXPECT_EQ(r.out, host_text(row.out)) << row.label;
    EXPECT_EQ(r.err, host_text(row.err)) << row.label;
    if (row.game_size != kNoGame) {
      EXPECT_TRUE(same_bytes(dir.read("game.exe"), row.game_after.empty() ? before : row.game_after))
          << row.label;
    }
  }
}

TEST(Wordhook, ShorterNameOverALongerOneKeepsTheOldTail) {
  TempDir dir;
  dir.write("game.exe", stand_in(kGameSize, "LONGNAME.DCT"));
  EXPECT_EQ(dir.run(Program::wordhook, {"game.exe", "AB.DCT"}).status, 0);
  const auto after = dir.read("game.exe");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->size(), kGameSize);
  // The length 13 is given since the literal holds zero bytes, at which a plain C string would
  // end. The six characters and the new zero cover LONGNAM, so E.DCT and the old zero are left.
  EXPECT_EQ(after->substr(kNameOffset, 13), std::string("AB.DCT\0E.DCT\0", 13));
  EXPECT_TRUE(same_bytes(after, patched("AB.DCT", "LONGNAME.DCT")));
}

TEST(Wordhook, DirectoryIsNotAGame) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("folder"));
  const harness::RunResult r = dir.run(Program::wordhook, {"folder", "WORDS.DCT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, host_text("Could not open folder for writing new dct filename.\nIs a directory\n"));
}

// Sizes beyond 32 bits are sizes in full: a file of 2^32 + 40148 bytes is
// no game, however its size looks in 32 bits, and one of 2^31 + 40148 has
// a size, not a negative one. Sparse, so they cost no disk.
TEST(Wordhook, SizesBeyond32BitsAreNoGame) {
  struct Row {
    unsigned long long size;
    std::string shown;
  };
  // 4294967296 + 40148 = 4295007444 is exactly 40148 in its low 32 bits, and 2147483648 + 40148 =
  // 2147523796 would read as -2147443500 in a signed 32-bit number.
  const Row rows[] = {{(1ULL << 32) + kGameSize, "4295007444"}, {(1ULL << 31) + kGameSize, "2147523796"}};
  for (const Row& row : rows) {
    TempDir dir;
    const std::string head = stand_in(kGameSize);
    dir.write("game.exe", head);
    std::error_code error;
    std::filesystem::resize_file(dir.file("game.exe"), row.size, error);
    // The error_code form of resize_file does not throw, so a file system that refuses the size
    // leads to a skip. GTEST_SKIP returns from the test, so the rows after it are left out too.
    if (error) GTEST_SKIP() << "no room for a sparse file of " << row.size << " bytes: " << error.message();
    const harness::RunResult r = dir.run(Program::wordhook, {"game.exe", "WORDS.DCT"});
    EXPECT_EQ(r.status, 1) << row.size;
    EXPECT_EQ(r.out, host_text(kExplanation)) << row.size;
    EXPECT_EQ(r.err, host_text("Unexpected .exe size: " + row.shown + "\n")) << row.size;
    EXPECT_EQ(std::filesystem::file_size(dir.file("game.exe")), row.size);
    // Where a size taken in 32 bits would have put the name.
    std::ifstream game(dir.file("game.exe"), std::ios::binary);
    std::string start(kGameSize, '\0');
    game.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_TRUE(same_bytes(start, head)) << row.size;
  }
}

TEST(Wordhook, FailedWriteIsNeverSuccess) {
  if (harness::windows_host()) GTEST_SKIP() << "no file-size limit";
  TempDir dir;
  const std::string before = stand_in(kGameSize);
  dir.write("game.exe", before);
  harness::RunOptions options;
  // The name would go in at 35225, past the limit of 35000, so the write fails although the file
  // is already longer. Status 1 with a message also shows that SIGXFSZ did not end the run, as it
  // does by default: the harness gives status -1 for that.
  options.file_size_limit = 35000;  // below the name's offset
  const harness::RunResult r = dir.run(Program::wordhook, {"game.exe", "WORDS.DCT"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Could not write new dct filename to game.exe: File too large\n");
  EXPECT_TRUE(same_bytes(dir.read("game.exe"), before));
}

}  // namespace

namespace {

// --show names what the game loads now and changes nothing; the other
// options end the run before any file is opened.
TEST(Wordhook, ShowHelpVersionAndUnknownOptions) {
  const std::string name = harness::invoked_name(Program::wordhook);
  const std::string usage = "Usage: " + name + " [--help] [--version] [--] SCRABBLE.EXE example.dct\n" +
                            "   or: " + name + " --show [--] SCRABBLE.EXE\n";
  std::string odd_name = stand_in(kGameSize);
  odd_name.replace(kNameOffset, 6, "AB\x1b[1m");
  std::string full_field = stand_in(kGameSize);
  full_field.replace(kNameOffset, 13, "ABCDEFGH.DCTX");  // no zero byte within 12
  struct Case {
    const char* label;
    std::string game;  // game.exe before the run; empty: none
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"an unpatched game",
       stand_in(kGameSize),
       {"--show", "game.exe"},
       0,
       "game.exe loads SCRABBLE.DCT\n",
       ""},
      {"a patched game", patched("MY.DCT"), {"--show", "game.exe"}, 0, "game.exe loads MY.DCT\n", ""},
      {"control bytes", odd_name, {"--show", "game.exe"}, 0, "game.exe loads AB\\x1B[1mLE.DCT\n", ""},
      {"twelve bytes, no zero", full_field, {"--show", "game.exe"}, 0, "game.exe loads ABCDEFGH.DCT\n", ""},
      {"the wrong size",
       stand_in(kGameSize - 1),
       {"--show", "game.exe"},
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n"},
      {"no game file",
       "",
       {"--show", "game.exe"},
       1,
       "",
       "Could not open game.exe to read its dct filename: No such file or directory\n"},
      {"--show alone",
       stand_in(kGameSize),
       {"--show"},
       1,
       "",
       name + ": --show needs the game file\n" + usage},
      {"--version", stand_in(kGameSize), {"--version"}, 0, "wordhook (dcttools) " DCT_VERSION "\n", ""},
      {"an unknown option",
       stand_in(kGameSize),
       {"--shw", "game.exe"},
       1,
       "",
       name + ": unknown option --shw\n" + usage},
      {"--show takes no value",
       stand_in(kGameSize),
       {"--show=game.exe"},
       1,
       "",
       name + ": option --show=game.exe takes no value\n" + usage},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (!c.game.empty()) dir.write("game.exe", c.game);
    const harness::RunResult r = dir.run(Program::wordhook, c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_EQ(r.out, host_text(c.out)) << c.label;
    EXPECT_EQ(r.err, host_text(c.err)) << c.label;
    if (!c.game.empty()) {
      EXPECT_TRUE(same_bytes(dir.read("game.exe"), c.game)) << c.label;
    }
  }
}

TEST(Wordhook, HelpSaysWhatItDoesAndEveryOption) {
  TempDir dir;
  const harness::RunResult r =
      dir.run(Program::wordhook, {"--help", "game.exe", "X.DCT", "--summary", "s.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part : {"Usage: ", "Writes a dictionary file name", "--show", "--summary FILE", "--help",
                           "--version", "  --  "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  EXPECT_TRUE(dir.names().empty());
}

// A game file whose name starts with -- is reached after --.
TEST(Wordhook, DoubleDashBeforeAGameFileThatLooksLikeAnOption) {
  TempDir dir;
  dir.write("--game.exe", stand_in(kGameSize));
  const harness::RunResult r = dir.run(Program::wordhook, {"--", "--game.exe", "MY.DCT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, host_text("--game.exe will now load MY.DCT.\n" + not_beside("--game.exe", "MY.DCT")));
  EXPECT_TRUE(same_bytes(dir.read("--game.exe"), patched("MY.DCT")));
}

// Takes the route by value and hands the changed copy back, so a row in a braced table can name
// its host without filling the fields that stand before hosts.
routes::Route on(routes::Hosts hosts, routes::Route route) {
  route.hosts = hosts;
  return route;
}

// Options wherever they stand, and only regular files read or patched:
// each route once, with every file of the folder afterwards.
TEST(Wordhook, OptionsAnywhereAndOnlyFilesAreGames) {
  using routes::Hosts;
  const std::string game = stand_in(kGameSize);
  const std::string name = harness::invoked_name(Program::wordhook);
  harness::RunOptions piped;
  piped.input = game;
  const std::string no_file = "not a file (a pipe or a device)";
  routes::Route folder{"--show on a folder",
                       Program::wordhook,
                       {},
                       {"--show", "somedir"},
                       1,
                       "",
                       "Could not open somedir to read its dct filename: Is a directory\n",
                       {}};
  folder.folders = {"somedir"};
  routes::Route fifo{"--show on a FIFO",
                     Program::wordhook,
                     {},
                     {"--show", "f"},
                     1,
                     "",
                     "Could not open f to read its dct filename: " + no_file + "\n",
                     {},
                     {},
                     Hosts::posix};
  fifo.fifos = {"f"};
  routes::Route fifo_patch{"a patch of a FIFO",
                           Program::wordhook,
                           {},
                           {"f", "X.DCT"},
                           1,
                           "",
                           "Could not open f for writing new dct filename.\n" + no_file + "\n",
                           {},
                           {},
                           Hosts::posix};
  fifo_patch.fifos = {"f"};
  routes::Route piped_show{"--show on a pipe",
                           Program::wordhook,
                           {},
                           {"--show", "/dev/stdin"},
                           1,
                           "",
                           "Could not open /dev/stdin to read its dct filename: " + no_file + "\n",
                           {},
                           {},
                           Hosts::posix,
                           piped};
  routes::Route piped_patch{"a patch of a pipe",
                            Program::wordhook,
                            {},
                            {"/dev/stdin", "X.DCT"},
                            1,
                            "",
                            "Could not open /dev/stdin for writing new dct filename.\n" + no_file + "\n",
                            {},
                            {},
                            Hosts::posix,
                            piped};
  const std::vector<routes::Route> table = {
      {"--show after the path",
       Program::wordhook,
       {{"G.EXE", game}},
       {"G.EXE", "--show"},
       0,
       "G.EXE loads SCRABBLE.DCT\n",
       "",
       {{"G.EXE", game}}},
      {"--version after the paths",
       Program::wordhook,
       {{"G.EXE", game}},
       {"G.EXE", "X.DCT", "--version"},
       0,
       "wordhook (dcttools) " DCT_VERSION "\n",
       "",
       {{"G.EXE", game}}},
      {"a name after --",
       Program::wordhook,
       {{"G.EXE", game}},
       {"G.EXE", "--", "--show"},
       0,
       "",
       "G.EXE will now load --show.\n" + not_beside("G.EXE", "--show"),
       {{"G.EXE", patched("--show")}}},
      folder,
      fifo,
      fifo_patch,
      piped_show,
      piped_patch,
      on(Hosts::windows, {"--show on NUL",
                          Program::wordhook,
                          {},
                          {"--show", "NUL"},
                          1,
                          "",
                          "Could not open NUL to read its dct filename: " + no_file + "\n",
                          {}}),
      on(Hosts::windows, {"a patch of NUL",
                          Program::wordhook,
                          {},
                          {"NUL", "X.DCT"},
                          1,
                          "",
                          "Could not open NUL for writing new dct filename.\n" + no_file + "\n",
                          {}}),
      on(Hosts::windows, {"the game in capitals, with a trailing dot",
                          Program::wordhook,
                          {{"g.exe", game}},
                          {"G.EXE.", "X.DCT"},
                          0,
                          "",
                          "G.EXE. will now load X.DCT.\n" + not_beside("G.EXE.", "X.DCT"),
                          {{"g.exe", patched("X.DCT")}}}),
  };
  routes::run_all(table);
}

}  // namespace

namespace {

// The summary of a wordhook run: the run line, the lines given, and the end
// line, whose texts are given as JSON ("null" or a quoted string).
std::string hook_summary(const std::string& lines, int status, bool patched, const std::string& game,
                         const std::string& name, const std::string& loads) {
  return "{\"kind\":\"run\",\"program\":\"wordhook\",\"version\":\"" DCT_VERSION "\"}\n" + lines +
         "{\"kind\":\"end\",\"status\":" + std::to_string(status) +
         ",\"patched\":" + (patched ? "true" : "false") + ",\"game\":" + game + ",\"name\":" + name +
         ",\"loads\":" + loads + "}\n";
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// --summary FILE beside each way a run ends: its status, both streams, the
// summary's exact lines and every other file of the folder.
TEST(Wordhook, SummaryOfEveryWayARunEnds) {
  using routes::Hosts;
  const std::string game = stand_in(kGameSize);
  const std::string short_game = stand_in(kGameSize - 1);
  const std::string name = harness::invoked_name(Program::wordhook);
  const std::string usage = "Usage: " + name + " [--help] [--version] [--] SCRABBLE.EXE example.dct\n" +
                            "   or: " + name + " --show [--] SCRABBLE.EXE\n";
  const std::string s = "s.json";
  const std::string g = quoted("G.EXE");
  const std::string none = "null";
  const fixtures::File the_game{"G.EXE", game};
  const auto args = [&s](std::vector<std::string> given) {
    given.insert(given.end(), {"--summary", s});
    return given;
  };
  const auto error = [](const std::string& id, const std::string& names) {
    return "{\"kind\":\"error\",\"error\":\"" + id + "\"" + names + "}\n";
  };
  routes::Route fifo{"a patch of a FIFO",
                     Program::wordhook,
                     {},
                     args({"f", "X.DCT"}),
                     1,
                     "",
                     "Could not open f for writing new dct filename.\nnot a file (a pipe or a device)\n",
                     {{s, hook_summary(error("not_a_file", ",\"path\":\"f\""), 1, false, quoted("f"),
                                       quoted("X.DCT"), none)}},
                     {},
                     Hosts::posix};
  fifo.fifos = {"f"};
  routes::Route folder{
      "a folder as the game",
      Program::wordhook,
      {},
      args({"somedir", "X.DCT"}),
      1,
      "",
      "Could not open somedir for writing new dct filename.\nIs a directory\n",
      {{s, hook_summary(error("open_game", ",\"path\":\"somedir\",\"reason\":\"Is a directory\""), 1, false,
                        quoted("somedir"), quoted("X.DCT"), none)}}};
  folder.folders = {"somedir"};
  routes::Route too_large{"a write beyond the file-size limit",
                          Program::wordhook,
                          {the_game},
                          args({"G.EXE", "X.DCT"}),
                          1,
                          "",
                          "Could not write new dct filename to G.EXE: File too large\n",
                          {the_game,
                           {s, hook_summary(error("write_game",
                                                  ",\"path\":\"G.EXE\",\"reason\":\"File too "
                                                  "large\""),
                                            1, false, g, quoted("X.DCT"), none)}},
                          {},
                          Hosts::posix};
  too_large.options.file_size_limit = 35000;
  routes::Route full_stdout{"--show to a full standard output",
                            Program::wordhook,
                            {the_game},
                            args({"--show", "G.EXE"}),
                            1,
                            "",
                            "Error writing standard output: No space left on device\n",
                            {the_game,
                             {s, hook_summary(error("write_standard_output",
                                                    ",\"reason\":\"No space left on "
                                                    "device\""),
                                              1, false, g, none, quoted("SCRABBLE.DCT"))}},
                            {},
                            Hosts::posix};
  full_stdout.options.output_file = "/dev/full";
  routes::Route stdout_file{"the summary is standard output's file",
                            Program::wordhook,
                            {the_game, {"log", ""}},
                            {"--summary", "log", "--show", "G.EXE"},
                            1,
                            "",
                            "Output is the same file as standard output: log\n",
                            {the_game, {"log", ""}},
                            {},
                            Hosts::posix};
  stdout_file.options.output_file = "log";
  // A device takes its lines only once the game is in place: its failure
  // then is said, and the status still says the game was patched.
  routes::Route full_summary{
      "the summary to a full device",
      Program::wordhook,
      {the_game, {"X.DCT", kDictionary}},
      {"G.EXE", "X.DCT", "--summary", "/dev/full"},
      0,
      "",
      "G.EXE will now load X.DCT.\nError writing summary file: No space left on device\n",
      {{"G.EXE", patched("X.DCT")}, {"X.DCT", kDictionary}},
      {},
      Hosts::posix};
  const std::vector<routes::Route> table = {
      {"a patch, no dictionary beside the game",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "WORDS.DCT"}),
       0,
       "",
       "G.EXE will now load WORDS.DCT.\n" + not_beside("G.EXE", "WORDS.DCT"),
       {{"G.EXE", patched("WORDS.DCT")},
        {s, hook_summary(
                "{\"kind\":\"warning\",\"warning\":\"missing\",\"name\":\"WORDS.DCT\",\"game\":\"G.EXE\"}\n",
                0, true, g, quoted("WORDS.DCT"), none)}}},
      {"a patch, the dictionary beside the game, over an earlier summary",
       Program::wordhook,
       {the_game, {"words.dct", kDictionary}, {s, "old\n"}},
       {"--summary=s.json", "G.EXE", "WORDS.DCT"},
       0,
       "",
       "G.EXE will now load WORDS.DCT.\n",
       {{"G.EXE", patched("WORDS.DCT")},
        {"words.dct", kDictionary},
        {s, hook_summary("", 0, true, g, quoted("WORDS.DCT"), none)}}},
      {"fifteen characters",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "ABCDEFGHIJ.DCT0"}),
       1,
       "",
       "Dictionary filenames must be 8 characters + 3 character extension ABCDEFGHIJ.DCT0 is too long.\n",
       {the_game,
        {s, hook_summary(error("name_too_long", ",\"name\":\"ABCDEFGHIJ.DCT0\""), 1, false, g,
                         quoted("ABCDEFGHIJ.DCT0"), none)}}},
      {"twelve characters without a dot",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "ABCDEFGHIJKL"}),
       0,
       "",
       "G.EXE will now load ABCDEFGHIJKL.\nWarning: DOS cannot load ABCDEFGHIJKL as it stands: DOS cuts a "
       "name to 8 "
       "characters before the dot, so the game would look for ABCDEFGH. Name the dictionary file ABCDEFGH "
       "and patch "
       "that name in instead.\n",
       {{"G.EXE", patched("ABCDEFGHIJKL")},
        {s,
         hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"ABCDEFGHIJKL\",\"reason\":"
                      "\"long_stem\",\"looked_for\":\"ABCDEFGH\",\"working\":\"ABCDEFGH\"}\n",
                      0, true, g, quoted("ABCDEFGHIJKL"), none)}}},
      {"a character DOS refuses",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "A*.DCT"}),
       0,
       "",
       "G.EXE will now load A*.DCT.\nWarning: DOS cannot load A*.DCT as it stands: DOS does not allow * in a "
       "name. "
       "Name the dictionary file A.DCT and patch that name in instead.\n",
       {{"G.EXE", patched("A*.DCT")},
        {s, hook_summary(
                "{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"A*.DCT\",\"reason\":\"character\","
                "\"character\":\"*\",\"working\":\"A.DCT\"}\n",
                0, true, g, quoted("A*.DCT"), none)}}},
      {"a folder in the name",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "d/MY.DCT"}),
       0,
       "",
       "G.EXE will now load d/MY.DCT.\nWarning: DOS cannot load d/MY.DCT as it stands: the game loads its "
       "dictionary "
       "from its own folder, and a DOS name holds no folder or drive. Name the dictionary file MY.DCT and "
       "patch that "
       "name in instead.\n",
       {{"G.EXE", patched("d/MY.DCT")},
        {s, hook_summary(
                "{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"d/MY.DCT\",\"reason\":\"folder\","
                "\"working\":\"MY.DCT\"}\n",
                0, true, g, quoted("d/MY.DCT"), none)}}},
      {"--show",
       Program::wordhook,
       {the_game},
       args({"--show", "G.EXE", "more"}),
       0,
       "G.EXE loads SCRABBLE.DCT\n",
       "",
       {the_game, {s, hook_summary("", 0, false, g, none, quoted("SCRABBLE.DCT"))}}},
      {"--show, the wrong size",
       Program::wordhook,
       {{"G.EXE", short_game}},
       args({"G.EXE", "--show"}),
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n",
       {{"G.EXE", short_game},
        {s, hook_summary(error("wrong_size", ",\"size\":40147"), 1, false, g, none, none)}}},
      {"--show, no game file",
       Program::wordhook,
       {},
       args({"--show", "G.EXE"}),
       1,
       "",
       "Could not open G.EXE to read its dct filename: No such file or directory\n",
       {{s, hook_summary(error("open_game", ",\"path\":\"G.EXE\",\"reason\":\"No such file or directory\""),
                         1, false, g, none, none)}}},
      {"--show alone",
       Program::wordhook,
       {},
       args({"--show"}),
       1,
       "",
       name + ": --show needs the game file\n" + usage,
       {{s, hook_summary(error("usage", ""), 1, false, none, none, none)}}},
      {"one path",
       Program::wordhook,
       {the_game},
       args({"G.EXE"}),
       1,
       "Usage: wordhook SCRABBLE.EXE example.dct\n",
       "",
       {the_game, {s, hook_summary(error("usage", ""), 1, false, g, none, none)}}},
      {"an unknown option before --summary",
       Program::wordhook,
       {the_game},
       args({"G.EXE", "--shw"}),
       1,
       "",
       name + ": unknown option --shw\n" + usage,
       {the_game}},
      {"an unknown option after --summary",
       Program::wordhook,
       {the_game},
       {"--summary", s, "--shw", "G.EXE"},
       1,
       "",
       name + ": unknown option --shw\n" + usage,
       {the_game, {s, hook_summary(error("option", ",\"option\":\"--shw\""), 1, false, none, none, none)}}},
      {"--version",
       Program::wordhook,
       {the_game},
       args({"--version"}),
       0,
       "wordhook (dcttools) " DCT_VERSION "\n",
       "",
       {the_game}},
      {"no game file",
       Program::wordhook,
       {},
       args({"G.EXE", "X.DCT"}),
       1,
       "",
       "Could not open G.EXE for writing new dct filename.\nNo such file or directory\n",
       {{s, hook_summary(error("open_game", ",\"path\":\"G.EXE\",\"reason\":\"No such file or directory\""),
                         1, false, g, quoted("X.DCT"), none)}}},
      fifo,
      folder,
      {"the wrong size",
       Program::wordhook,
       {{"G.EXE", short_game}},
       args({"G.EXE", "X.DCT"}),
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n",
       {{"G.EXE", short_game},
        {s, hook_summary(error("wrong_size", ",\"size\":40147"), 1, false, g, quoted("X.DCT"), none)}}},
      {"an empty name",
       Program::wordhook,
       {the_game},
       args({"G.EXE", ""}),
       1,
       "",
       "Dictionary filename must not be empty.\n",
       {the_game, {s, hook_summary(error("empty_name", ""), 1, false, g, quoted(""), none)}}},
      too_large,
      full_stdout,
      // The summary file itself, refused before the game is touched, and
      // then not written.
      {"the summary is the game",
       Program::wordhook,
       {the_game},
       {"G.EXE", "X.DCT", "--summary", "./G.EXE"},
       1,
       "",
       "Summary file and game file are the same file: ./G.EXE\n",
       {the_game}},
      // The summary is looked at and closed again, not held open: descriptor 3 names nothing.
      {"the game named as a descriptor the run does not hold",
       Program::wordhook,
       {the_game},
       args({"/proc/self/fd/3", "X.DCT"}),
       1,
       "",
       "Could not open /proc/self/fd/3 for writing new dct filename.\nNo such file or directory\n",
       {the_game,
        {s, hook_summary(
                error("open_game", ",\"path\":\"/proc/self/fd/3\",\"reason\":\"No such file or directory\""),
                1, false, quoted("/proc/self/fd/3"), quoted("X.DCT"), "null")}},
       {},
       Hosts::posix},
      {"a program as the summary",
       Program::wordhook,
       {the_game, {"OTHER.EXE", game}},
       {"G.EXE", "X.DCT", "--summary", "OTHER.EXE"},
       1,
       "",
       "OTHER.EXE is not a text file (a dictionary or a program?), so it is left as it is.\n",
       {the_game, {"OTHER.EXE", game}}},
      stdout_file,
      {"the summary in no folder",
       Program::wordhook,
       {the_game},
       {"G.EXE", "X.DCT", "--summary", "no/such/s.json"},
       1,
       "",
       "Error opening summary file: No such file or directory\n",
       {the_game}},
      full_summary,
  };
  routes::run_all(table);
}

// A name of any bytes goes into the summary as valid JSON: control bytes
// escaped, bytes that are no UTF-8 as U+FFFD; the warning shows them as
// \xNN.
TEST(Wordhook, SummaryEscapesTheBytesOfAName) {
  if (harness::windows_host()) GTEST_SKIP() << "a name that is no UTF-8 is no Windows name";
  TempDir dir;
  dir.write("G.EXE", stand_in(kGameSize));
  const std::string name = "\x1b\xFF.DCT";
  const harness::RunResult r = dir.run(Program::wordhook, {"G.EXE", name, "--summary", "s.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "G.EXE will now load " + name +
                ".\nWarning: DOS cannot load \\x1B\xFF.DCT as it stands: DOS does not allow \\x1B in a name. "
                "Name the dictionary file WORDS.DCT and patch that name in instead.\n");
  const std::string json = "\\u001b\xEF\xBF\xBD.DCT";
  EXPECT_TRUE(same_bytes(
      dir.read("s.json"),
      hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"" + json +
                       "\",\"reason\":\"character\",\"character\":\"\\u001b\",\"working\":\"WORDS.DCT\"}\n",
                   0, true, quoted("G.EXE"), quoted(json), "null")));
}

}  // namespace

namespace {

using routes::Hosts;

// A DOS program of a few bytes, and a word list, to lie beside the game.
const std::string kProgram = std::string("MZ\x90\0\x03\0\0\0", 8) + std::string(100, '\x7F');
const std::string kWordList = "CAT\nDOG\n";

std::string loads(const std::string& game, const std::string& name) {
  return game + " will now load " + name + ".\n";
}

std::string word_list_warning(const std::string& name, const std::string& command) {
  return "Warning: " + name +
         " beside the game is a word list, not a dictionary: the game cannot load it. Make a dictionary of "
         "it with " +
         command + " and patch that name in.\n";
}

// The game is read whole and written whole into a new file beside it, which
// takes its place: a game that may not be written is refused as before, a
// folder where no new file can be made leaves the game as it was, and no
// file of the run's is left beside it.
TEST(Wordhook, TheGameIsReplacedWholeOrLeftAsItWas) {
  const std::string game = stand_in(kGameSize);
  routes::Route mode{"the game's mode is kept",
                     Program::wordhook,
                     {{"G.EXE", game}},
                     {"G.EXE", "X.DCT"},
                     0,
                     "",
                     loads("G.EXE", "X.DCT") + not_beside("G.EXE", "X.DCT"),
                     {{"G.EXE", patched("X.DCT")}},
                     {},
                     Hosts::posix};
  mode.modes = {{"G.EXE", 0751}};
  routes::Route read_only{"a game that may only be read",
                          Program::wordhook,
                          {{"G.EXE", game}},
                          {"G.EXE", "X.DCT"},
                          1,
                          "",
                          "Could not open G.EXE for writing new dct filename.\nPermission denied\n",
                          {{"G.EXE", game}},
                          {},
                          Hosts::posix};
  read_only.modes = {{"G.EXE", 0444}};
  read_only.options.unprivileged = true;
  routes::Route write_only{"a game that may only be written",
                           Program::wordhook,
                           {{"G.EXE", game}},
                           {"G.EXE", "X.DCT"},
                           1,
                           "",
                           "Could not open G.EXE for writing new dct filename.\nPermission denied\n",
                           {{"G.EXE", game}},
                           {},
                           Hosts::posix};
  write_only.write_only = {"G.EXE"};
  // Such a game was once patched where it lay; its whole new copy needs a new file in its folder.
  routes::Route closed_folder{"a game in a folder that takes no new file",
                              Program::wordhook,
                              {{"d/G.EXE", game}},
                              {"d/G.EXE", "X.DCT"},
                              1,
                              "",
                              "Could not write new dct filename to d/G.EXE: Permission denied\n",
                              {{"d/G.EXE", game}},
                              {},
                              Hosts::posix};
  closed_folder.folders = {"d"};
  closed_folder.modes = {{"d/G.EXE", 0666}, {"d", 0555}};
  closed_folder.options.unprivileged = true;
  routes::Route in_folder{"a game in a folder",
                          Program::wordhook,
                          {{"d/G.EXE", game}, {"d/X.DCT", kDictionary}},
                          {"d/G.EXE", "X.DCT"},
                          0,
                          "",
                          loads("d/G.EXE", "X.DCT"),
                          {{"d/G.EXE", patched("X.DCT")}, {"d/X.DCT", kDictionary}}};
  in_folder.folders = {"d"};
  const std::vector<routes::Route> table = {
      mode,
      read_only,
      write_only,
      closed_folder,
      in_folder,
      {"a game of the wrong size, left alone",
       Program::wordhook,
       {{"G.EXE", stand_in(kGameSize - 1)}},
       {"G.EXE", "X.DCT"},
       1,
       kExplanation,
       "Unexpected .exe size: 40147\n",
       {{"G.EXE", stand_in(kGameSize - 1)}}},
  };
  routes::run_all(table);
}

// The new game takes the old one's name; the old file itself is not
// written: a second name for it (a hard link) still has the old game, a
// symbolic link still leads to the game, now patched.
TEST(Wordhook, APatchPutsANewFileInTheGamesPlace) {
  if (harness::windows_host()) GTEST_SKIP() << "POSIX links";
  TempDir dir;
  const std::string game = stand_in(kGameSize);
  dir.write("G.EXE", game);
  std::filesystem::create_hard_link(dir.file("G.EXE"), dir.file("OLD.EXE"));
  std::filesystem::create_symlink("G.EXE", dir.file("LINK.EXE"));
  const harness::RunResult r = dir.run(Program::wordhook, {"LINK.EXE", "X.DCT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, loads("LINK.EXE", "X.DCT") + not_beside("LINK.EXE", "X.DCT"));
  EXPECT_TRUE(same_bytes(dir.read("G.EXE"), patched("X.DCT")));
  EXPECT_TRUE(same_bytes(dir.read("OLD.EXE"), game));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LINK.EXE")));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"G.EXE", "LINK.EXE", "OLD.EXE"}));
}

// The file the name finds beside the game, in any capitals, is looked at
// as Wordsift looks at its input: a word list or a program there is said,
// with what to do instead; a dictionary, or a file too short to tell, is not.
TEST(Wordhook, WarnsOfAWordListOrAProgramBesideTheGame) {
  const std::string game = stand_in(kGameSize);
  const fixtures::File the_game{"G.EXE", game};
  const std::string program_warning =
      "Warning: OTHER.EXE beside the game is a program, not a dictionary: the game cannot load it. Patch in "
      "the "
      "name of a dictionary that Wordkiln made instead.\n";
  routes::Route in_folder{
      "in the game's folder",
      Program::wordhook,
      {{"game/G.EXE", game}, {"game/LIST.TXT", kWordList}},
      {"game/G.EXE", "LIST.TXT"},
      0,
      "",
      loads("game/G.EXE", "LIST.TXT") + word_list_warning("LIST.TXT", "Wordkiln game/LIST.TXT game/LIST.DCT"),
      {{"game/G.EXE", patched("LIST.TXT")}, {"game/LIST.TXT", kWordList}}};
  in_folder.folders = {"game"};
  const std::vector<routes::Route> table = {
      {"a word list",
       Program::wordhook,
       {the_game, {"WORDS.TXT", kWordList}},
       {"G.EXE", "WORDS.TXT"},
       0,
       "",
       loads("G.EXE", "WORDS.TXT") + word_list_warning("WORDS.TXT", "Wordkiln WORDS.TXT WORDS.DCT"),
       {{"G.EXE", patched("WORDS.TXT")}, {"WORDS.TXT", kWordList}}},
      {"a word list without an extension",
       Program::wordhook,
       {the_game, {"WORDS", kWordList}},
       {"G.EXE", "WORDS"},
       0,
       "",
       loads("G.EXE", "WORDS") + word_list_warning("WORDS", "Wordkiln WORDS WORDS.DCT"),
       {{"G.EXE", patched("WORDS")}, {"WORDS", kWordList}}},
      // The command names the file as the host's folder spells it.
      {"a word list in other capitals",
       Program::wordhook,
       {the_game, {"words.txt", kWordList}},
       {"G.EXE", "WORDS.TXT"},
       0,
       "",
       loads("G.EXE", "WORDS.TXT") + word_list_warning("WORDS.TXT", "Wordkiln words.txt WORDS.DCT"),
       {{"G.EXE", patched("WORDS.TXT")}, {"words.txt", kWordList}},
       {},
       Hosts::posix},
      {"a word list in other capitals, found by its name",
       Program::wordhook,
       {the_game, {"words.txt", kWordList}},
       {"G.EXE", "WORDS.TXT"},
       0,
       "",
       loads("G.EXE", "WORDS.TXT") + word_list_warning("WORDS.TXT", "Wordkiln WORDS.TXT WORDS.DCT"),
       {{"G.EXE", patched("WORDS.TXT")}, {"words.txt", kWordList}},
       {},
       Hosts::windows},
      {"a word list of the dictionary's name",
       Program::wordhook,
       {the_game, {"WORDS.DCT", kWordList}},
       {"G.EXE", "WORDS.DCT"},
       0,
       "",
       loads("G.EXE", "WORDS.DCT") + "Warning: WORDS.DCT beside the game is a word list, not a dictionary: "
                                     "the game cannot load it. Rename it "
                                     "WORDS.TXT and make the dictionary of it with Wordkiln WORDS.TXT "
                                     "WORDS.DCT: the game then loads that.\n",
       {{"G.EXE", patched("WORDS.DCT")}, {"WORDS.DCT", kWordList}}},
      {"a text with a zero byte only after a dictionary's head",
       Program::wordhook,
       {the_game, {"LONG.TXT", std::string(1792, 'A') + '\0'}},
       {"G.EXE", "LONG.TXT"},
       0,
       "",
       loads("G.EXE", "LONG.TXT") + word_list_warning("LONG.TXT", "Wordkiln LONG.TXT LONG.DCT"),
       {{"G.EXE", patched("LONG.TXT")}, {"LONG.TXT", std::string(1792, 'A') + '\0'}}},
      in_folder,
      {"a program",
       Program::wordhook,
       {the_game, {"OTHER.EXE", kProgram}},
       {"G.EXE", "OTHER.EXE"},
       0,
       "",
       loads("G.EXE", "OTHER.EXE") + program_warning,
       {{"G.EXE", patched("OTHER.EXE")}, {"OTHER.EXE", kProgram}}},
      {"a dictionary",
       Program::wordhook,
       {the_game, {"WORDS.DCT", kDictionary}},
       {"G.EXE", "WORDS.DCT"},
       0,
       "",
       loads("G.EXE", "WORDS.DCT"),
       {{"G.EXE", patched("WORDS.DCT")}, {"WORDS.DCT", kDictionary}}},
      {"an empty file, which Wordsift too lists as a dictionary would be",
       Program::wordhook,
       {the_game, {"EMPTY.DCT", ""}},
       {"G.EXE", "EMPTY.DCT"},
       0,
       "",
       loads("G.EXE", "EMPTY.DCT"),
       {{"G.EXE", patched("EMPTY.DCT")}, {"EMPTY.DCT", ""}}},
      {"a word list, in the summary",
       Program::wordhook,
       {the_game, {"WORDS.TXT", kWordList}},
       {"G.EXE", "WORDS.TXT", "--summary", "s.json"},
       0,
       "",
       loads("G.EXE", "WORDS.TXT") + word_list_warning("WORDS.TXT", "Wordkiln WORDS.TXT WORDS.DCT"),
       {{"G.EXE", patched("WORDS.TXT")},
        {"WORDS.TXT", kWordList},
        {"s.json",
         hook_summary("{\"kind\":\"warning\",\"warning\":\"not_a_dictionary\",\"name\":\"WORDS.TXT\","
                      "\"path\":\"WORDS.TXT\",\"found\":\"text\"}\n",
                      0, true, quoted("G.EXE"), quoted("WORDS.TXT"), "null")}}},
      {"a program, in the summary",
       Program::wordhook,
       {the_game, {"OTHER.EXE", kProgram}},
       {"G.EXE", "OTHER.EXE", "--summary", "s.json"},
       0,
       "",
       loads("G.EXE", "OTHER.EXE") + program_warning,
       {{"G.EXE", patched("OTHER.EXE")},
        {"OTHER.EXE", kProgram},
        {"s.json",
         hook_summary("{\"kind\":\"warning\",\"warning\":\"not_a_dictionary\",\"name\":\"OTHER.EXE\","
                      "\"path\":\"OTHER.EXE\",\"found\":\"program\"}\n",
                      0, true, quoted("G.EXE"), quoted("OTHER.EXE"), "null")}}},
  };
  routes::run_all(table);
}

// A game of the wrong size whose dictionary name is a file of the game's
// size: the two were given the other way round, and the run says so.
TEST(Wordhook, SaysWhenTheTwoNamesMayBeSwapped) {
  const std::string game = stand_in(kGameSize);
  const std::string swapped =
      "The two file names may be swapped: the game comes first, and SCRABBLE.EXE is 40148 bytes long, as the "
      "game "
      "is.\n";
  routes::Route folder{"a folder as the dictionary's name",
                       Program::wordhook,
                       {{"W.DCT", kDictionary}},
                       {"W.DCT", "SCRABBLE.EXE"},
                       1,
                       kExplanation,
                       "Unexpected .exe size: 1794\n",
                       {{"W.DCT", kDictionary}}};
  folder.folders = {"SCRABBLE.EXE"};
  const std::vector<routes::Route> table = {
      {"the dictionary first",
       Program::wordhook,
       {{"W.DCT", kDictionary}, {"SCRABBLE.EXE", game}},
       {"W.DCT", "SCRABBLE.EXE"},
       1,
       kExplanation,
       "Unexpected .exe size: 1794\n" + swapped,
       {{"W.DCT", kDictionary}, {"SCRABBLE.EXE", game}}},
      {"the dictionary first, in the summary",
       Program::wordhook,
       {{"W.DCT", kDictionary}, {"SCRABBLE.EXE", game}},
       {"W.DCT", "SCRABBLE.EXE", "--summary", "s.json"},
       1,
       kExplanation,
       "Unexpected .exe size: 1794\n" + swapped,
       {{"W.DCT", kDictionary},
        {"SCRABBLE.EXE", game},
        {"s.json",
         hook_summary("{\"kind\":\"error\",\"error\":\"wrong_size\",\"size\":1794,\"swapped\":true}\n", 1,
                      false, quoted("W.DCT"), quoted("SCRABBLE.EXE"), "null")}}},
      {"a second file one byte short of the game",
       Program::wordhook,
       {{"W.DCT", kDictionary}, {"SCRABBLE.EXE", stand_in(kGameSize - 1)}},
       {"W.DCT", "SCRABBLE.EXE"},
       1,
       kExplanation,
       "Unexpected .exe size: 1794\n",
       {{"W.DCT", kDictionary}, {"SCRABBLE.EXE", stand_in(kGameSize - 1)}}},
      {"no second file",
       Program::wordhook,
       {{"W.DCT", kDictionary}},
       {"W.DCT", "SCRABBLE.EXE"},
       1,
       kExplanation,
       "Unexpected .exe size: 1794\n",
       {{"W.DCT", kDictionary}}},
      folder,
  };
  routes::run_all(table);
}

// DOS opens a device's name, whatever its case and extension, as the
// device: the game would never read such a file. On every host, as the
// name is the game's, not the host's.
TEST(Wordhook, WarnsOfTheNamesOfDosDevices) {
  const std::string game = stand_in(kGameSize);
  struct Device {
    const char* name;
    const char* device;
    const char* working;
  };
  const Device devices[] = {{"NUL.DCT", "NUL", "NUL1.DCT"},
                            {"CON", "CON", "CON1"},
                            {"aux.dct", "AUX", "AUX1.DCT"},
                            {"COM1.DCT", "COM1", "COM11.DCT"},
                            {"LPT1", "LPT1", "LPT11"},
                            {"PRN.X", "PRN", "PRN1.X"},
                            {"CLOCK$.DCT", "CLOCK$", "CLOCK$1.DCT"},
                            {"Com9.Txt", "COM9", "COM91.TXT"}};
  std::vector<routes::Route> table;
  for (const Device& d : devices) {
    const std::string name = d.name;
    const std::string device = d.device;
    table.push_back({name,
                     Program::wordhook,
                     {{"G.EXE", game}},
                     {"G.EXE", name},
                     0,
                     "",
                     loads("G.EXE", name) + "Warning: DOS cannot load " + name + " as it stands: DOS takes " +
                         device + ", with any extension, for its device " + device +
                         " and opens that, never a file. Name the dictionary file " + d.working +
                         " and patch that name in instead.\n",
                     {{"G.EXE", patched(name)}}});
  }
  table.push_back(
      {"a device's name in the summary",
       Program::wordhook,
       {{"G.EXE", game}},
       {"G.EXE", "nul.dct", "--summary", "s.json"},
       0,
       "",
       loads("G.EXE", "nul.dct") +
           "Warning: DOS cannot load nul.dct as it stands: DOS takes NUL, with any extension, for its "
           "device NUL and opens that, never a file. Name the dictionary file NUL1.DCT and patch that "
           "name in instead.\n",
       {{"G.EXE", patched("nul.dct")},
        {"s.json", hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"nul.dct\","
                                "\"reason\":\"device\",\"device\":\"NUL\",\"working\":\"NUL1.DCT\"}\n",
                                0, true, quoted("G.EXE"), quoted("nul.dct"), "null")}}});
  // Names a device's begins with are files.
  for (const char* name : {"NULL.DCT", "COM10.DCT", "CONFIG"})
    table.push_back({name,
                     Program::wordhook,
                     {{"G.EXE", game}},
                     {"G.EXE", name},
                     0,
                     "",
                     loads("G.EXE", name) + not_beside("G.EXE", name),
                     {{"G.EXE", patched(name)}}});
  routes::run_all(table);
}

// However the storage runs out, at whichever allocation (every one after
// the first N refused, N from 0 up), the run ends patched with status 0 or
// in "Out of memory" with status 1 and the game as it was; never by a
// signal, never with a file of its own left behind. The name is found
// beside the game only by reading the folder, which must not end the run.
TEST(Wordhook, StorageRunningOutAtAnyAllocationLeavesTheGameWholeAndTheStatusTrue) {
  if (harness::launched() || harness::sanitized_build()) GTEST_SKIP() << "needs the allocation shim";
  const std::string game = stand_in(kGameSize);
  const std::string err =
      loads("G.EXE", "WORDS.TXT") + word_list_warning("WORDS.TXT", "Wordkiln words.txt WORDS.DCT");
  const std::string summary = hook_summary(
      "{\"kind\":\"warning\",\"warning\":\"not_a_dictionary\",\"name\":\"WORDS.TXT\",\"path\":"
      "\"words.txt\",\"found\":\"text\"}\n",
      0, true, quoted("G.EXE"), quoted("WORDS.TXT"), "null");
  int out_of_memory = 0;
  bool patched_run = false;
  for (int after = 0; after < 2000 && !patched_run; ++after) {
    TempDir dir;
    dir.write("G.EXE", game);
    dir.write("words.txt", kWordList);
    dir.write("s.json", "old\n");
    harness::RunOptions options;
    options.extra_env = {"LD_PRELOAD=" DCT_FAILALLOC_PATH, "DCT_FAIL_ALLOC_AFTER=" + std::to_string(after)};
    const harness::RunResult r =
        dir.run(Program::wordhook, {"G.EXE", "WORDS.TXT", "--summary", "s.json"}, options);
    ASSERT_EQ(r.signal, 0) << after << ": " << r.err;
    EXPECT_EQ(r.out, "") << after;
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"G.EXE", "s.json", "words.txt"})) << after;
    if (r.status == 0) {
      patched_run = true;
      EXPECT_EQ(r.err, err) << after;
      EXPECT_TRUE(same_bytes(dir.read("G.EXE"), patched("WORDS.TXT"))) << after;
      EXPECT_TRUE(same_bytes(dir.read("s.json"), summary)) << after;
      continue;
    }
    ++out_of_memory;
    EXPECT_EQ(r.status, 1) << after;
    EXPECT_EQ(r.err, "Out of memory\n") << after;
    EXPECT_TRUE(same_bytes(dir.read("G.EXE"), game)) << after;
    // The earlier summary, or one that says the game was not patched.
    const std::string left = dir.read("s.json").value_or("");
    EXPECT_TRUE(left == "old\n" || left.find("\"status\":1,\"patched\":false") != std::string::npos)
        << after << ": " << left;
  }
  EXPECT_TRUE(patched_run) << "no run had storage enough to patch the game";
  EXPECT_GT(out_of_memory, 0);
}

}  // namespace
