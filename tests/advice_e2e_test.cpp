// What each program tells a player who gave it the wrong file or a name the
// game cannot use: one table per program, run as processes on real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace {

using namespace std::string_literals;
using fixtures::File;
using harness::host_text;
using harness::Program;
using harness::same_bytes;
using harness::TempDir;

constexpr std::size_t kGameSize = 40148;
// Equal to the patcher's NAME_OFFSET. The 13 bytes from here, 35225 to 35237, are the name's
// field: up to 12 characters and a zero byte.
constexpr std::size_t kNameOffset = 35225;

// Starts as a DOS program does and loads DICT.DCT. Its bytes hold no space
// or line end but the two around CAT and DOG: three tokens of a list.
std::string stand_in_game() {
  std::string bytes(kGameSize, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // 7 is odd, so i * 7 takes 256 different low bytes in a row, and i / 251 shifts the pattern by
    // one every 251 bytes to keep it from repeating evenly. At i = 251 the sum is 1757 + 1 = 1758,
    // whose low byte is 222. Zero bytes occur too, as at i = 329, where the sum is 2304.
    const char c = static_cast<char>((i * 7 + i / 251) & 0xFF);
    // Without this the pattern would make separators of its own: byte 224 would be 1568 & 0xFF =
    // 32, a space. The list reader would then find more tokens than the game row counts.
    bytes[i] = c == ' ' || c == '\n' || c == '\r' ? '\x01' : c;
  }
  // These replacements come after the loop, which would overwrite them. MZ is the signature that
  // opens a DOS executable.
  bytes.replace(0, 2, "MZ");
  // Nine bytes for nine, so later offsets hold. The three spaces cut the file into four tokens:
  // the bytes before CAT, CAT, DOG and the bytes after, which is why the game row expects 2 words
  // written and 2 not letters only.
  bytes.replace(1000, 9, " CAT DOG ");
  // The s suffix keeps the five zero bytes, making 8 + 5 = 13. A plain literal would end at its
  // first zero, put 8 bytes in place of 13 and shorten the game to 40143.
  bytes.replace(kNameOffset, 13, "DICT.DCT\0\0\0\0\0"s);
  return bytes;
}

// One run of a program in a fresh folder. out and err are written with plain \n and go through
// host_text before the comparison, while the bytes of files and after are used as they stand; a
// file that the program writes as text therefore needs host_text in its row.
struct Row {
  const char* label;
  std::vector<File> files;  // in the folder before the run
  std::vector<std::string> args;
  int status;
  std::string out;
  std::string err;
  std::vector<File> after;  // every file in the folder after the run, by name
};

// EXPECT is used throughout, so a wrong status does not hide what the run printed or left behind,
// and later rows still run. The label in each message tells which row failed.
void run_rows(Program program, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    TempDir dir;
    for (const File& file : row.files) {
      // For names such as game/SCRABBLE.EXE, whose folder must exist before the file is written.
      // For a plain name the parent is the temporary folder itself, and create_directories accepts
      // one that is there.
      std::filesystem::create_directories(std::filesystem::path(dir.file(file.name)).parent_path());
      dir.write(file.name, file.bytes);
    }
    const harness::RunResult r = dir.run(program, row.args);
    EXPECT_EQ(r.status, row.status) << row.label;
    EXPECT_EQ(r.out, host_text(row.out)) << row.label;
    EXPECT_EQ(r.err, host_text(row.err)) << row.label;
    // Files are checked both ways: the loop compares the bytes of those expected, and the
    // comparison of names at the end catches any extra one, such as a temporary file left behind
    // or an output made by a run that should have refused.
    std::vector<std::string> names;
    for (const File& file : row.after) {
      names.push_back(file.name);
      EXPECT_TRUE(same_bytes(dir.read(file.name), file.bytes)) << row.label << ": " << file.name;
    }
    // Folders are not counted, so a row names only files. generic_string gives forward slashes on
    // Windows too, to match names like game/MY.DCT.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
      if (entry.is_regular_file())
        found.push_back(std::filesystem::relative(entry.path(), dir.path()).generic_string());
    // A directory iterator promises no order, and rows list their files in whatever order reads
    // best, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(found, names) << row.label;
  }
}

