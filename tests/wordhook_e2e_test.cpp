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

constexpr std::size_t kGameSize = 40148;
constexpr std::size_t kNameOffset = 35225;

// A fixed pseudo-random pattern of the given size with an old name, and its
// zero byte, at the name's place.
std::string stand_in(std::size_t size, const std::string& old_name = "SCRABBLE.DCT") {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  if (size >= kNameOffset + old_name.size() + 1)
    bytes.replace(kNameOffset, old_name.size() + 1, old_name + '\0');
  return bytes;
}

// The stand-in as it must be after the name went in.
std::string patched(const std::string& name, const std::string& old_name = "SCRABBLE.DCT") {
  std::string bytes = stand_in(kGameSize, old_name);
  bytes.replace(kNameOffset, name.size() + 1, name + '\0');
  return bytes;
}

constexpr std::size_t kNoGame = static_cast<std::size_t>(-1);

// A dictionary of one word, CAT, to lie beside the game.
const std::string kDictionary = fixtures::dictionary({{fixtures::bucket(3, 'C'), 1}}, std::string("\x04\xC0", 2));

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
  const Row rows[] = {{(1ULL << 32) + kGameSize, "4295007444"}, {(1ULL << 31) + kGameSize, "2147523796"}};
  for (const Row& row : rows) {
    TempDir dir;
    const std::string head = stand_in(kGameSize);
    dir.write("game.exe", head);
    std::error_code error;
    std::filesystem::resize_file(dir.file("game.exe"), row.size, error);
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
  const harness::RunResult r = dir.run(Program::wordhook, {"--help", "game.exe", "X.DCT", "--summary", "s.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"Usage: ", "Writes a dictionary file name", "--show", "--summary FILE", "--help", "--version", "  --  "})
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
  routes::Route folder{"--show on a folder", Program::wordhook, {}, {"--show", "somedir"}, 1, "",
                       "Could not open somedir to read its dct filename: Is a directory\n", {}};
  folder.folders = {"somedir"};
  routes::Route fifo{"--show on a FIFO", Program::wordhook, {}, {"--show", "f"}, 1, "",
                     "Could not open f to read its dct filename: " + no_file + "\n", {}, {}, Hosts::posix};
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

namespace {

// The summary of a wordhook run: the run line, the lines given, and the end
// line, whose texts are given as JSON ("null" or a quoted string).
std::string hook_summary(const std::string& lines, int status, bool patched, const std::string& game,
                         const std::string& name, const std::string& loads) {
  return "{\"kind\":\"run\",\"program\":\"wordhook\",\"version\":\"" DCT_VERSION "\"}\n" + lines +
         "{\"kind\":\"end\",\"status\":" + std::to_string(status) + ",\"patched\":" + (patched ? "true" : "false") +
         ",\"game\":" + game + ",\"name\":" + name + ",\"loads\":" + loads + "}\n";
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
  routes::Route fifo{"a patch of a FIFO", Program::wordhook, {}, args({"f", "X.DCT"}), 1, "",
                     "Could not open f for writing new dct filename.\nnot a file (a pipe or a device)\n",
                     {{s, hook_summary(error("not_a_file", ",\"path\":\"f\""), 1, false, quoted("f"), quoted("X.DCT"),
                                       none)}},
                     {}, Hosts::posix};
  fifo.fifos = {"f"};
  routes::Route folder{"a folder as the game", Program::wordhook, {}, args({"somedir", "X.DCT"}), 1, "",
                       "Could not open somedir for writing new dct filename.\nIs a directory\n",
                       {{s, hook_summary(error("open_game", ",\"path\":\"somedir\",\"reason\":\"Is a directory\""), 1,
                                         false, quoted("somedir"), quoted("X.DCT"), none)}}};
  folder.folders = {"somedir"};
  routes::Route too_large{"a write beyond the file-size limit", Program::wordhook, {the_game}, args({"G.EXE", "X.DCT"}),
                          1, "", "Could not write new dct filename to G.EXE: File too large\n",
                          {the_game, {s, hook_summary(error("write_game", ",\"path\":\"G.EXE\",\"reason\":\"File too "
                                                                          "large\""),
                                                      1, false, g, quoted("X.DCT"), none)}},
                          {}, Hosts::posix};
  too_large.options.file_size_limit = 35000;
  routes::Route full_stdout{"--show to a full standard output", Program::wordhook, {the_game}, args({"--show", "G.EXE"}),
                            1, "", "Error writing standard output: No space left on device\n",
                            {the_game, {s, hook_summary(error("write_standard_output", ",\"reason\":\"No space left on "
                                                                                       "device\""),
                                                        1, false, g, none, quoted("SCRABBLE.DCT"))}},
                            {}, Hosts::posix};
  full_stdout.options.output_file = "/dev/full";
  routes::Route stdout_file{"the summary is standard output's file", Program::wordhook, {the_game, {"log", ""}},
                            {"--summary", "log", "--show", "G.EXE"}, 1, "",
                            "Output is the same file as standard output: log\n", {the_game, {"log", ""}}, {},
                            Hosts::posix};
  stdout_file.options.output_file = "log";
  // A device takes its lines only once the game is in place: its failure
  // then is said, and the status still says the game was patched.
  routes::Route full_summary{"the summary to a full device", Program::wordhook, {the_game, {"X.DCT", kDictionary}},
                             {"G.EXE", "X.DCT", "--summary", "/dev/full"}, 0, "",
                             "G.EXE will now load X.DCT.\nError writing summary file: No space left on device\n",
                             {{"G.EXE", patched("X.DCT")}, {"X.DCT", kDictionary}}, {}, Hosts::posix};
  const std::vector<routes::Route> table = {
      {"a patch, no dictionary beside the game", Program::wordhook, {the_game}, args({"G.EXE", "WORDS.DCT"}), 0, "",
       "G.EXE will now load WORDS.DCT.\n" + not_beside("G.EXE", "WORDS.DCT"),
       {{"G.EXE", patched("WORDS.DCT")},
        {s, hook_summary("{\"kind\":\"warning\",\"warning\":\"missing\",\"name\":\"WORDS.DCT\",\"game\":\"G.EXE\"}\n", 0,
                         true, g, quoted("WORDS.DCT"), none)}}},
      {"a patch, the dictionary beside the game, over an earlier summary", Program::wordhook,
       {the_game, {"words.dct", kDictionary}, {s, "old\n"}}, {"--summary=s.json", "G.EXE", "WORDS.DCT"}, 0, "",
       "G.EXE will now load WORDS.DCT.\n",
       {{"G.EXE", patched("WORDS.DCT")}, {"words.dct", kDictionary},
        {s, hook_summary("", 0, true, g, quoted("WORDS.DCT"), none)}}},
      {"fifteen characters", Program::wordhook, {the_game}, args({"G.EXE", "ABCDEFGHIJ.DCT0"}), 1, "",
       "Dictionary filenames must be 8 characters + 3 character extension ABCDEFGHIJ.DCT0 is too long.\n",
       {the_game, {s, hook_summary(error("name_too_long", ",\"name\":\"ABCDEFGHIJ.DCT0\""), 1, false, g,
                                   quoted("ABCDEFGHIJ.DCT0"), none)}}},
      {"twelve characters without a dot", Program::wordhook, {the_game}, args({"G.EXE", "ABCDEFGHIJKL"}), 0, "",
       "G.EXE will now load ABCDEFGHIJKL.\nWarning: DOS cannot load ABCDEFGHIJKL as it stands: DOS cuts a name to 8 "
       "characters before the dot, so the game would look for ABCDEFGH. Name the dictionary file ABCDEFGH and patch "
       "that name in instead.\n",
       {{"G.EXE", patched("ABCDEFGHIJKL")},
        {s, hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"ABCDEFGHIJKL\",\"reason\":"
                         "\"long_stem\",\"looked_for\":\"ABCDEFGH\",\"working\":\"ABCDEFGH\"}\n",
                         0, true, g, quoted("ABCDEFGHIJKL"), none)}}},
      {"a character DOS refuses", Program::wordhook, {the_game}, args({"G.EXE", "A*.DCT"}), 0, "",
       "G.EXE will now load A*.DCT.\nWarning: DOS cannot load A*.DCT as it stands: DOS does not allow * in a name. "
       "Name the dictionary file A.DCT and patch that name in instead.\n",
       {{"G.EXE", patched("A*.DCT")},
        {s, hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"A*.DCT\",\"reason\":\"character\","
                         "\"character\":\"*\",\"working\":\"A.DCT\"}\n",
                         0, true, g, quoted("A*.DCT"), none)}}},
      {"a folder in the name", Program::wordhook, {the_game}, args({"G.EXE", "d/MY.DCT"}), 0, "",
       "G.EXE will now load d/MY.DCT.\nWarning: DOS cannot load d/MY.DCT as it stands: the game loads its dictionary "
       "from its own folder, and a DOS name holds no folder or drive. Name the dictionary file MY.DCT and patch that "
       "name in instead.\n",
       {{"G.EXE", patched("d/MY.DCT")},
        {s, hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"d/MY.DCT\",\"reason\":\"folder\","
                         "\"working\":\"MY.DCT\"}\n",
                         0, true, g, quoted("d/MY.DCT"), none)}}},
      {"--show", Program::wordhook, {the_game}, args({"--show", "G.EXE", "more"}), 0, "G.EXE loads SCRABBLE.DCT\n", "",
       {the_game, {s, hook_summary("", 0, false, g, none, quoted("SCRABBLE.DCT"))}}},
      {"--show, the wrong size", Program::wordhook, {{"G.EXE", short_game}}, args({"G.EXE", "--show"}), 1, kExplanation,
       "Unexpected .exe size: 40147\n",
       {{"G.EXE", short_game}, {s, hook_summary(error("wrong_size", ",\"size\":40147"), 1, false, g, none, none)}}},
      {"--show, no game file", Program::wordhook, {}, args({"--show", "G.EXE"}), 1, "",
       "Could not open G.EXE to read its dct filename: No such file or directory\n",
       {{s, hook_summary(error("open_game", ",\"path\":\"G.EXE\",\"reason\":\"No such file or directory\""), 1, false, g,
                         none, none)}}},
      {"--show alone", Program::wordhook, {}, args({"--show"}), 1, "", name + ": --show needs the game file\n" + usage,
       {{s, hook_summary(error("usage", ""), 1, false, none, none, none)}}},
      {"one path", Program::wordhook, {the_game}, args({"G.EXE"}), 1, "Usage: wordhook SCRABBLE.EXE example.dct\n", "",
       {the_game, {s, hook_summary(error("usage", ""), 1, false, g, none, none)}}},
      {"an unknown option before --summary", Program::wordhook, {the_game}, args({"G.EXE", "--shw"}), 1, "",
       name + ": unknown option --shw\n" + usage, {the_game}},
      {"an unknown option after --summary", Program::wordhook, {the_game}, {"--summary", s, "--shw", "G.EXE"}, 1, "",
       name + ": unknown option --shw\n" + usage,
       {the_game, {s, hook_summary(error("option", ",\"option\":\"--shw\""), 1, false, none, none, none)}}},
      {"--version", Program::wordhook, {the_game}, args({"--version"}), 0, "wordhook (dcttools) " DCT_VERSION "\n", "",
       {the_game}},
      {"no game file", Program::wordhook, {}, args({"G.EXE", "X.DCT"}), 1, "",
       "Could not open G.EXE for writing new dct filename.\nNo such file or directory\n",
       {{s, hook_summary(error("open_game", ",\"path\":\"G.EXE\",\"reason\":\"No such file or directory\""), 1, false, g,
                         quoted("X.DCT"), none)}}},
      fifo,
      folder,
      {"the wrong size", Program::wordhook, {{"G.EXE", short_game}}, args({"G.EXE", "X.DCT"}), 1, kExplanation,
       "Unexpected .exe size: 40147\n",
       {{"G.EXE", short_game},
        {s, hook_summary(error("wrong_size", ",\"size\":40147"), 1, false, g, quoted("X.DCT"), none)}}},
      {"an empty name", Program::wordhook, {the_game}, args({"G.EXE", ""}), 1, "",
       "Dictionary filename must not be empty.\n",
       {the_game, {s, hook_summary(error("empty_name", ""), 1, false, g, quoted(""), none)}}},
      too_large,
      full_stdout,
      // The summary file itself, refused before the game is touched, and
      // then not written.
      {"the summary is the game", Program::wordhook, {the_game}, {"G.EXE", "X.DCT", "--summary", "./G.EXE"}, 1, "",
       "Summary file and game file are the same file: ./G.EXE\n", {the_game}},
      // The summary is looked at and closed again, not held open: descriptor 3 names nothing.
      {"the game named as a descriptor the run does not hold", Program::wordhook, {the_game},
       args({"/proc/self/fd/3", "X.DCT"}), 1, "",
       "Could not open /proc/self/fd/3 for writing new dct filename.\nNo such file or directory\n",
       {the_game,
        {s, hook_summary(error("open_game", ",\"path\":\"/proc/self/fd/3\",\"reason\":\"No such file or directory\""),
                         1, false, quoted("/proc/self/fd/3"), quoted("X.DCT"), "null")}},
       {}, Hosts::posix},
      {"a program as the summary", Program::wordhook, {the_game, {"OTHER.EXE", game}},
       {"G.EXE", "X.DCT", "--summary", "OTHER.EXE"}, 1, "",
       "OTHER.EXE is not a text file (a dictionary or a program?), so it is left as it is.\n",
       {the_game, {"OTHER.EXE", game}}},
      stdout_file,
      {"the summary in no folder", Program::wordhook, {the_game}, {"G.EXE", "X.DCT", "--summary", "no/such/s.json"}, 1,
       "", "Error opening summary file: No such file or directory\n", {the_game}},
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
  EXPECT_EQ(r.err, "G.EXE will now load " + name +
                       ".\nWarning: DOS cannot load \\x1B\xFF.DCT as it stands: DOS does not allow \\x1B in a name. "
                       "Name the dictionary file WORDS.DCT and patch that name in instead.\n");
  const std::string json = "\\u001b\xEF\xBF\xBD.DCT";
  EXPECT_TRUE(same_bytes(dir.read("s.json"),
                         hook_summary("{\"kind\":\"warning\",\"warning\":\"dos_name\",\"name\":\"" + json +
                                          "\",\"reason\":\"character\",\"character\":\"\\u001b\",\"working\":\"WORDS.DCT\"}\n",
                                      0, true, quoted("G.EXE"), quoted(json), "null")));
}

}  // namespace
