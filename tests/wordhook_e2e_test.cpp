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

// The rows with two faults fix the order of the checks: a wrong size is reported ahead of a name
// that is too long or empty. The sizes 40147 and 40149 stand on either side of the one accepted,
// and the names of 12 and 13 characters on either side of the length limit.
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
       "Warning: DOS cannot load ABCDEFGHIJKL as it stands: DOS cuts a name to 8 characters before the dot, so the "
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
       "Warning: DOS cannot load ..\\a/b:C.dct as it stands: the game loads its dictionary from its own folder, and "
       "a DOS name holds no folder or drive. Name the dictionary file C.DCT and patch that name in instead.\n",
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
      // An empty game_after stands for the bytes before the run, so a row with a refusal also
      // proves that the file was left alone.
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
  // Six bytes go over SCRABB, so LE.DCT stays behind them. --show must print the escape byte as
  // the four characters \x1B, as a raw one would reach the terminal as a control sequence.
  odd_name.replace(kNameOffset, 6, "AB\x1b[1m");
  std::string full_field = stand_in(kGameSize);
  // The X takes the place of the closing zero, and --show must stop after twelve characters and
  // print ABCDEFGH.DCT.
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
      {"an unpatched game", stand_in(kGameSize), {"--show", "game.exe"}, 0, "game.exe loads SCRABBLE.DCT\n", ""},
      {"a patched game", patched("MY.DCT"), {"--show", "game.exe"}, 0, "game.exe loads MY.DCT\n", ""},
      {"control bytes", odd_name, {"--show", "game.exe"}, 0, "game.exe loads AB\\x1B[1mLE.DCT\n", ""},
      {"twelve bytes, no zero", full_field, {"--show", "game.exe"}, 0, "game.exe loads ABCDEFGH.DCT\n", ""},
      {"the wrong size", stand_in(kGameSize - 1), {"--show", "game.exe"}, 1, kExplanation,
       "Unexpected .exe size: 40147\n"},
      {"no game file", "", {"--show", "game.exe"}, 1, "",
       "Could not open game.exe to read its dct filename: No such file or directory\n"},
      {"--show alone", stand_in(kGameSize), {"--show"}, 1, "", name + ": --show needs the game file\n" + usage},
      {"--version", stand_in(kGameSize), {"--version"}, 0, "wordhook (dcttools) " DCT_VERSION "\n", ""},
      {"an unknown option", stand_in(kGameSize), {"--shw", "game.exe"}, 1, "",
       name + ": unknown option --shw\n" + usage},
      {"--show takes no value", stand_in(kGameSize), {"--show=game.exe"}, 1, "",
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
  // The folder has no game.exe, so status 0 and an empty standard error show that --help ends the
  // run before the other arguments are used.
  const harness::RunResult r = dir.run(Program::wordhook, {"--help", "game.exe", "X.DCT"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part : {"Usage: ", "Writes a dictionary file name", "--show", "--help", "--version", "  --  "})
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
  // Given as input, the game's bytes arrive through a pipe, so the refusal is for the kind of file
  // and not for its content.
  piped.input = game;
  const std::string no_file = "not a file (a pipe or a device)";
  routes::Route folder{"--show on a folder", Program::wordhook, {}, {"--show", "somedir"}, 1, "",
                       "Could not open somedir to read its dct filename: Is a directory\n", {}};
  folder.folders = {"somedir"};
  routes::Route fifo{"--show on a FIFO", Program::wordhook, {}, {"--show", "f"}, 1, "",
                     "Could not open f to read its dct filename: " + no_file + "\n", {}, {}, Hosts::posix};
  // run_all makes the FIFO and sets a limit of 20 seconds; a program that waits in open for a
  // writer is ended by SIGALRM and fails the check on r.signal.
  fifo.fifos = {"f"};
  routes::Route fifo_patch{"a patch of a FIFO", Program::wordhook, {}, {"f", "X.DCT"}, 1, "",
                           "Could not open f for writing new dct filename.\n" + no_file + "\n", {}, {}, Hosts::posix};
  fifo_patch.fifos = {"f"};
  routes::Route piped_show{"--show on a pipe", Program::wordhook, {}, {"--show", "/dev/stdin"}, 1, "",
                           "Could not open /dev/stdin to read its dct filename: " + no_file + "\n", {}, {},
                           Hosts::posix, piped};
  routes::Route piped_patch{"a patch of a pipe", Program::wordhook, {}, {"/dev/stdin", "X.DCT"}, 1, "",
                            "Could not open /dev/stdin for writing new dct filename.\n" + no_file + "\n", {}, {},
                            Hosts::posix, piped};
  // In the row with -- the later --show is no option but the dictionary name, and it goes into the
  // game as six characters and a zero byte. The rows for Windows expect NUL to be refused like a
  // pipe, and G.EXE. to reach g.exe.
  const std::vector<routes::Route> table = {
      {"--show after the path", Program::wordhook, {{"G.EXE", game}}, {"G.EXE", "--show"}, 0,
       "G.EXE loads SCRABBLE.DCT\n", "", {{"G.EXE", game}}},
      {"--version after the paths", Program::wordhook, {{"G.EXE", game}}, {"G.EXE", "X.DCT", "--version"}, 0,
       "wordhook (dcttools) " DCT_VERSION "\n", "", {{"G.EXE", game}}},
      {"a name after --", Program::wordhook, {{"G.EXE", game}}, {"G.EXE", "--", "--show"}, 0, "",
       "G.EXE will now load --show.\n" + not_beside("G.EXE", "--show"), {{"G.EXE", patched("--show")}}},
      folder,
      fifo,
      fifo_patch,
      piped_show,
      piped_patch,
      on(Hosts::windows, {"--show on NUL", Program::wordhook, {}, {"--show", "NUL"}, 1, "",
                          "Could not open NUL to read its dct filename: " + no_file + "\n", {}}),
      on(Hosts::windows, {"a patch of NUL", Program::wordhook, {}, {"NUL", "X.DCT"}, 1, "",
                          "Could not open NUL for writing new dct filename.\n" + no_file + "\n", {}}),
      on(Hosts::windows, {"the game in capitals, with a trailing dot", Program::wordhook, {{"g.exe", game}},
                          {"G.EXE.", "X.DCT"}, 0, "", "G.EXE. will now load X.DCT.\n" + not_beside("G.EXE.", "X.DCT"),
                          {{"g.exe", patched("X.DCT")}}}),
  };
  routes::run_all(table);
}

}  // namespace