// Full buckets and duplicates are fixed at 0 here; a list that overfills a bucket needs a text of
// its own, as full_summary below. summary(0, 2, 0) says 0 words written and 2 left out as not
// letters only.
std::string summary(unsigned long long written, unsigned long long not_letters, unsigned long long too_long) {
  return "Words written: " + std::to_string(written) + "\nWords left out: 0 for full buckets, " +
         std::to_string(not_letters) + " not letters only, 0 duplicates, " + std::to_string(too_long) +
         " longer than 15 letters\n";
}

// Every row expects status 0: a dictionary with no words, or with words left out, is still
// written, and the player learns of it from the warnings on standard error.
TEST(Wordkiln, SaysWhyAFittedDictionaryHoldsNoWordsAndWhatFullBucketsKept) {
  // What o.dct must hold, byte for byte, in the rows where no word is written.
  const std::string empty(1792, '\0');
  const std::string none = "Warning: the dictionary holds no words: ";
  const std::string not_letters =
      " not letters only (only A to Z count: no apostrophe, hyphen, digit or accent)";
  // When letters beyond A to Z are spelled in A to Z, an accent is no fault.
  const std::string not_spelled = " not letters only (no apostrophe, hyphen or digit counts)";
  const std::string encoded = "Encoding complete!\n";
  // Tabs separate nothing, so the two lines are two tokens, each spoiled by the tabs within it.
  // The count expected is therefore 2, not 5.
  const std::string tabs = "cat\tdog\teel\nfox\tgnu\n";
  const std::string contractions = "don't\ncan't\nI'd\n";
  // Four tokens, yet the row expects 2 left out: the first two mix letters A to Z with others. The
  // last two hold no letter A to Z and are not counted, as the next list shows, where they stand
  // with 42 and a lone a and the count is 0.
  const std::string accented =
      "caf\xC3\xA9 na\xC3\xAFve\n\xC3\x84\xC3\x84\xC3\x84\xC3\x84 \xE5\x8D\x98\xE8\xAA\x9E\n";
  const std::string no_letters = "\xC3\x84\xC3\x84\xC3\x84\xC3\x84 \xE5\x8D\x98\xE8\xAA\x9E 42 a\n";
  const std::string game = stand_in_game();
  // Bucket (4, A) in the order of the alphabet, one word beyond its room.
  std::string alphabetical;
  // n is written as three base-26 digits after a fixed A, so the words are distinct and sorted. n
  // = 0 gives AAAA, n = 1999 gives ACYX, and n = 2000 gives ACYY, the one word that finds no room.
  for (int n = 0; n < 2001; ++n)
    alphabetical += "A"s + char('A' + n / 676) + char('A' + n / 26 % 26) + char('A' + n % 26) + "\n";
  const std::string full_bucket =
      "Full bucket of length 4 starting with A: 2001 words offered, 2000 kept, 1 left out\n";
  // Expected only where a bucket overflows and no --rank was given. The ranked row has the same
  // full bucket but must not be told to use an option it already uses.
  const std::string hint =
      "Each full bucket kept the first 2000 words of the list, in its order (of an alphabetical list, the "
      "start "
      "of the alphabet): --rank FILE, with a list of its words by how common they are, keeps the most common "
      "words instead.\n";
  const std::string full_summary =
      "Words written: 2000\nWords left out: 1 for full buckets, 0 not letters only, 0 duplicates, 0 longer "
      "than "
      "15 letters\n";
  // The first 2000 of the list: the codes of the three letters after A, 5 bits each.
  std::string records;
  // The first letter is left out of the record, as the bucket stands for it. The other three fill
  // the top 15 of 16 bits, high byte first, and the lowest bit stays 0. For ACYX the codes 2, 24
  // and 23 give 4096 + 1536 + 46 = 5678, or 0x162E, stored as 16 2E.
  for (int n = 0; n < 2000; ++n) {
    const unsigned bits = (unsigned(n / 676) << 11) | (unsigned(n / 26 % 26) << 6) | (unsigned(n % 26) << 1);
    records += {char(bits >> 8), char(bits & 0xFF)};
  }
  // Three rows share this result: the 2001 words unranked, the same list with a rank file that
  // matches none of them, and the list of exactly 2000. In the first two only ACYY is dropped, so
  // the files must be identical.
  const std::string first = fixtures::dictionary({{fixtures::bucket(4, 'A'), 2000}}, records);
  // Exactly the bucket's room: nothing left out, so no bucket is full.
  const std::string exactly_full = alphabetical.substr(0, 2000 * 5);
  // The row with no option before its file names expects the warning alone, with no summary of
  // counts. The others, which give --fit, --letters or --rank, expect the summary first and then
  // any warning or hint.
  const std::vector<Row> rows = {
      {"a tab-separated list",
       {{"l.txt", tabs}},
       {"--fit", "l.txt", "o.dct"},
       0,
       encoded,
       summary(0, 2, 0) + none +
           "the list separates its words with tabs, but only spaces and line ends separate words, so each "
           "word ran "
           "into the next. Put each word on a line of its own and build again.\n",
       {{"l.txt", tabs}, {"o.dct", empty}}},
      {"contractions only",
       {{"l.txt", contractions}},
       {"--fit", "l.txt", "o.dct"},
       0,
       encoded,
       summary(0, 3, 0) + none + "every word of the list was left out: 3" + not_spelled + ".\n",
       {{"l.txt", contractions}, {"o.dct", empty}}},
      {"accented words only, and words of letters beyond A to Z, all left out",
       {{"l.txt", accented}},
       {"--letters", "a-z", "l.txt", "o.dct"},
       0,
       encoded,
       summary(0, 2, 0) + none + "every word of the list was left out: 2" + not_letters + ".\n",
       {{"l.txt", accented}, {"o.dct", empty}}},
      {"no word of 2 to 15 letters A to Z",
       {{"l.txt", no_letters}},
       {"--letters=a-z", "l.txt", "o.dct"},
       0,
       encoded,
       summary(0, 0, 0) + none + "the list has no word of 2 to 15 letters A to Z.\n",
       {{"l.txt", no_letters}, {"o.dct", empty}}},
      {"without --fit, the same warning: the dictionary is as before",
       {{"l.txt", no_letters}},
       {"l.txt", "o.dct"},
       0,
       encoded,
       none + "the list has no word of 2 to 15 letters A to Z.\n",
       {{"l.txt", no_letters}, {"o.dct", empty}}},
      {"the game as the list",
       {{"SCRABBLE.EXE", game}},
       {"--fit", "SCRABBLE.EXE", "o.dct"},
       0,
       encoded,
       summary(2, 2, 0) +
           "Warning: SCRABBLE.EXE is a program, not a word list: give Wordkiln a text file of words.\n",
       {{"SCRABBLE.EXE", game},
        {"o.dct", fixtures::dictionary({{fixtures::bucket(3, 'C'), 1}, {fixtures::bucket(3, 'D'), 1}},
                                       "\x04\xC0\x71\x80"s)}}},
      {"an alphabetical list that fills a bucket, unranked",
       {{"l.txt", alphabetical}},
       {"--fit", "l.txt", "o.dct"},
       0,
       encoded,
       full_bucket + full_summary + hint,
       {{"l.txt", alphabetical}, {"o.dct", first}}},
      {"a bucket of exactly 2000 words, unranked: not full, no hint",
       {{"l.txt", exactly_full}},
       {"--fit", "l.txt", "o.dct"},
       0,
       encoded,
       summary(2000, 0, 0),
       {{"l.txt", exactly_full}, {"o.dct", first}}},
      {"the same, ranked: no hint",
       {{"l.txt", alphabetical}, {"r.txt", "ZZZZ\n"}},
       {"--rank", "r.txt", "l.txt", "o.dct"},
       0,
       encoded,
       full_bucket + full_summary + "Rank file r.txt: 0 of its 1 words matched a word of the list\n" +
           "Warning: no word of rank file r.txt is in the list\n",
       {{"l.txt", alphabetical}, {"r.txt", "ZZZZ\n"}, {"o.dct", first}}},
  };
  run_rows(Program::wordkiln, rows);
}

// The words left out are written only over a text file: one with no zero
// byte in its first 4096 bytes, however late in them it lies.
TEST(Wordkiln, WritesTheWordsLeftOutOnlyOverAFileWithNoZeroByteInItsFirst4096Bytes) {
  const std::string list = "cat dog don't\n";
  // 4095 letters put the zero at index 4095, the last byte looked at. The next string has it at
  // index 4096, one past the end, so the two pin the limit from both sides.
  const std::string zero_in_last = std::string(4095, 'A') + '\0' + "AAAA";
  const std::string zero_after = std::string(4096, 'A') + '\0' + "AAAA";
  const std::string refused =
      " is not a text file (a dictionary or a program?), so it is left as it is. --force writes the words "
      "left out over it anyway.\n";
  // CAT is stored as its A and T, 0 and 19: 19 << 6 = 1216, or 04 C0. DOG is O and G, 14 and 6:
  // 28672 + 384 = 29056, or 71 80. The list is in small letters, yet the records are the same as
  // for capitals.
  const std::string cat_dog = fixtures::dictionary(
      {{fixtures::bucket(3, 'C'), 1}, {fixtures::bucket(3, 'D'), 1}}, "\x04\xC0\x71\x80"s);
  // In the refused row o.dct is missing from the files after the run, so the refusal has to come
  // before a dictionary is left behind. In the other row the 4101 bytes of left.txt must be
  // replaced whole by the one word left out, spelled as in the list.
  const std::vector<Row> rows = {
      {"a zero byte in the 4096th byte",
       {{"w.txt", list}, {"left.txt", zero_in_last}},
       {"--dropped", "left.txt", "w.txt", "o.dct"},
       1,
       "",
       "left.txt" + refused,
       {{"w.txt", list}, {"left.txt", zero_in_last}}},
      {"a zero byte only after the first 4096 bytes: text",
       {{"w.txt", list}, {"left.txt", zero_after}},
       {"--dropped", "left.txt", "w.txt", "o.dct"},
       0,
       "Encoding complete!\n",
       summary(2, 1, 0),
       {{"w.txt", list}, {"left.txt", host_text("don't\n")}, {"o.dct", cat_dog}}},
  };
  run_rows(Program::wordkiln, rows);
}

// A refusal must leave out.txt as it was, absent or with its earlier text. The forced and the
// empty file get further: they fail on the word counts with out.txt already made, so those rows
// expect it to be there and empty.
TEST(Wordsift, RefusesATextFileOrAProgramAsItsDictionaryBeforeWritingAnything) {
  const std::string list = "CAT\nDOG\n";
  const std::string game = stand_in_game();
  const std::string text_refused =
      " is a text file, not a dictionary, so nothing was listed. Give Wordsift the .dct file that Wordkiln "
      "made "
      "(a word list goes to Wordkiln). --force lists it anyway.\n";
  const std::string program_refused =
      " is a program, not a dictionary, so nothing was listed. Give Wordsift the .dct file the game loads "
      "(wordhook --show names it). --force lists it anyway.\n";
  const std::string cat = fixtures::dictionary({{fixtures::bucket(3, 'C'), 1}}, "\x04\xC0"s);
  // The empty file is given without --force and still reaches the word counts: it counts neither
  // as text nor as a program. The last row is the one that succeeds, with the headers on standard
  // output and the words in out.txt.
  const std::vector<Row> rows = {
      {"a word list",
       {{"MYLIST.TXT", list}},
       {"MYLIST.TXT", "out.txt"},
       1,
       "",
       "MYLIST.TXT" + text_refused,
       {{"MYLIST.TXT", list}}},
      {"a word list, over an earlier listing",
       {{"MYLIST.TXT", list}, {"out.txt", "OLD\n"}},
       {"MYLIST.TXT", "out.txt"},
       1,
       "",
       "MYLIST.TXT" + text_refused,
       {{"MYLIST.TXT", list}, {"out.txt", "OLD\n"}}},
      {"the game",
       {{"SCRABBLE.EXE", game}},
       {"SCRABBLE.EXE", "out.txt"},
       1,
       "",
       "SCRABBLE.EXE" + program_refused,
       {{"SCRABBLE.EXE", game}}},
      // The names swapped: the word list is refused first, and the dictionary is left as it is.
      {"a word list and a dictionary, swapped",
       {{"MYLIST.TXT", list}, {"MY.DCT", cat}},
       {"MYLIST.TXT", "MY.DCT"},
       1,
       "",
       "MYLIST.TXT" + text_refused,
       {{"MYLIST.TXT", list}, {"MY.DCT", cat}}},
      {"a word list, forced: read as a dictionary, as before",
       {{"MYLIST.TXT", list}},
       {"--force", "MYLIST.TXT", "out.txt"},
       1,
       "",
       "Failed to read word counts\n",
       {{"MYLIST.TXT", list}, {"out.txt", ""}}},
      {"an empty file: too short, as before",
       {{"EMPTY.DCT", ""}},
       {"EMPTY.DCT", "out.txt"},
       1,
       "",
       "Failed to read word counts\n",
       {{"EMPTY.DCT", ""}, {"out.txt", ""}}},
      {"a dictionary",
       {{"MY.DCT", cat}},
       {"MY.DCT", "out.txt"},
       0,
       fixtures::headers(),
       "Done.",
       {{"MY.DCT", cat}, {"out.txt", host_text("CAT\n")}}},
  };
  run_rows(Program::wordsift, rows);
}

// A warning does not stop the patch: those rows expect status 0 and the new name in the game.
// Status 1 goes with a game left byte for byte as it was.
TEST(Wordhook, WarnsOfNamesDosCannotLoadAndOfADictionaryNotBesideTheGame) {
  const std::string game = stand_in_game();
  // Mirrors put_name: the name and its zero go in, and the old bytes after them stay. MY.DCT
  // replaces 7 bytes of DICT.DCT, so the field reads MY.DCT, a zero, then the old final T.
  // Clearing the rest of the field would make these rows fail.
  const auto patched = [&](const std::string& name) {
    std::string bytes = game;
    bytes.replace(kNameOffset, name.size() + 1, name + '\0');
    return bytes;
  };
  const auto loads = [](const std::string& path, const std::string& name) {
    return path + " will now load " + name + ".\n";
  };
  // The pieces vary by fault: why is the reason in words, and working is the name offered instead,
  // which the program derives from the one given where it can.
  const auto dos = [](const std::string& name, const std::string& why, const std::string& working) {
    return "Warning: DOS cannot load " + name + " as it stands: " + why + ". Name the dictionary file " +
           working + " and patch that name in instead.\n";
  };
  // A dictionary: the file beside the game is looked at.
  const std::string dict = fixtures::dictionary({{fixtures::bucket(3, 'C'), 1}}, "\x04\xC0"s);
  // Four letters of two bytes each and .DCT make exactly 12 bytes. The patcher measures with
  // strlen, so this just passes its length check and reaches the DOS name warning; one more letter
  // would be refused as too long.
  const std::string a_umlauts = "\xC3\x84\xC3\x84\xC3\x84\xC3\x84.DCT";
  // A name DOS cannot load is not looked for beside the game, so the rows for the umlauts and for
  // MY.+ have no such file and still expect one warning, not two. The row with my.dct needs the
  // search that ignores capitals on a host whose folders tell them apart.
  const std::vector<Row> rows = {
      {"a DOS name beside the game",
       {{"SCRABBLE.EXE", game}, {"MY.DCT", dict}},
       {"SCRABBLE.EXE", "MY.DCT"},
       0,
       "",
       loads("SCRABBLE.EXE", "MY.DCT"),
       {{"SCRABBLE.EXE", patched("MY.DCT")}, {"MY.DCT", dict}}},
      {"beside it in other capitals, which DOS does not tell apart",
       {{"SCRABBLE.EXE", game}, {"my.dct", dict}},
       {"SCRABBLE.EXE", "MY.DCT"},
       0,
       "",
       loads("SCRABBLE.EXE", "MY.DCT"),
       {{"SCRABBLE.EXE", patched("MY.DCT")}, {"my.dct", dict}}},
      {"no such file beside the game",
       {{"SCRABBLE.EXE", game}},
       {"SCRABBLE.EXE", "NOSUCH.DCT"},
       0,
       "",
       loads("SCRABBLE.EXE", "NOSUCH.DCT") + fixtures::not_beside("SCRABBLE.EXE", "NOSUCH.DCT"),
       {{"SCRABBLE.EXE", patched("NOSUCH.DCT")}}},
      {"the game in a folder, the dictionary beside the command instead",
       {{"game/SCRABBLE.EXE", game}, {"MY.DCT", dict}},
       {"game/SCRABBLE.EXE", "MY.DCT"},
       0,
       "",
       loads("game/SCRABBLE.EXE", "MY.DCT") + fixtures::not_beside("game/SCRABBLE.EXE", "MY.DCT"),
       {{"game/SCRABBLE.EXE", patched("MY.DCT")}, {"MY.DCT", dict}}},
      {"the game in a folder, the dictionary beside it",
       {{"game/SCRABBLE.EXE", game}, {"game/MY.DCT", dict}},
       {"game/SCRABBLE.EXE", "MY.DCT"},
       0,
       "",
       loads("game/SCRABBLE.EXE", "MY.DCT"),
       {{"game/SCRABBLE.EXE", patched("MY.DCT")}, {"game/MY.DCT", dict}}},
      {"twelve characters and no dot",
       {{"SCRABBLE.EXE", game}, {"ABCDEFGHIJKL", dict}},
       {"SCRABBLE.EXE", "ABCDEFGHIJKL"},
       0,
       "",
       loads("SCRABBLE.EXE", "ABCDEFGHIJKL") +
           dos("ABCDEFGHIJKL",
               "DOS cuts a name to 8 characters before the dot, so the game would look for ABCDEFGH",
               "ABCDEFGH"),
       {{"SCRABBLE.EXE", patched("ABCDEFGHIJKL")}, {"ABCDEFGHIJKL", dict}}},
      {"a space",
       {{"SCRABBLE.EXE", game}, {"MY WORDS.DCT", dict}},
       {"SCRABBLE.EXE", "MY WORDS.DCT"},
       0,
       "",
       loads("SCRABBLE.EXE", "MY WORDS.DCT") +
           dos("MY WORDS.DCT", "a DOS name holds no spaces", "MYWORDS.DCT"),
       {{"SCRABBLE.EXE", patched("MY WORDS.DCT")}, {"MY WORDS.DCT", dict}}},
      {"letters beyond A to Z",
       {{"SCRABBLE.EXE", game}},
       {"SCRABBLE.EXE", a_umlauts},
       0,
       "",
       loads("SCRABBLE.EXE", a_umlauts) +
           dos(a_umlauts,
               "DOS reads the bytes of a letter beyond A to Z, such as \xC3\x84, as other characters",
               "WORDS.DCT"),
       {{"SCRABBLE.EXE", patched(a_umlauts)}}},
      {"a folder",
       {{"SCRABBLE.EXE", game}, {"dicts/MY.DCT", dict}},
       {"SCRABBLE.EXE", "dicts/MY.DCT"},
       0,
       "",
       loads("SCRABBLE.EXE", "dicts/MY.DCT") +
           dos("dicts/MY.DCT",
               "the game loads its dictionary from its own folder, and a DOS name holds no folder or drive",
               "MY.DCT"),
       {{"SCRABBLE.EXE", patched("dicts/MY.DCT")}, {"dicts/MY.DCT", dict}}},
      {"an extension of no DOS character: the name offered takes DCT",
       {{"SCRABBLE.EXE", game}},
       {"SCRABBLE.EXE", "MY.+"},
       0,
       "",
       loads("SCRABBLE.EXE", "MY.+") + dos("MY.+", "DOS does not allow + in a name", "MY.DCT"),
       {{"SCRABBLE.EXE", patched("MY.+")}}},
      {"a mistyped game: the system's reason on a line of its own",
       {{"SCRABBLE.EXE", game}},
       {"SCRABLE.EXE", "MY.DCT"},
       1,
       "",
       "Could not open SCRABLE.EXE for writing new dct filename.\nNo such file or directory\n",
       {{"SCRABBLE.EXE", game}}},
      {"a name too long: refused as before, no warning",
       {{"SCRABBLE.EXE", game}},
       {"SCRABBLE.EXE", "ABCDEFGHI.DCT"},
       1,
       "",
       "Dictionary filenames must be 8 characters + 3 character extension ABCDEFGHI.DCT is too long.\n",
       {{"SCRABBLE.EXE", game}}},
      {"--show tells the name, and warns of nothing",
       {{"SCRABBLE.EXE", game}},
       {"--show", "SCRABBLE.EXE"},
       0,
       "SCRABBLE.EXE loads DICT.DCT\n",
       "",
       {{"SCRABBLE.EXE", game}}},
  };
  // The new game is first written beside the old one, so the check of names in run_rows also
  // proves that no such file outlives a run, whether patched or refused.
  run_rows(Program::wordhook, rows);
}

}  // namespace
