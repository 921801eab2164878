// Wordkiln run as a process: exit status, both streams and the bytes it leaves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"
#include "support/routes.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using harness::host_text;
using harness::Program;
using harness::TempDir;
using namespace std::string_literals;

// Standard output of a run that puts its dictionary in place. It does not imply status 0: a plain
// run whose bucket overflows prints it too and still ends with 1. Tests that also run on a Windows
// host compare it through host_text, while those that skip there compare it as it stands.
const std::string kEncoded = "Encoding complete!\n";

// The short usage text, which a wrong number of paths brings up. host_text is applied here
// already, so a caller compares the result directly. The options test below builds the same
// sentence without it, because its loop converts each expected text itself.
std::string usage() {
  return host_text("Wordkiln by Marrowfen. Usage: " + harness::invoked_name(Program::wordkiln) +
                   " input.txt output.dct\n");
}

// No path, one path and three paths each end with status 1, with the usage on standard error and
// nothing on standard output. Each call gets a folder of its own, so a file created by one call
// could not hide in the listing of the next.
TEST(Wordkiln, WrongArgumentCountsShowUsageAndCreateNothing) {
  const std::vector<std::vector<std::string>> calls = {{}, {"words.txt"}, {"words.txt", "out.dct", "extra"}};
  for (const auto& args : calls) {
    TempDir dir;
    dir.write("words.txt", "CAT\n");
    const harness::RunResult r = dir.run(Program::wordkiln, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, usage());
    // The listing is compared whole, so this catches an out.dct created too early as well as a
    // leftover under any other name.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"words.txt"});
  }
}

// Options in front of the paths: each run's status, both streams and the
// folder it leaves, which starts with words.txt and --w.txt.
TEST(Wordkiln, OptionsOnTheCommandLine) {
  // Messages begin with the name the program was started by, and the harness knows that name for
  // the host, so it is asked for here and not written out.
  const std::string name = harness::invoked_name(Program::wordkiln);
  // Follows the message about an unknown option, a missing value or an unwanted value. A wrong
  // number of paths gets plain_usage instead, even when options were given: --fit with a single
  // path shows the short text.
  const std::string usage_with_options =
      "Usage: " + name +
      " [--fit] [--english] [--rank FILE]... [--dropped FILE] [--letters RULE] [--encoding NAME] "
      "[--keep-names] [--add FILE]... [--remove FILE]... [--summary FILE] [--force] [--help] [--version] "
      "[--] "
      "input.txt output.dct\n";
  // The whole help text is compared byte for byte, so a change of wording or spacing in the
  // program has to be made here as well. It is expected on standard output with status 0, unlike
  // the usage texts, which go to standard error with status 1.
  const std::string help =
      "Usage: " + name +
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
  const std::string plain_usage = "Wordkiln by Marrowfen. Usage: " + name + " input.txt output.dct\n";
  // The fitting report for the one-word list CAT. A run with --fit writes these counts to standard
  // error even when nothing was left out, which is why a successful row can have a text in err.
  const std::string fitted_one =
      "Words written: 1\nWords left out: 0 for full buckets, 0 not letters only, 0 duplicates, 0 longer than "
      "15 "
      "letters\n";
  // Folder listings are compared element by element, so the names stand in the order dir.names()
  // gives them, with the dashes ahead of the letters. A row that builds another file has to keep
  // to that order too, as the one that creates a file called --help does.
  const std::vector<std::string> untouched = {"--w.txt", "words.txt"};
  const std::vector<std::string> built = {"--w.txt", "out.dct", "words.txt"};
  // One command line with its full outcome. The rows have no label of their own; the loop joins
  // the arguments into one for its failure messages.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
    std::vector<std::string> names;
  };
  // The rows fix how arguments are sorted into options and paths. --help wins wherever it stands
  // before a --, even with an output path missing. After a -- the same word is a path, so
  // {"words.txt", "--", "--help"} builds a dictionary in a file named --help. Without the --, the
  // existing file --w.txt is taken for an unknown option; with it, the file is read as the list.
  const Case cases[] = {
      {{"--help"}, 0, help, "", untouched},
      {{"--help", "words.txt", "out.dct"}, 0, help, "", untouched},
      {{"--version"}, 0, "Wordkiln (dcttools) " DCT_VERSION "\n", "", untouched},
      {{"--bogus", "words.txt", "out.dct"},
       1,
       "",
       name + ": unknown option --bogus\n" + usage_with_options,
       untouched},
      {{"--w.txt", "out.dct"}, 1, "", name + ": unknown option --w.txt\n" + usage_with_options, untouched},
      {{"--help=yes"}, 1, "", name + ": option --help=yes takes no value\n" + usage_with_options, untouched},
      {{"--fit=yes", "words.txt", "out.dct"},
       1,
       "",
       name + ": option --fit=yes takes no value\n" + usage_with_options,
       untouched},
      // Options anywhere, as GNU programs take them, until a -- of their own.
      {{"words.txt", "out.dct", "--fit"}, 0, kEncoded, fitted_one, built},
      {{"words.txt", "--", "--help"}, 0, kEncoded, "", {"--help", "--w.txt", "words.txt"}},
      {{"--rank"}, 1, "", name + ": option --rank needs a value\n" + usage_with_options, untouched},
      {{"--fit", "words.txt"}, 1, "", plain_usage, untouched},
      {{"--", "--w.txt", "out.dct"}, 0, kEncoded, "", built},
      {{"--", "words.txt", "out.dct"}, 0, kEncoded, "", built},
      {{"words.txt", "--help"}, 0, help, "", untouched},
      {{"--"}, 1, "", plain_usage, untouched},
      {{"--", "words.txt"}, 1, "", plain_usage, untouched},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", "CAT\n");
    // A list whose name looks like an option, holding the same word as words.txt. The dictionary
    // is the same from either, so a row differs from another by how the name was understood and
    // not by what was read.
    dir.write("--w.txt", "CAT\n");
    const harness::RunResult r = dir.run(Program::wordkiln, c.args);
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    EXPECT_EQ(r.status, c.status) << label;
    // Expected texts are written with \n and converted here in one place, so no row may apply
    // host_text itself.
    EXPECT_EQ(r.out, host_text(c.out)) << label;
    EXPECT_EQ(r.err, host_text(c.err)) << label;
    EXPECT_EQ(dir.names(), c.names) << label;
  }
}

// Five-letter words that start with Q, distinct and alphabetical: QAAAA, QAAAB, ...
std::vector<std::string> q_words(int count) {
  // Each word is Q and four base-26 digits with A as zero. The fixed width makes counting order
  // the same as alphabetical order, and the words stay distinct up to 26^4 = 456976 of them; a
  // larger count would start to repeat.
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) {
    std::string word = "Q";
    // Digits come out lowest first, and each is inserted right after the Q, pushing the earlier
    // ones to the right, so the highest digit ends in front. For i = 27 the remainders are 1, 1,
    // 0, 0 and the word grows QB, QBB, QABB, QAABB.
    for (int n = i, k = 0; k < 4; ++k, n /= 26) word.insert(1, 1, static_cast<char>('A' + n % 26));
    words.push_back(word);
  }
  return words;
}

// Gives each word a line of its own, the last one included, so texts can be joined by plain
// concatenation. An empty vector gives an empty text.
std::string lines(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + "\n";
  return text;
}

// --fit cases: each list and rank files, its status and both streams, and
// the dictionary it must give: that of a two-argument run on the list of
// the words that ought to be kept, in their order.
TEST(Wordkiln, FitCases) {
  // Five more words than a bucket holds, all in bucket (5, Q): whichever way they are ranked, 2000
  // stay and five go.
  const std::vector<std::string> q = q_words(2005);
  const std::vector<std::string> first_2000(q.begin(), q.begin() + 2000);
  // The last five ranked first: they and the first 1995 stay.
  std::vector<std::string> ranked_kept(q.begin(), q.begin() + 1995);
  // The five go to the end because that is where the list has them. Ranking decides which words
  // stay, while the records keep the order of the list; putting the best words first here would
  // describe another file.
  ranked_kept.insert(ranked_kept.end(), q.end() - 5, q.end());
  const std::string full_line =
      "Full bucket of length 5 starting with Q: 2005 words offered, 2000 kept, 5 left out\n";
  // Builds the two count lines of a fitting. The arguments stand in the order they are printed:
  // written, full buckets, not letters only, duplicates, too long. Four of the five are plain
  // integers side by side with the same type as the first, so a swapped pair compiles and shows up
  // as a failing text.
  const auto summary = [](int written, int full, int not_letters, int duplicates, int too_long) {
    return "Words written: " + std::to_string(written) + "\nWords left out: " + std::to_string(full) +
           " for full buckets, " + std::to_string(not_letters) + " not letters only, " +
           std::to_string(duplicates) + " duplicates, " + std::to_string(too_long) +
           " longer than 15 letters\n";
  };
  std::string scored_all;
  // The first three words score 2 and the other 2002 tie at 1, in the form word,number. With the
  // plain file breaking that tie, the three come first, then the last five of the list, then 1992
  // more in list order: QAAAA up to the 1995th word, and the last five. That is the same outcome
  // as ranking by the plain file alone.
  for (std::size_t i = 0; i < q.size(); ++i) scored_all += q[i] + "," + (i < 3 ? "2" : "1") + "\n";
  // One list with its rank files and the outcome of fitting it. Status and standard output have no
  // field, since each row must end with 0 and the encoding message.
  struct Case {
    const char* label;
    std::string list;
    std::vector<std::pair<std::string, std::string>> ranks;  // name, bytes
    std::vector<std::string> kept;
    std::string err;
  };
  // In the row of mixed tokens, Cat, zz and Dog are kept, and cat and CAT repeat the first Cat,
  // because case does not count. don't, co-op and 'tis are not letters only, and the 16 letters
  // are one too many. That accounts for nine of eleven tokens: the single letter x and the number
  // 1990 enter no count. The row after it has a rank file with a byte-order mark and CR LF line
  // ends, which must not become part of its words.
  const Case cases[] = {
      // The list is no English: the built-in English ranking is not offered.
      {"no rank file: the first 2000",
       lines(q),
       {},
       first_2000,
       full_line + summary(2000, 5, 0, 0, 0) +
           "Each full bucket kept the first 2000 words of the list, in its order (of an alphabetical list, "
           "the start "
           "of the alphabet): --rank FILE, with a list of its words by how common they are, keeps the most "
           "common "
           "words instead.\n"},
      {"a plain rank file",
       lines(q),
       {{"r.txt", lines(std::vector<std::string>(q.end() - 5, q.end()))}},
       ranked_kept,
       full_line + summary(2000, 5, 0, 0, 0) +
           "Rank file r.txt: 5 of its 5 words matched a word of the list\n"},
      {"a scored file, then a plain one for its ties",
       lines(q),
       {{"s.txt", scored_all},
        {"p.txt", "# the last five\n" + lines(std::vector<std::string>(q.end() - 5, q.end()))}},
       [&] {
         std::vector<std::string> kept(q.begin(), q.begin() + 1995);
         kept.insert(kept.end(), q.end() - 5, q.end());
         return kept;
       }(),
       full_line + summary(2000, 5, 0, 0, 0) +
           "Rank file s.txt: 2005 of its 2005 words matched a word of the list\n" +
           "Rank file p.txt: 5 of its 5 words matched a word of the list\n"},
      {"apostrophes, hyphens, duplicates, 16 letters",
       "don't Cat co-op cat ABCDEFGHIJKLMNOP 1990 'tis CAT zz x\r\nDog\n",
       {},
       {"Cat", "zz", "Dog"},
       summary(3, 0, 3, 2, 1)},
      {"a rank file that matches nothing",
       "cat dog\n",
       {{"r.txt", "\xEF\xBB\xBFyak 3\r\nox 2\r\n"}},
       {"cat", "dog"},
       summary(2, 0, 0, 0, 0) + "Rank file r.txt: 0 of its 2 words matched a word of the list\n" +
           "Warning: no word of rank file r.txt is in the list\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", c.list);
    // The expected dictionary is made by the program itself from the words that should be kept,
    // through a run without options. The packing is checked against written-out bytes in other
    // tests, so a failure here points at the choice or the order of words.
    dir.write("kept.txt", lines(c.kept));
    std::vector<std::string> args;
    // The rank files are passed in the order of the row, and that order has meaning: a later file
    // is consulted where the earlier ones leave a tie.
    for (const auto& [name, bytes] : c.ranks) {
      dir.write(name, bytes);
      args.push_back("--rank");
      args.push_back(name);
    }
    // A rank file turns fitting on by itself, so --fit is given just for the rows without one.
    // That way the table covers both ways of asking for a fitting.
    if (c.ranks.empty()) args.push_back("--fit");
    args.push_back("words.txt");
    args.push_back("out.dct");
    const harness::RunResult r = dir.run(Program::wordkiln, args);
    EXPECT_EQ(r.status, 0) << c.label;
    EXPECT_EQ(r.out, host_text(kEncoded)) << c.label;
    EXPECT_EQ(r.err, host_text(c.err)) << c.label;
    ASSERT_EQ(dir.run(Program::wordkiln, {"kept.txt", "kept.dct"}).status, 0) << c.label;
    // dir.read gives an optional, which the next line dereferences. The assertion stops the test
    // first if the comparison file is missing.
    ASSERT_TRUE(dir.read("kept.dct"));
    EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), *dir.read("kept.dct"))) << c.label;
  }
}

// --english: the common English words of a full bucket kept, and its place
// among the rank files deciding whose ties it breaks. The bucket (5, Q)
// holds 1996 words no English list has, then five English words of tiers
// 1 (QUICK), 2 (QUEEN), 3 (QUAIL) and 7 (QUIRT, QUOIN), alphabetically:
// four of the 2001 must go.
TEST(Wordkiln, EnglishRanksAtItsPlaceAmongRankFiles) {
  // The bucket is offered 1996 + 5 = 2001 words, one more than it holds, so each ordering of the
  // rankings shows in which single word goes. The rare words run from QAAAA to QACYT, all ahead of
  // QUAIL, so appending the common ones keeps the list alphabetical.
  const std::vector<std::string> rare = q_words(1996);
  const std::vector<std::string> common = {"QUAIL", "QUEEN", "QUICK", "QUIRT", "QUOIN"};
  std::vector<std::string> list = rare;
  list.insert(list.end(), common.begin(), common.end());
  // The rare words, best first: last in the list, first here.
  const std::vector<std::string> rare_backwards(rare.rbegin(), rare.rend());
  // The program reports this number in its line about the common words. It belongs to the built-in
  // ranking and has to change here whenever that ranking gains or loses a word.
  const std::string english_words = "79119";  // all the built-in ranking holds
  const std::string full_line =
      "Full bucket of length 5 starting with Q: 2001 words offered, 2000 kept, 1 left out\n";
  // Its words of Q are no English list: --english says so after the counts.
  const std::string written =
      "Words written: 2000\n"
      "Words left out: 1 for full buckets, 0 not letters only, 0 duplicates, 0 longer than 15 "
      "letters\n"
      "Warning: the list does not look English: few of the commonest English words are in it, so --english "
      "kept "
      "little of what a player of its language would keep. --rank FILE, with a list of its words by how "
      "common "
      "they are, does that.\n";
  // Rank lines are reported in the order the rankings were given, so the rows below put this line
  // before or after the others to match their arguments. The matched count is 5 whether or not all
  // five words were kept: it counts words found in the list.
  const std::string english_line =
      "The common English words: 5 of its " + english_words + " words matched a word of the list\n";
  const std::string rare_line = "Rank file rare.txt: 1996 of its 1996 words matched a word of the list\n";
  // All rare words and then the chosen English ones. The caller gives those in alphabetical order,
  // as the list has them, because kept words are written in list order.
  const auto rare_and = [&](const std::vector<std::string>& english) {
    std::vector<std::string> kept = rare;
    kept.insert(kept.end(), english.begin(), english.end());
    return kept;
  };
  // The label of a failing row is made from args, and the two paths are added by the loop.
  struct Case {
    std::vector<std::string> args;
    std::string list;
    std::vector<std::string> kept;  // in the list's order
    std::string err;
  };
  // In the fourth row the rare words take 1996 places and QUICK, QUEEN and QUAIL three more; QUIRT
  // and QUOIN tie in the English tiers, and late.txt names QUOIN first, so QUOIN gets the last
  // place. In the fifth row late.txt speaks before the English ranking and secures QUOIN, QUIRT
  // and QUAIL. It names neither QUICK nor QUEEN, so the tiers settle that pair, 1 before 2. The
  // last row has far too few words to fill a bucket, and shows the warnings for a list without any
  // common word.
  const Case cases[] = {
      // Alone: every common word kept; the ties of the rest fall to the list's order.
      {{"--english"},
       lines(list),
       [&] {
         std::vector<std::string> kept(rare.begin(), rare.end() - 1);
         kept.insert(kept.end(), common.begin(), common.end());
         return kept;
       }(),
       full_line + written + english_line},
      // First: its ties (the rare words) fall to rare.txt, which keeps the last 1995.
      {{"--english", "--rank", "rare.txt"},
       lines(list),
       [&] {
         std::vector<std::string> kept(rare.begin() + 1, rare.end());
         kept.insert(kept.end(), common.begin(), common.end());
         return kept;
       }(),
       full_line + written + english_line + rare_line},
      // After rare.txt: four places left, the three commonest take three,
      // and of QUIRT and QUOIN (both tier 7) the list keeps the first.
      {{"--rank", "rare.txt", "--english"},
       lines(list),
       rare_and({"QUAIL", "QUEEN", "QUICK", "QUIRT"}),
       full_line + written + rare_line + english_line},
      {{"--rank", "rare.txt", "--english", "--rank", "late.txt"},
       lines(list),
       rare_and({"QUAIL", "QUEEN", "QUICK", "QUOIN"}),
       full_line + written + rare_line + english_line +
           "Rank file late.txt: 3 of its 3 words matched a word of the list\n"},
      // Before it, late.txt decides first: QUEEN, the one it leaves out, goes.
      {{"--rank", "rare.txt", "--rank", "late.txt", "--english"},
       lines(list),
       rare_and({"QUAIL", "QUICK", "QUIRT", "QUOIN"}),
       full_line + written + rare_line + "Rank file late.txt: 3 of its 3 words matched a word of the list\n" +
           english_line},
      {{"--english", "--keep-names"},
       "qaaaa Qaaab\n",
       {"qaaaa", "Qaaab"},
       "Words written: 2\nWords left out: 0 for full buckets, 0 not letters only, 0 duplicates, 0 longer "
       "than 15 "
       "letters\nWarning: the list does not look English: few of the commonest English words are in it, so "
       "--english kept little of what a player of its language would keep. --rank FILE, with a list of its "
       "words "
       "by how common they are, does that.\nThe common English words: 0 of its " +
           english_words +
           " words matched a word of the list\nWarning: no word of the common English words is in the "
           "list\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", c.list);
    // Both rank files are written for every row, also where no argument names them. A file that
    // merely lies in the folder must not affect the fitting.
    dir.write("rare.txt", lines(rare_backwards));
    // The order here is the reverse of the list's for QUOIN and QUIRT, so the file's say can be
    // told from the list's. The lower-case quail still counts as a match, which is why 3 of 3 are
    // expected.
    dir.write("late.txt", "QUOIN\nQUIRT\nquail\n");
    dir.write("kept.txt", lines(c.kept));
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"words.txt", "out.dct"});
    std::string label;
    for (const std::string& arg : c.args) label += arg + " ";
    const harness::RunResult r = dir.run(Program::wordkiln, args);
    EXPECT_EQ(r.status, 0) << label;
    EXPECT_EQ(r.out, host_text(kEncoded)) << label;
    EXPECT_EQ(r.err, host_text(c.err)) << label;
    ASSERT_EQ(dir.run(Program::wordkiln, {"kept.txt", "kept.dct"}).status, 0) << label;
    ASSERT_TRUE(dir.read("kept.dct"));
    EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), *dir.read("kept.dct"))) << label;
  }
}

// Words left out for four causes in one list, to fix the order in which --dropped writes them. The
// file goes by cause, not by place in the list: co-op is the first word read and yet comes after
// the words of the full bucket.
TEST(Wordkiln, FitWritesTheWordsLeftOutByCause) {
  TempDir dir;
  // Two rank files: the first ranks QAAAC above the rest of the Q words,
  // the second breaks its ties: QAAAD and QAAAE next, QAAAA last.
  const std::vector<std::string> q = q_words(2003);
  // qaaab repeats QAAAB in another case and is a duplicate; the long word has 17 letters. The Q
  // words bring their own line ends and the rest is separated by spaces, so both separators are in
  // use.
  dir.write("words.txt", "co-op " + lines(q) + "qaaab ABCDEFGHIJKLMNOPQ don't\n");
  // The numbers rank QAAAC alone at the top and leave the other four tied at 1. The order of the
  // lines puts QAAAA ahead of the rest, but it must not decide the tie while a second file has
  // something to say.
  dir.write("first.txt", "QAAAC 9\nQAAAA 1\nQAAAD 1\nQAAAE 1\nQAAAB 1\n");
  dir.write("second.txt", "QAAAD\nQAAAE\nQAAAB\n");
  // One rank option has its value as the next argument, the other after an equals sign. Both forms
  // must lead to the same list of rank files, in the order given.
  const harness::RunResult r = dir.run(Program::wordkiln, {"--rank", "first.txt", "--rank=second.txt",
                                                           "--dropped", "left.txt", "words.txt", "out.dct"});
  // Leaving words out is what a fitting is for, so the status is 0 here, while a plain run that
  // has to skip words of a full bucket ends with 1.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text(kEncoded));
  // Ranked: QAAAC, QAAAD, QAAAE, QAAAB, QAAAA, then the rest in list order:
  // the last three of those go.
  std::string left = lines({q[2000], q[2001], q[2002]}) + "co-op\ndon't\nqaaab\nABCDEFGHIJKLMNOPQ\n";
  // After the three words of the bucket come the two that are not letters only, the duplicate and
  // the long word. Each is spelled as the list had it: qaaab stays in lower case although the
  // dictionary holds its upper-case form.
  EXPECT_TRUE(harness::same_bytes(dir.read("left.txt"), host_text(left)));
  EXPECT_EQ(
      r.err,
      host_text("Full bucket of length 5 starting with Q: 2003 words offered, 2000 kept, 3 left out\n"
                "Words written: 2000\n"
                "Words left out: 3 for full buckets, 2 not letters only, 1 duplicates, 1 longer than 15 "
                "letters\n"
                "Rank file first.txt: 5 of its 5 words matched a word of the list\n"
                "Rank file second.txt: 3 of its 3 words matched a word of the list\n"));
}

// Rank files end their lines at CR, LF or CR LF, as word lists do, and
// their numbers are decimal: one too large for a number is named as such.
TEST(Wordkiln, RankFileLineEndsAndNumbers) {
  // A rank file's bytes with the status and streams they lead to. The list is cat and dog in each
  // run, so the rows differ in the rank file alone.
  struct Case {
    std::string ranks;
    int status;
    std::string out, err;
  };
  const std::string summary =
      "Words written: 2\nWords left out: 0 for full buckets, 0 not letters only, 0 duplicates, "
      "0 longer than 15 letters\n";
  const Case cases[] = {
      {"dog\rcat\r\remu", 0, kEncoded,
       summary + "Rank file r.txt: 2 of its 3 words matched a word of the list\n"},
      {"dog 2\r\ncat 1e999\r\n", 1, "", "Rank file r.txt, line 2: the number is too large\n"},
      {"dog 2\rcat 0x10\r", 1, "", "Rank file r.txt, line 2: neither a word nor a word and a number\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", "cat dog\n");
    dir.write("r.txt", c.ranks);
    const harness::RunResult r = dir.run(Program::wordkiln, {"--rank", "r.txt", "words.txt", "out.dct"});
    EXPECT_EQ(r.status, c.status) << c.ranks;
    EXPECT_EQ(r.out, host_text(c.out)) << c.ranks;
    EXPECT_EQ(r.err, host_text(c.err)) << c.ranks;
    // A rank file that cannot be used ends the run before the dictionary is made, so there is no
    // file at all, not an empty one.
    if (c.status != 0) {
      EXPECT_EQ(dir.read("out.dct"), std::nullopt) << c.ranks;
    } else {
      // The rank file puts dog first, yet CAT is written first: records go by bucket, and (3, C)
      // comes before (3, D). CAT packs A = 0 and T = 19 as 00000 10011, padded to 04 C0; DOG packs
      // O = 14 and G = 6 as 01110 00110, padded to 71 80.
      EXPECT_TRUE(harness::same_bytes(
          dir.read("out.dct"), dictionary({{bucket(3, 'C'), 1}, {bucket(3, 'D'), 1}}, "\x04\xC0\x71\x80"s)));
    }
  }
}

// Bad rank files and file names that collide, each with the files that were there before. These
// refusals have to come before anything is opened for writing, or the file that was named twice
// would already be cut.
TEST(Wordkiln, FitRefusesBadRankFilesAndDroppedFilesThatAreOthersAndTouchesNothing) {
  const std::string name = harness::invoked_name(Program::wordkiln);
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // Two names collide when they lead to the same file, however they are spelled: ./out.dct is
  // found to be out.dct. The messages repeat the name as the option gave it. In the last row
  // bad.txt is also an unusable ranking, and the message about the shared file is the one that
  // must appear.
  const Case cases[] = {
      {{"--rank", "bad.txt", "words.txt", "out.dct"},
       "Rank file bad.txt, line 3: neither a word nor a word and a number\n"},
      {{"--rank", "missing.txt", "words.txt", "out.dct"},
       "Error opening rank file missing.txt: No such file or directory\n"},
      {{"--rank", "out.dct", "words.txt", "out.dct"}, "Rank file and output are the same file: out.dct\n"},
      {{"--dropped", "words.txt", "words.txt", "out.dct"},
       "Dropped-words file and input are the same file: words.txt\n"},
      {{"--dropped", "./out.dct", "words.txt", "out.dct"},
       "Dropped-words file and output are the same file: ./out.dct\n"},
      {{"--rank", "bad.txt", "--dropped", "bad.txt", "words.txt", "out.dct"},
       "Dropped-words file and rank file are the same file: bad.txt\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", "cat dog\n");
    // This text does not begin with the zero bytes of a dictionary, so on its own it would be
    // refused as an output. The expected messages are about the rank and dropped-words files,
    // which means those checks have to come first.
    dir.write("out.dct", "an older dictionary");
    dir.write("bad.txt", "cat 1\n\ndog two\n");
    const harness::RunResult r = dir.run(Program::wordkiln, c.args);
    EXPECT_EQ(r.status, 1) << c.err;
    EXPECT_EQ(r.out, "") << c.err;
    EXPECT_EQ(r.err, host_text(c.err));
    EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), "an older dictionary")) << c.err;
    EXPECT_TRUE(harness::same_bytes(dir.read("words.txt"), "cat dog\n")) << c.err;
    EXPECT_TRUE(harness::same_bytes(dir.read("bad.txt"), "cat 1\n\ndog two\n")) << c.err;
  }
}

// The smallest complete check of the packing. The bucket gives a word's length and first letter,
// so a record holds the remaining letters alone, five bits each from the highest bit down, padded
// with zero bits to a whole byte.
TEST(Wordkiln, ThreeWordsGiveTheKnownFile) {
  TempDir dir;
  dir.write("words.txt", "ZZ\nCAT\ncab\n");
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text(kEncoded));
  EXPECT_EQ(r.err, "");
  // ZZ stores one Z = 25, 11001 padded to C8. CAT stores 00000 10011, which is 04 C0, and cab
  // stores 00000 00001, which is 00 40. CAT stays ahead of cab because a bucket keeps the order of
  // the list and is not sorted.
  EXPECT_TRUE(harness::same_bytes(
      dir.read("out.dct"), dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s)));
}

// A list without a usable word still succeeds and gives a dictionary with zero counts and no
// records. Lists with nothing in them but white space or a byte-order mark pass silently; those
// with tokens get a warning that explains the loss. A single letter such as A is not among the
// words counted as left out, so "1 2 A" gets the general warning without counts.
TEST(Wordkiln, NoAcceptableWordGivesAnEmptyDictionary) {
  // A list of tokens none of which could be kept says why, as a fitting does.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \r\n\n", ""},
      {"\xEF\xBB\xBF", ""},
      {"A 1ABC 'TIS -X ABCDEFGHIJKLMNOP\n",
       "Warning: the dictionary holds no words: every word of the list was left out: 3 not letters only "
       "(only A "
       "to Z count: no apostrophe, hyphen, digit or accent), 1 longer than 15 letters.\n"},
      {"cat,dog,zebra,qi\r\n",
       "Warning: the dictionary holds no words: the list separates its words with commas, but only spaces "
       "and "
       "line ends separate words, so each word ran into the next. Put each word on a line of its own and "
       "build "
       "again.\n"},
      {"1 2 A\n",
       "Warning: the dictionary holds no words: the list has no word of 2 to 15 letters A to Z.\n"},
  };
  for (const auto& [input, warning] : cases) {
    TempDir dir;
    dir.write("words.txt", input);
    const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, host_text(kEncoded));
    EXPECT_EQ(r.err, host_text(warning)) << input;
    // The head alone is 1792 bytes, and with no words all of it is zero. Records would begin right
    // after it.
    EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), std::string(1792, '\0')));
  }
}

// Case must be gone before words are sorted into buckets and packed, so the two lists have to
// agree in every byte and not merely in their words.
TEST(Wordkiln, LowerCaseListGivesTheSameFileAsUpperCase) {
  TempDir dir;
  dir.write("lower.txt", "zebra quiz ox\r\nzyzzyvas\n");
  dir.write("upper.txt", "ZEBRA QUIZ OX\r\nZYZZYVAS\n");
  EXPECT_EQ(dir.run(Program::wordkiln, {"lower.txt", "lower.dct"}).status, 0);
  EXPECT_EQ(dir.run(Program::wordkiln, {"upper.txt", "upper.dct"}).status, 0);
  ASSERT_TRUE(dir.read("upper.dct"));
  EXPECT_TRUE(harness::same_bytes(dir.read("lower.dct"), *dir.read("upper.dct")));
  // The head and one record for each word: OX needs 5 bits and takes 1 byte, QUIZ 15 bits and 2
  // bytes, ZEBRA 20 bits and 3 bytes, ZYZZYVAS 35 bits and 5 bytes.
  EXPECT_EQ(dir.read("upper.dct")->size(), 1792u + 1 + 2 + 3 + 5);
}

// A plain run does not filter words by their characters, so the apostrophe comes to light when the
// word is packed. By then the head is settled: it counts DON'T in bucket (5, D), while the file
// ends after the records of ZOO and ABLE. The partial file is kept and status 1 tells of it; --fit
// would have left the word out instead.
TEST(Wordkiln, UnpackableWordLeavesTheRecordsBeforeIt) {
  TempDir dir;
  dir.write("words.txt", "ABLE\nDON'T\nZOO\n");
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, host_text("Could not pack word DON'T\nFailed to write word data\n"));
  // ZOO (3, Z) and ABLE (4, A) come before DON'T (5, D) in bucket order.
  EXPECT_TRUE(harness::same_bytes(
      dir.read("out.dct"),
      dictionary({{bucket(3, 'Z'), 1}, {bucket(4, 'A'), 1}, {bucket(5, 'D'), 1}}, "\x73\x80\x0A\xC8"s)));
}

TEST(Wordkiln, Utf16ListsGiveTheDictionaryOfTheirUtf8) {
  // ZZ, CAT, cab and café, CR LF line ends, as UTF-8 and as UTF-16 of both
  // byte orders with their marks.
  const std::string utf8 = "ZZ\r\nCAT\r\ncab caf\xC3\xA9\r\n";
  // Each text starts with its byte-order mark, FF FE for little-endian and FE FF for big-endian.
  // No option names the encoding in this test, so the mark is what tells the program how to read
  // the list.
  std::string little = "\xFF\xFE", big = "\xFE\xFF";
  for (const char c : std::string("ZZ\r\nCAT\r\ncab caf")) {
    // The braces make a string of exactly these two characters, the zero included. Parentheses
    // would select the constructor that takes a count and a character.
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
  }
  // The loop stops before the accented letter, because its two UTF-8 bytes are one UTF-16 unit,
  // 00E9, and cannot be widened byte by byte. The s suffix keeps the embedded zeros, which a plain
  // C string would lose from the first one on.
  little += "\xE9\0\r\0\n\0"s;
  big += "\0\xE9\0\r\0\n"s;
  TempDir dir;
  dir.write("utf8.txt", utf8);
  // The run to match is a failing one: without fitting, the accented word cannot be packed. That
  // makes the comparison stricter, since the UTF-16 runs have to agree in status, in messages and
  // in the partial dictionary. The message quotes the word in UTF-8 for all three encodings.
  const harness::RunResult expected = dir.run(Program::wordkiln, {"utf8.txt", "utf8.dct"});
  EXPECT_EQ(expected.status, 1);
  EXPECT_EQ(expected.err, host_text("Could not pack word caf\xC3\xA9\nFailed to write word data\n"));
  for (const auto& [name, bytes] : {std::pair{"little.txt", little}, std::pair{"big.txt", big}}) {
    dir.write(name, bytes);
    const harness::RunResult r = dir.run(Program::wordkiln, {name, "out.dct"});
    EXPECT_EQ(r.status, expected.status) << name;
    EXPECT_EQ(r.out, expected.out) << name;
    EXPECT_EQ(r.err, expected.err) << name;
    ASSERT_TRUE(dir.read("utf8.dct"));
    EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), *dir.read("utf8.dct"))) << name;
  }
}

// Spaces and line ends separate words, a tab does not. CAT, the tab and DOG are therefore one
// token of seven characters, counted in bucket (7, C), and packing fails at the tab. No record
// comes before it, so the file is a head and nothing more.
TEST(Wordkiln, TabInsideAWordFailsAtPacking) {
  TempDir dir;
  dir.write("words.txt", "CAT\tDOG\n");
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, host_text("Could not pack word CAT\tDOG\nFailed to write word data\n"));
  EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), dictionary({{bucket(7, 'C'), 1}}, "")));
}

TEST(Wordkiln, LongLinesAndByteOrderMark) {
  TempDir dir;
  // A 130-letter line is one token, too long; a word across byte 127 stays
  // whole; a byte-order mark does not hide the first word.
  dir.write("words.txt",
            "\xEF\xBB\xBF"
            "CAT\n" +
                std::string(130, 'Q') + "\n" + std::string(124, ' ') + "ABCDEFG\n");
  // The list yields CAT and ABCDEFG. The 130-letter token is dropped without a message and without
  // changing the status, because a plain run explains dropped tokens just where they leave it with
  // no word at all.
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // BCDEFG: codes 1 2 3 4 5 6.
  EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), dictionary({{bucket(3, 'C'), 1}, {bucket(7, 'A'), 1}},
                                                                  "\x04\xC0\x08\x86\x42\x98"s)));
}

// A plain run does not merge repeated words: each repeat takes a place, so a few different words
// can fill a bucket. What is over the limit is skipped from the end, the dictionary is still
// written whole with its message, and the status alone reports the loss as a failure.
TEST(Wordkiln, FullBucketsKeepTheirFirst2000WordsAndFail) {
  TempDir dir;
  std::string input;
  // 2003 words of bucket (2, Q), QA at the even places and qi at the odd ones. The two alternate
  // so that the bytes of the file show which 2000 were kept and in what order.
  for (int i = 0; i < 2003; ++i) input += i % 2 ? "qi\n" : "QA\n";
  for (int i = 0; i < 2001; ++i) input += "ZOO ";
  input += "CAT\n";
  dir.write("words.txt", input);
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, host_text(kEncoded));
  EXPECT_EQ(r.err, host_text("Too many words of length 2 starting with Q: 3 skipped (limit 2000)\n"
                             "Too many words of length 3 starting with Z: 1 skipped (limit 2000)\n"));
  std::string records;
  // QA packs to 00000 padded, the byte 00; qi packs to 01000 padded, the byte 40. The loop stops
  // at 2000 and so describes the first 2000 words, ending on a qi.
  for (int i = 0; i < 2000; ++i) records += i % 2 ? "\x40"s : "\x00"s;  // I = 8, A = 0
  // CAT is last in the list but goes between the two full buckets, since (3, C) comes before (3,
  // Z). The overflow of the buckets around it must not shift or lose its record.
  records += "\x04\xC0"s;
  for (int i = 0; i < 2000; ++i) records += "\x73\x80"s;
  EXPECT_TRUE(harness::same_bytes(
      dir.read("out.dct"),
      dictionary({{bucket(2, 'Q'), 2000}, {bucket(3, 'C'), 1}, {bucket(3, 'Z'), 2000}}, records)));
}

TEST(Wordkiln, TotalKeepsOnlyItsLow16Bits) {
  TempDir dir;
  // 40 buckets of 2000 words: 80000 = 0x13880, so the total reads 0x3880.
  std::string input;
  // Twenty first letters at two lengths give the 40 buckets. Each gets the same word 2000 times,
  // which a plain run accepts, and that is exactly the limit, so no word is skipped and the status
  // stays 0.
  for (int length = 2; length <= 3; ++length)
    for (char letter = 'A'; letter < 'A' + 20; ++letter)
      for (int i = 0; i < 2000; ++i) {
        // Appended piece by piece: GCC 12 warns wrongly on a chain of + here in C++20.
        input += letter;
        // The filler is one B for length 2 and two for length 3, so the words are AB and ABB for
        // the letter A.
        input.append(static_cast<std::size_t>(length - 1), 'B');
        input += '\n';
      }
  dir.write("words.txt", input);
  EXPECT_EQ(dir.run(Program::wordkiln, {"words.txt", "out.dct"}).status, 0);
  const auto file = dir.read("out.dct");
  ASSERT_TRUE(file);
  // The total stands at bytes 22 and 23, low byte first. The casts are needed because char may be
  // signed: 0x80 would then read as -128 and never equal 128.
  EXPECT_EQ(static_cast<unsigned char>((*file)[22]), 0x80);
  EXPECT_EQ(static_cast<unsigned char>((*file)[23]), 0x38);
  // The wrapped total does not cut the file. All records are there: 40000 of one byte and 40000 of
  // two, which with the head makes 1792 + 40000 + 80000 = 121792 bytes.
  EXPECT_EQ(file->size(), 1792u + 20 * 2000 * 1 + 20 * 2000 * 2);
}

// The input is opened first: a mistyped name creates no output and leaves
// an earlier dictionary as it was.
TEST(Wordkiln, MissingInputLeavesTheOutputAsItWas) {
  // A head of zeros and one byte after it, so the file passes as an earlier dictionary. A refusal
  // for another reason cannot be mistaken here for the missing input.
  const std::string earlier = std::string(1792, '\0') + "\xC8";
  // Each pass is one state of the output before the run: no file, then a file with known bytes.
  // The first must stay absent and the second must stay the same.
  for (const std::optional<std::string>& before :
       {std::optional<std::string>{}, std::optional<std::string>{earlier}}) {
    TempDir dir;
    if (before) dir.write("out.dct", *before);
    const harness::RunResult r = dir.run(Program::wordkiln, {"missing.txt", "out.dct"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, host_text("Error opening input file: No such file or directory\n"));
    if (before) {
      EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), *before));
    } else {
      // With no input and no output the folder has to be empty, so a temporary file left behind
      // would fail this too.
      EXPECT_EQ(dir.names(), std::vector<std::string>{});
    }
  }
}

// An output that does not start as a dictionary does is left alone, unless
// --force: the arguments may be swapped. Devices and new files are written.
TEST(Wordkiln, OutputsOfTheWrongKindAreLeftAlone) {
  // The part of the refusal that follows the path. The rows put the path in front as it was given
  // on the command line.
  const std::string refused =
      " is not a dictionary (a word list or a program?), so it is left as it is. The two "
      "file names may be swapped: the word list comes first. --force writes the dictionary "
      "over it anyway.\n";
  // The first 24 bytes of the dictionary for the list OX: 22 zero bytes and the total, 1, low byte
  // first. The length 2 is passed because the second byte is zero, where a C string would end.
  const std::string dictionary_of_ox = std::string(22, '\0') + std::string("\x01\x00", 2);
  const std::string program = "MZ\x90\0\x03\0\0\0" + std::string(100, '\x7F');
  // An earlier dictionary cut short: zero bytes as far as it goes.
  const std::string partial = std::string(10, '\0');
  // Zero bytes up to the total, whatever follows: the start of every dictionary.
  const std::string earlier = std::string(22, '\0') + "\x05\x00 anything";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    // An empty optional and an empty string are different rows: without a file there is nothing to
    // look at, while an empty file exists and must be accepted as an output.
    std::optional<std::string> before;  // out.dct before the run; none: no such file
    int status;
    std::string out;
    std::string err;
    bool written;  // out.dct is the dictionary of the list; otherwise as before
  };
  // The rows mark the border of the check. An existing file may be replaced when its bytes before
  // the total, 22 of them or as many as it has, are zero. Ten zero bytes pass, and so does an
  // empty file; 21 zero bytes followed by 01 fail, since that byte is the last one before the
  // total. --force lifts the check both in a plain run and with --fit.
  const Case cases[] = {
      {"a new file", {"words.txt", "out.dct"}, std::nullopt, 0, kEncoded, "", true},
      {"an empty file", {"words.txt", "out.dct"}, "", 0, kEncoded, "", true},
      {"an earlier dictionary", {"words.txt", "out.dct"}, earlier, 0, kEncoded, "", true},
      {"a dictionary cut short", {"words.txt", "out.dct"}, partial, 0, kEncoded, "", true},
      {"a word list", {"words.txt", "out.dct"}, "MY\nOWN\nWORDS\n", 1, "", "out.dct" + refused, false},
      {"a program", {"words.txt", "out.dct"}, program, 1, "", "out.dct" + refused, false},
      {"one byte that is not zero",
       {"words.txt", "out.dct"},
       std::string(21, '\0') + "\x01",
       1,
       "",
       "out.dct" + refused,
       false},
      {"a word list, forced", {"--force", "words.txt", "out.dct"}, "MY\nOWN\nWORDS\n", 0, kEncoded, "", true},
      {"a program, forced with --fit",
       {"--fit", "--force", "words.txt", "out.dct"},
       program,
       0,
       kEncoded,
       "Words written: 1\nWords left out: 0 for full buckets, 0 not letters only, 0 duplicates, 0 longer "
       "than 15 "
       "letters\n",
       true},
  };
  const std::string list = "OX\n";
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("words.txt", list);
    if (c.before) dir.write("out.dct", *c.before);
    const harness::RunResult r = dir.run(Program::wordkiln, c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_EQ(r.out, host_text(c.out)) << c.label;
    EXPECT_EQ(r.err, host_text(c.err)) << c.label;
    const std::optional<std::string> after = dir.read("out.dct");
    if (c.written) {
      ASSERT_TRUE(after) << c.label;
      // Just the start is compared, since bytes 24 and on hold the bucket counts. Together with
      // the size on the next line it shows that a new dictionary is there.
      EXPECT_EQ(after->substr(0, 24), dictionary_of_ox) << c.label;
      // One record of one byte follows the head. The exact size also shows that nothing of an
      // earlier file is left after the new end.
      EXPECT_EQ(after->size(), 1792u + 1u) << c.label;
    } else {
      // Rows that write nothing must set before, because it is dereferenced here; each row with
      // written false does.
      EXPECT_TRUE(harness::same_bytes(after, *c.before)) << c.label;
    }
    EXPECT_TRUE(harness::same_bytes(dir.read("words.txt"), list)) << c.label;
  }
}

TEST(Wordkiln, UnopenableOutputOpensNoInput) {
  TempDir dir;
  dir.write("words.txt", "CAT\n");
  // The list itself is fine and the output's folder does not exist. The run has to name the output
  // as the cause, and must neither create the folder nor leave a file elsewhere.
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "no/such/out.dct"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, host_text("Error opening output file: No such file or directory\n"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"words.txt"});
}

// The output is the word list itself under three names. Comparing the names as text would miss the
// second and third, and opening the output for writing would then destroy the list.
TEST(Wordkiln, SameFileByAnyPathIsRefusedAndLeftAlone) {
  TempDir dir;
  dir.write("words.txt", "CAT\n");
  // The link's target is relative, so it resolves inside the temporary folder. The link is made
  // once and used by the last pass; the other two name the file directly.
  ASSERT_EQ(symlink("words.txt", dir.file("link.txt").c_str()), 0);
  for (const std::string output : {"words.txt", "./words.txt", "link.txt"}) {
    const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", output});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The message shows the output's path as it was typed, so the user recognises the argument at
    // fault.
    EXPECT_EQ(r.err, host_text("Input and output are the same file: " + output + "\n"));
    EXPECT_TRUE(harness::same_bytes(dir.read("words.txt"), "CAT\n"));
  }
}

// The whole list is read before the output is cut: a list that cannot be
// read leaves a new output uncreated and an old one as it was.
TEST(Wordkiln, InputThatCannotBeReadIsAnError) {
  if (harness::windows_host()) GTEST_SKIP() << "a folder does not open as a file there";
  const std::string earlier = std::string(1792, '\0') + "\xC8";
  for (const std::optional<std::string>& before :
       {std::optional<std::string>{}, std::optional<std::string>{earlier}}) {
    TempDir dir;
    // On POSIX systems a folder can be opened for reading, but reading from it fails with "Is a
    // directory". That gives an input which gets past the opening and fails afterwards, unlike the
    // missing file tested above.
    std::filesystem::create_directory(dir.file("folder"));
    if (before) dir.write("out.dct", *before);
    const harness::RunResult r = dir.run(Program::wordkiln, {"folder", "out.dct"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Compared without host_text, as the test does not run on a Windows host.
    EXPECT_EQ(r.err, "Error reading input file: Is a directory\n");
    if (before) {
      EXPECT_TRUE(harness::same_bytes(dir.read("out.dct"), *before));
    } else {
      EXPECT_EQ(dir.names(), std::vector<std::string>{"folder"});
    }
  }
}

// A device is written as before: only regular files are looked at first.
TEST(Wordkiln, DevicesAreStillWritten) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/null path there";
  TempDir dir;
  dir.write("words.txt", "CAT\n");
  // /dev/null is not a regular file and has no content to judge, so the run must go ahead without
  // --force and report success in the usual way.
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "/dev/null"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kEncoded);
  EXPECT_EQ(r.err, "");
}

TEST(Wordkiln, FullDeviceIsNeverSuccess) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  dir.write("words.txt", "CAT\n");
  // /dev/full can be opened, and each write to it fails with "No space left on device". The error
  // may come up late, when buffered bytes are handed on, and the run must still notice it before
  // it reports success.
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // Two lines are expected: the step that failed and then the system's reason. The counts are
  // named, being the first part of the file to fail.
  EXPECT_EQ(r.err, "Failed to write word counts\nNo space left on device\n");
}

// The whole dictionary would take 1792 + 1 + 2 + 2 = 1797 bytes, three more than the limit. So
// little data can sit in a buffer until the end, and the failure then comes with the last flush,
// after the individual writes seemed to succeed.
TEST(Wordkiln, FileSizeLimitAtTheFinalFlushIsAnError) {
  if (harness::windows_host()) GTEST_SKIP() << "no file-size limit";
  TempDir dir;
  dir.write("words.txt", "ZZ\nCAT\ncab\n");
  // An earlier dictionary of the word OX: X = 23 is 10111, padded to B8. It differs from the new
  // one in its counts and its record, so even a partly replaced file would be noticed.
  const std::string earlier = dictionary({{bucket(2, 'O'), 1}}, "\xB8"s);
  dir.write("old.dct", earlier);
  harness::RunOptions options;
  options.file_size_limit = 1794;  // the head fits; the buffered records do not
  // The same failure with a name that does not exist yet and with one that holds a dictionary.
  // Both passes share the folder, so the checks after the loop see what the two have left
  // together.
  for (const char* name : {"out.dct", "old.dct"}) {
    const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", name}, options);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error writing output file: File too large\n");
  }
  // Neither made nor cut: the earlier dictionary is as it was, and nothing else is left.
  EXPECT_FALSE(dir.read("out.dct"));
  EXPECT_TRUE(harness::same_bytes(dir.read("old.dct"), earlier));
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"old.dct", "words.txt"}));
}

// A limit of 1000 bytes ends inside the 1792-byte head, so not even the counts fit. The failure is
// reported at the seek to the word data and again for the word data, with the system's reason
// last.
TEST(Wordkiln, FileSizeLimitInsideTheHeadIsAnError) {
  if (harness::windows_host()) GTEST_SKIP() << "no file-size limit";
  TempDir dir;
  dir.write("words.txt", "ZZ\n");
  harness::RunOptions options;
  options.file_size_limit = 1000;
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Failed to seek to word data\nFailed to write word data\nFile too large\n");
}

// A dictionary of many 64 KiB pieces of records: a word that cannot be
// packed in one of the middle pieces leaves exactly the records before it;
// a write that fails there leaves nothing.
TEST(Wordkiln, FailuresAmidManyPiecesLeaveWhatCameBefore) {
  TempDir dir;
  // 300 words in each bucket: about nine pieces.
  const std::string list = fixtures::generated_word_list(7, 300);
  dir.write("words.txt", list);
  ASSERT_EQ(dir.run(Program::wordkiln, {"words.txt", "whole.dct"}).status, 0);
  const auto whole = dir.read("whole.dct");
  ASSERT_TRUE(whole);
  // Guards the premise of the test. With 300 words in each of the 14 * 26 buckets the records take
  // 561600 bytes, a little over eight and a half pieces. If the generated list ever shrank, the
  // failures below would no longer fall in the middle.
  ASSERT_GT(whole->size(), 1792u + 8 * 65536);

  // Last in bucket (9, M), well inside the word region, after 300 words
  // that pack.
  dir.write("bad.txt", list + "MANY-WORD\n");
  const harness::RunResult r = dir.run(Program::wordkiln, {"bad.txt", "bad.dct"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, host_text("Could not pack word MANY-WORD\nFailed to write word data\n"));
  // Counts what the failing run must have written before it met the bad word. MANY-WORD has nine
  // characters and comes after the 300 good words of its bucket, so the records of that bucket
  // belong to the sum, which is why the loop includes its end.
  std::size_t before = 0;  // the bytes of the records up to the end of bucket (9, M)
  for (int index = 0; index <= bucket(9, 'M'); ++index) {
    // Buckets are numbered by length and then by letter, 26 to a length starting at 2. Bucket (9,
    // M) is 7 * 26 + 12 = 194, and 194 / 26 = 7 gives back length 9.
    const int length = 2 + index / 26;
    // A record holds length - 1 letters of five bits, rounded up to bytes: (5 * (length - 1) + 7)
    // / 8 is the same as (5 * length + 2) / 8. For length 9 that is 47 / 8 = 5, for length 3 it is
    // 17 / 8 = 2. The sum reaches 183300 bytes, inside the third piece.
    before += 300u * static_cast<std::size_t>((5 * length + 2) / 8);
  }
  std::string expected = whole->substr(0, 1792 + before);
  // Adds one to a 16-bit number stored low byte first, in place. Going through unsigned char keeps
  // bytes above 7F from counting as negative, and working on the whole value carries into the high
  // byte: FF 00 becomes 00 01. The narrowing casts wrap FF FF to 00 00, as the stored total does.
  const auto add_one = [&expected](std::size_t at) {
    const unsigned value =
        static_cast<unsigned char>(expected[at]) + 256u * static_cast<unsigned char>(expected[at + 1]) + 1;
    expected[at] = static_cast<char>(value & 0xFF);
    expected[at + 1] = static_cast<char>(value >> 8);
  };
  // The head is written from the counts of the whole list, and the bad word is among them. The
  // expected file is therefore the good dictionary cut after bucket (9, M), with the total and the
  // count of that bucket one higher, the latter at 24 + 2 * 194 = 412.
  add_one(22);
  add_one(24 + 2 * static_cast<std::size_t>(bucket(9, 'M')));
  EXPECT_TRUE(harness::same_bytes(dir.read("bad.dct"), expected));

  // A plain return and not a skip: the first half of the test has already run on this host and
  // should count as passed.
  if (harness::windows_host()) return;  // no file-size limit
  harness::RunOptions options;
  // The limit is 264936 bytes: the head, four full pieces and 1000 bytes of the next. Earlier
  // pieces have thus been written when the failure comes, and it hits the middle of the file and
  // not its last flush.
  options.file_size_limit = 1792 + 4 * 65536 + 1000;  // inside the fifth piece
  // This run gets the good list again. A word that cannot be packed leaves a partial dictionary
  // under its name, while a failed write leaves no file; the two halves of the test hold that
  // difference.
  const harness::RunResult limited = dir.run(Program::wordkiln, {"words.txt", "limited.dct"}, options);
  EXPECT_EQ(limited.status, 1);
  EXPECT_EQ(limited.out, "");
  EXPECT_EQ(limited.err, "Failed to write word data\nFailed to write word data\nFile too large\n");
  // A failed write leaves the named file as it was: here, not made at all.
  EXPECT_FALSE(dir.read("limited.dct"));
}

TEST(Wordkiln, NoStorageForWordsIsReported) {
  // The shim would load into the launcher, not into the program it runs.
  if (harness::launched() || harness::sanitized_build()) GTEST_SKIP() << "needs the allocation shim";
  TempDir dir;
  dir.write("words.txt", "CAT\n");
  harness::RunOptions options;
  // The path macro has to expand to a string literal, since it is joined to "LD_PRELOAD=" by
  // placing the two side by side. The second variable is the setting for the preloaded library and
  // must reach the same process.
  options.extra_env = {"LD_PRELOAD=" DCT_FAILALLOC_PATH, "DCT_FAIL_ALLOC_FROM=65536"};
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "out.dct"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Out of memory\n");
  // Running out of memory ends the run before an output exists. The list is the one file in the
  // folder.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"words.txt"});
}

// These three helpers take a route by value, set one member and return it, so a row can be written
// up to its last interesting field and wrapped, without spelling out the defaults in between. They
// can be nested: posix(with(row, to_log)) gives a route with both.
routes::Route posix(routes::Route route) {
  route.hosts = routes::Hosts::posix;
  return route;
}

routes::Route windows(routes::Route route) {
  route.hosts = routes::Hosts::windows;
  return route;
}

// Replaces the whole set of options and merges nothing, so options written inside the wrapped row
// would be lost.
routes::Route with(routes::Route route, const harness::RunOptions& options) {
  route.options = options;
  return route;
}

// Every file a run names, the words left out's included, is refused before
// any is written, on what was opened, and a run that fails before it
// writes leaves each file as it was: each route once, with every file of
// the folder afterwards.
TEST(Wordkiln, EveryFileARunNamesIsCheckedWhereItIsOpened) {
  const std::string list = "cat dog don't\n";  // --fit leaves out don't
  // For rows without fitting. The apostrophe in the other list would make a plain run fail at
  // packing and hide the outcome the row is about.
  const std::string plain = "cat dog\n";
  // What both lists lead to: the fitted one after don't is left out, the plain one as it is. CAT
  // packs to 04 C0 and DOG to 71 80.
  const std::string dictionary_of_list =
      dictionary({{bucket(3, 'C'), 1}, {bucket(3, 'D'), 1}}, "\x04\xC0\x71\x80"s);
  // The report for the fitted list. Rows that give --dropped without --fit expect it as well,
  // because --dropped turns fitting on.
  const std::string fitted =
      "Words written: 2\nWords left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 "
      "longer than 15 letters\n";
  const std::string game = "MZ\x90\0\x03\0\0\0" + std::string(40140, '\0');
  const std::string earlier = dictionary({{bucket(2, 'O'), 1}}, "\xB8"s);
  const std::string mine = "MY\nOWN\nWORDS\n";
  const std::string log = "earlier lines\n";
  // The file for the words left out is text, so its check is the opposite of the dictionary's: an
  // existing dictionary or program is refused and an empty file is accepted. The two refusals
  // differ in wording, and a row that mixed them up would fail.
  const std::string not_text =
      " is not a text file (a dictionary or a program?), so it is left as it is. --force "
      "writes the words left out over it anyway.\n";
  const std::string not_dictionary =
      " is not a dictionary (a word list or a program?), so it is left as it is. The "
      "two file names may be swapped: the word list comes first. --force writes the "
      "dictionary over it anyway.\n";
  // Standard output goes to log.txt in the folder of the run, so that a row can name the same file
  // as an output, directly or as /dev/stdout. The log has earlier lines in it, and they have to
  // survive the refusal.
  harness::RunOptions to_log;
  to_log.output_file = "log.txt";
  harness::RunOptions errors_to_log;
  errors_to_log.error_file = "log.txt";
  // The list arrives through standard input. A stream can be read just once, so the row that uses
  // it as both list and ranking must be refused.
  harness::RunOptions piped;
  piped.input = list;
  using routes::Route;
  // Each row gives the files before the run, the arguments, status and streams, and then the files
  // afterwards, so a refused run repeats its input files unchanged. The row with standard error in
  // log.txt expects an empty error text and the message in the file, after the earlier lines. A
  // file that cannot be read is judged by its size: with content it is refused, empty it is
  // accepted.
  const std::vector<Route> table = {
      {"the game as the words left out",
       Program::wordkiln,
       {{"w.txt", list}, {"G.EXE", game}},
       {"--dropped", "G.EXE", "w.txt", "NEW.DCT"},
       1,
       "",
       "G.EXE" + not_text,
       {{"w.txt", list}, {"G.EXE", game}}},
      {"a dictionary as the words left out, forced",
       Program::wordkiln,
       {{"w.txt", list}, {"old.dct", earlier}},
       {"--force", "--dropped", "old.dct", "w.txt", "NEW.DCT"},
       0,
       kEncoded,
       fitted,
       {{"w.txt", list}, {"old.dct", "don't\n"}, {"NEW.DCT", dictionary_of_list}},
       {"old.dct"}},
      {"an empty file as the words left out",
       Program::wordkiln,
       {{"w.txt", list}, {"left.txt", ""}},
       {"w.txt", "NEW.DCT", "--dropped", "left.txt"},
       0,
       kEncoded,
       fitted,
       {{"w.txt", list}, {"left.txt", "don't\n"}, {"NEW.DCT", dictionary_of_list}},
       {"left.txt"}},
      posix(with({"the words left out to /dev/stdout, a file",
                  Program::wordkiln,
                  {{"w.txt", list}, {"log.txt", log}},
                  {"--dropped", "/dev/stdout", "w.txt", "o.dct"},
                  1,
                  "",
                  "Output is the same file as standard output: /dev/stdout\n",
                  {{"w.txt", list}, {"log.txt", log}}},
                 to_log)),
      posix(
          with({"the words left out to standard error's file",
                Program::wordkiln,
                {{"w.txt", list}, {"log.txt", log}},
                {"--dropped", "log.txt", "w.txt", "o.dct"},
                1,
                "",
                "",
                {{"w.txt", list}, {"log.txt", log + "Output is the same file as standard error: log.txt\n"}}},
               errors_to_log)),
      // The word list is descriptor 3 once it is open; the dictionary is
      // looked at and closed again, so descriptor 4 names no file, and none
      // can be made there: the run fails, and the dictionary is as it was.
      posix({"the words left out named as a descriptor the run does not keep",
             Program::wordkiln,
             {{"w.txt", list}, {"keep.dct", earlier}},
             {"--dropped", "/proc/self/fd/4", "w.txt", "keep.dct"},
             1,
             "",
             "Words written: 2\nWords left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 "
             "longer than "
             "15 letters\nError writing dropped-words file: No such file or directory\n",
             {{"w.txt", list}, {"keep.dct", earlier}}}),
      posix({"a folder as the word list, an earlier dictionary",
             Program::wordkiln,
             {{"prev.dct", earlier}},
             {"somedir", "prev.dct"},
             1,
             "",
             "Error reading input file: Is a directory\n",
             {{"prev.dct", earlier}},
             {},
             routes::Hosts::posix,
             {},
             {"somedir"}}),
      posix({"a folder as the word list, with the words left out",
             Program::wordkiln,
             {},
             {"--dropped", "left.txt", "somedir", "o.dct"},
             1,
             "",
             "Error reading input file: Is a directory\n",
             {},
             {},
             routes::Hosts::posix,
             {},
             {"somedir"}}),
      // Write but no read: its first bytes cannot be looked at.
      {"a word list that may be written but not read, as the dictionary",
       Program::wordkiln,
       {{"w.txt", plain}, {"o.dct", mine}},
       {"w.txt", "o.dct"},
       1,
       "",
       "o.dct" + not_dictionary,
       {{"w.txt", plain}, {"o.dct", mine}},
       {},
       routes::Hosts::posix,
       {},
       {},
       {},
       {"o.dct"}},
      {"an empty file that may be written but not read, as the dictionary",
       Program::wordkiln,
       {{"w.txt", plain}, {"o.dct", ""}},
       {"w.txt", "o.dct"},
       0,
       kEncoded,
       "",
       {{"w.txt", plain}, {"o.dct", dictionary_of_list}},
       {},
       routes::Hosts::posix,
       {},
       {},
       {},
       {"o.dct"}},
      {"a word list that may be written but not read, as the words left out",
       Program::wordkiln,
       {{"w.txt", list}, {"left.txt", mine}},
       {"--dropped", "left.txt", "w.txt", "o.dct"},
       1,
       "",
       "left.txt" + not_text,
       {{"w.txt", list}, {"left.txt", mine}},
       {},
       routes::Hosts::posix,
       {},
       {},
       {},
       {"left.txt"}},
      {"options after the paths",
       Program::wordkiln,
       {{"w.txt", list}},
       {"w.txt", "o.dct", "--fit"},
       0,
       kEncoded,
       fitted,
       {{"w.txt", list}, {"o.dct", dictionary_of_list}}},
      posix(with({"the rank file is the piped word list",
                  Program::wordkiln,
                  {},
                  {"--rank", "/dev/stdin", "/dev/stdin", "o.dct"},
                  1,
                  "",
                  "Rank file and input are the same stream: /dev/stdin\n",
                  {}},
                 piped)),
      // Windows names: devices, another case, a trailing dot.
      // A device's name is refused unless --force asks for the device.
      windows({"the words left out to NUL",
               Program::wordkiln,
               {{"w.txt", list}},
               {"--force", "--dropped", "NUL", "w.txt", "o.dct"},
               0,
               kEncoded,
               fitted,
               {{"w.txt", list}, {"o.dct", dictionary_of_list}}}),
      windows({"the dictionary to NUL",
               Program::wordkiln,
               {{"w.txt", plain}},
               {"--force", "w.txt", "NUL"},
               0,
               kEncoded,
               "",
               {{"w.txt", plain}}}),
      windows({"the words left out as the word list in capitals",
               Program::wordkiln,
               {{"w.txt", list}},
               {"--dropped", "W.TXT", "w.txt", "o.dct"},
               1,
               "",
               "Dropped-words file and input are the same file: W.TXT\n",
               {{"w.txt", list}}}),
      windows({"a word list with a trailing dot as the dictionary",
               Program::wordkiln,
               {{"w.txt", plain}, {"mine.txt", mine}},
               {"w.txt", "mine.txt."},
               1,
               "",
               "mine.txt." + not_dictionary,
               {{"w.txt", plain}, {"mine.txt", mine}}}),
  };
  routes::run_all(table);
}

// Out of memory in the rank files or in keeping the words left out is a
// message, and every output is as it was: under a limit of 32 MiB, which
// the run itself fits in many times over.
TEST(Wordkiln, OutOfMemoryLeavesEveryOutputAsItWas) {
  if (harness::launched() || harness::sanitized_build())
    GTEST_SKIP() << "the sanitizers and the launchers take address space of their own";
  // A rank file of 1,500,000 lines, each of seven bytes with its line end, 10,500,000 bytes
  // together. The list has one word, so the memory has to be used up by the ranking and not by the
  // list.
  std::string rank;
  for (int i = 0; i < 1'500'000; ++i) {
    std::string word = "Q";
    // Here the digits are appended lowest first, so the words are distinct but not alphabetical: i
    // = 27 gives QBBAAA. Five digits allow 26^5 = 11881376 words, well above the number needed, so
    // none repeats.
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += static_cast<char>('A' + n % 26);
    rank += word + "\n";
  }
  std::string dont;
  // The words left out are kept as their bytes: more of them than the memory holds.
  for (int i = 0; i < 3'000'000; ++i) dont += "don't\n";
  const std::string earlier = dictionary({{bucket(2, 'O'), 1}}, "\xB8"s);
  harness::RunOptions limited;
  // 32 shifted left by 20 bits is 33554432 bytes, 32 MiB. It bounds the address space of the
  // process, so an allocation that would pass it fails, and the run has to turn that into a
  // message and status 1.
  limited.address_space_limit = 32L << 20;
  // The first row starts without a dictionary and must end without one; the second starts with an
  // earlier one and must keep it. In neither is left.txt or o.dct newly created.
  const std::vector<routes::Route> table = {
      with({"a rank file larger than the memory",
            Program::wordkiln,
            {{"w.txt", "cat\n"}, {"rank.txt", rank}},
            {"--rank", "rank.txt", "w.txt", "o.dct"},
            1,
            "",
            "Out of memory\n",
            {{"w.txt", "cat\n"}, {"rank.txt", rank}}},
           limited),
      with({"more words left out than the memory holds",
            Program::wordkiln,
            {{"w.txt", dont}, {"o.dct", earlier}},
            {"--dropped", "left.txt", "w.txt", "o.dct"},
            1,
            "",
            "Out of memory\n",
            {{"w.txt", dont}, {"o.dct", earlier}}},
           limited),
  };
  routes::run_all(table);
}

}  // namespace

namespace {

// The summary's lines of a run of this build, between its first and last.
std::string summary(const std::string& lines, int status, unsigned long long words, const char* dictionary) {
  // Frames the expected lines with the run line and the end line. The pieces are inserted as they
  // are, so a caller escapes its JSON itself and ends each line with \n. DCT_VERSION must be a
  // string literal, as it is joined to its neighbours at compile time. The last argument is the
  // state of the dictionary on disk: whole, partial or none.
  return "{\"kind\":\"run\",\"program\":\"Wordkiln\",\"version\":\"" DCT_VERSION "\"}\n" + lines +
         "{\"kind\":\"end\",\"status\":" + std::to_string(status) + ",\"words\":" + std::to_string(words) +
         ",\"dictionary\":\"" + dictionary + "\"}\n";
}

TEST(Wordkiln, TheSummarySaysWhatTheRunDid) {
  std::string crowded;
  // Three words more than the bucket holds, for a plain run: it keeps 2000, skips 3 and reports
  // the bucket in the summary with these numbers.
  for (int i = 0; i < 2003; ++i) crowded += "qi ";
  std::string crowded_records;
  for (int i = 0; i < 2000; ++i) crowded_records += "\x40"s;
  const std::string cat_dog = dictionary({{bucket(3, 'C'), 1}, {bucket(3, 'D'), 1}}, "\x04\xC0\x71\x80"s);
  // The head alone, with no buckets counted and no records: what a run leaves when its list has no
  // usable word.
  const std::string no_words = dictionary({}, "");
  const std::vector<routes::Route> table = {
      {"a plain run whose bucket overflows",
       Program::wordkiln,
       {{"w.txt", crowded}},
       {"--summary", "s.json", "w.txt", "o.dct"},
       1,
       "Encoding complete!\n",
       "Too many words of length 2 starting with Q: 3 skipped (limit 2000)\n",
       {{"w.txt", crowded},
        {"o.dct", dictionary({{bucket(2, 'Q'), 2000}}, crowded_records)},
        {"s.json",
         summary("{\"kind\":\"bucket\",\"length\":2,\"letter\":\"Q\",\"offered\":2003,\"kept\":2000,"
                 "\"left_out\":3}\n",
                 1, 2000, "whole")}}},
      {"a fitting with rank files, one of them of no word of the list",
       Program::wordkiln,
       {{"w.txt", "cat CAT dog's emu dog abcdefghijklmnopq\n"},
        {"r.txt", "dog\ncat\nyak\n"},
        {"n.txt", "gnu\n"}},
       {"--rank", "r.txt", "--summary=s.json", "--rank", "n.txt", "w.txt", "o.dct"},
       0,
       "Encoding complete!\n",
       "Words written: 3\n"
       "Words left out: 0 for full buckets, 1 not letters only, 1 duplicates, 1 longer than 15 letters\n"
       "Rank file r.txt: 2 of its 3 words matched a word of the list\n"
       "Rank file n.txt: 0 of its 1 words matched a word of the list\n"
       "Warning: no word of rank file n.txt is in the list\n",
       {{"w.txt", "cat CAT dog's emu dog abcdefghijklmnopq\n"},
        {"r.txt", "dog\ncat\nyak\n"},
        {"n.txt", "gnu\n"},
        {"o.dct", dictionary({{bucket(3, 'C'), 1}, {bucket(3, 'D'), 1}, {bucket(3, 'E'), 1}},
                             "\x04\xC0\x71\x80\x65\x00"s)},
        {"s.json",
         summary("{\"kind\":\"left_out\",\"full_bucket\":0,\"not_letters\":1,\"duplicate\":1,\"too_long\":1,"
                 "\"names\":0}\n"
                 "{\"kind\":\"source\",\"index\":0,\"english\":false,\"name\":\"r.txt\",\"words\":3,"
                 "\"matched\":2}\n"
                 "{\"kind\":\"source\",\"index\":1,\"english\":false,\"name\":\"n.txt\",\"words\":1,"
                 "\"matched\":0}\n"
                 "{\"kind\":\"warning\",\"warning\":\"source_unmatched\",\"index\":1}\n",
                 0, 3, "whole")}}},
      {"a list whose words run together at its commas",
       Program::wordkiln,
       {{"w.txt", "cat,dog,emu\n"}},
       {"--fit", "--summary", "s.json", "w.txt", "o.dct"},
       0,
       "Encoding complete!\n",
       "Words written: 0\n"
       "Words left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 longer than 15 letters\n"
       "Warning: the dictionary holds no words: the list separates its words with commas, but only spaces "
       "and "
       "line ends separate words, so each word ran into the next. Put each word on a line of its own and "
       "build "
       "again.\n",
       {{"w.txt", "cat,dog,emu\n"},
        {"o.dct", no_words},
        {"s.json", summary("{\"kind\":\"left_out\",\"full_bucket\":0,\"not_letters\":1,\"duplicate\":0,\"too_"
                           "long\":0,\"names\":0}\n"
                           "{\"kind\":\"warning\",\"warning\":\"no_words\",\"cause\":\"separator\","
                           "\"separator\":\"commas\"}\n",
                           0, 0, "whole")}}},
      {"a word that cannot be packed: the dictionary is partial",
       Program::wordkiln,
       {{"w.txt", "ABLE\nDON'T\nZOO\n"}},
       {"--summary", "s.json", "w.txt", "o.dct"},
       1,
       "",
       "Could not pack word DON'T\nFailed to write word data\n",
       {{"w.txt", "ABLE\nDON'T\nZOO\n"},
        {"o.dct",
         dictionary({{bucket(3, 'Z'), 1}, {bucket(4, 'A'), 1}, {bucket(5, 'D'), 1}}, "\x73\x80\x0A\xC8"s)},
        {"s.json", summary("{\"kind\":\"error\",\"error\":\"unpackable\",\"word\":\"DON'T\"}\n"
                           "{\"kind\":\"error\",\"error\":\"write_words\"}\n",
                           1, 0, "partial")}}},
      {"a bad rank file, named with a control byte: nothing is written but the summary",
       Program::wordkiln,
       {{"w.txt", "cat\n"}, {"r\x01.txt", "dog 5\ncat\n"}},
       {"--rank", "r\x01.txt", "--summary", "s.json", "w.txt", "o.dct"},
       1,
       "",
       "Rank file r\x01.txt, line 2: neither a word nor a word and a number\n",
       {{"w.txt", "cat\n"},
        {"r\x01.txt", "dog 5\ncat\n"},
        {"s.json", summary("{\"kind\":\"error\",\"error\":\"rank_line\",\"path\":\"r\\u0001.txt\",\"line\":2,"
                           "\"problem\":\"not_a_word\"}\n",
                           1, 0, "none")}},
       {},
       routes::Hosts::posix},
      {"the words left out cannot be written: the dictionary is not put in place either, and the end says "
       "none",
       Program::wordkiln,
       {{"w.txt", "cat dog cat\n"}},
       {"--dropped", "/dev/full", "--summary", "s.json", "w.txt", "o.dct"},
       1,
       "",
       "Words written: 2\n"
       "Words left out: 0 for full buckets, 0 not letters only, 1 duplicates, 0 longer than 15 letters\n"
       "Error writing dropped-words file: No space left on device\n",
       {{"w.txt", "cat dog cat\n"},
        {"s.json",
         summary("{\"kind\":\"left_out\",\"full_bucket\":0,\"not_letters\":0,\"duplicate\":1,\"too_long\":0,"
                 "\"names\":0}\n"
                 "{\"kind\":\"error\",\"error\":\"write_dropped\",\"reason\":\"No space left on device\"}\n",
                 1, 2, "none")}},
       {},
       routes::Hosts::posix},
      {"a missing list",
       Program::wordkiln,
       {},
       {"--summary", "s.json", "w.txt", "o.dct"},
       1,
       "",
       "Error opening input file: No such file or directory\n",
       {{"s.json",
         summary("{\"kind\":\"error\",\"error\":\"open_input\",\"reason\":\"No such file or directory\"}\n",
                 1, 0, "none")}}},
      {"a word with a zero byte left out: the file of the words left out stays text",
       Program::wordkiln,
       {{"w.txt", "cat DO\0G\x7F\n"s}},
       {"--dropped", "left.txt", "w.txt", "o.dct"},
       0,
       "Encoding complete!\n",
       "Words written: 1\n"
       "Words left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 longer than 15 letters\n",
       {{"w.txt", "cat DO\0G\x7F\n"s},
        {"o.dct", dictionary({{bucket(3, 'C'), 1}}, "\x04\xC0"s)},
        {"left.txt", "DO\\x00G\\x7F\n"}},
       {"left.txt"}},
      {"a summary named as the output: nothing is written",
       Program::wordkiln,
       {{"w.txt", "cat dog\n"}, {"o.dct", cat_dog}},
       {"--summary", "o.dct", "w.txt", "o.dct"},
       1,
       "",
       "Summary file and output are the same file: o.dct\n",
       {{"w.txt", "cat dog\n"}, {"o.dct", cat_dog}}},
      {"a summary over a dictionary: left as it is",
       Program::wordkiln,
       {{"w.txt", "cat dog\n"}, {"s.dct", cat_dog}},
       {"--summary", "s.dct", "w.txt", "o.dct"},
       1,
       "",
       "s.dct is not a text file (a dictionary or a program?), so it is left as it is. --force writes the "
       "summary "
       "over it anyway.\n",
       {{"w.txt", "cat dog\n"}, {"s.dct", cat_dog}}},
  };
  routes::run_all(table);
}

}  // namespace

namespace {

// Windows opens a device for such a name, in any folder and with any
// extension: the dictionary would go nowhere.
TEST(Wordkiln, WindowsDeviceNamesAreRefusedUnlessForced) {
  // The check looks at the name without its extension and without regard to case, so NUL.DCT,
  // nul.dct and com1.txt are all caught. It applies to the file of left-out words as well as to
  // the dictionary. In the forced row the run succeeds and the folder has no new file, since the
  // bytes went to the device. On POSIX hosts the same name is an ordinary file and gets the
  // dictionary.
  const std::vector<routes::Route> table = {
      {"the dictionary named NUL.DCT",
       Program::wordkiln,
       {{"w.txt", "cat\n"}},
       {"w.txt", "NUL.DCT"},
       1,
       "",
       "NUL.DCT names the Windows device NUL, not a file: Windows would send the dictionary there and keep "
       "nothing. Choose another name, or give --force to write to the device on purpose.\n",
       {{"w.txt", "cat\n"}},
       {},
       routes::Hosts::windows},
      {"the words left out named com1.txt",
       Program::wordkiln,
       {{"w.txt", "cat\n"}},
       {"--dropped", "com1.txt", "w.txt", "o.dct"},
       1,
       "",
       "com1.txt names the Windows device COM1, not a file: Windows would send the words left out there and "
       "keep "
       "nothing. Choose another name, or give --force to write to the device on purpose.\n",
       {{"w.txt", "cat\n"}},
       {},
       routes::Hosts::windows},
      {"NUL.DCT on purpose",
       Program::wordkiln,
       {{"w.txt", "cat\n"}},
       {"--force", "w.txt", "nul.dct"},
       0,
       "Encoding complete!\n",
       "",
       {{"w.txt", "cat\n"}},
       {},
       routes::Hosts::windows},
      {"elsewhere NUL.DCT is a file",
       Program::wordkiln,
       {{"w.txt", "cat\n"}},
       {"w.txt", "NUL.DCT"},
       0,
       "Encoding complete!\n",
       "",
       {{"w.txt", "cat\n"}, {"NUL.DCT", dictionary({{bucket(3, 'C'), 1}}, "\x04\xC0"s)}},
       {},
       routes::Hosts::posix},
  };
  routes::run_all(table);
}

}  // namespace

namespace {

// Lists of other languages and encodings give the dictionary of the same
// words written in A to Z as the language's players write them.
TEST(Wordkiln, LettersBeyondAToZAreSpelledAsTheirPlayersSpellThem) {
  // A list in some language or encoding, and the plain A to Z list that must give the same
  // dictionary. An empty err_has means that standard error is not looked at.
  struct Case {
    const char* label;
    std::string list;
    std::vector<std::string> args;
    std::string same_as;  // the plain list whose fitted dictionary it gives
    std::string err_has;  // a line of standard error
  };
  // Literals are split after a hex escape when the next letter could be read as a hex digit: \xA9
  // followed by cole would otherwise swallow the c. In the row of eight sharp s, each becomes SS,
  // which makes 16 letters, one too many. The middle dot is accepted between two l and nowhere
  // else in these rows, so a·b is left out. Letters are spelled before duplicates are looked for,
  // which is why the accented word repeats ETE.
  const Case cases[] = {
      {"French, marks dropped",
       "\xC3\xA9t\xC3\xA9 \xC3\xA9"
       "cole CAF\xC3\x89 na\xC3\xAFve \xC5\x92uvre \xC3\xA7"
       "a\n",
       {"--fit"},
       "ETE ECOLE CAFE NAIVE OEUVRE CA\n",
       "Words spelled in A to Z: 6, of them 0 repeats of a word already in the list, 0 longer than 15 "
       "letters\n"},
      {"German folded, and German as Germans write it",
       "Stra\xC3\x9F"
       "e M\xC3\xA4"
       "dchen \xC3\x96l \xC3\x9C"
       "bel\n",
       {"--fit"},
       "STRASSE MADCHEN OL UBEL\n",
       ""},
      {"German as Germans write it",
       "Stra\xC3\x9F"
       "e M\xC3\xA4"
       "dchen \xC3\x96l \xC3\x9C"
       "bel\n",
       {"--letters", "german"},
       "STRASSE MAEDCHEN OEL UEBEL\n",
       ""},
      {"letters with strokes, thorn and the Dutch ij",
       "\xC3\x98re \xC5\x81\xC3\xB3"
       "d\xC5\xBA \xC3\x9Eorn \xC4\xB3s \xC4\x91"
       "ak\n",
       {"--fit"},
       "ORE LODZ THORN IJS DAK\n",
       ""},
      {"decomposed marks", "e\xCC\x81te\xCC\x81 cafe\xCC\x81\n", {"--fit"}, "ETE CAFE\n", ""},
      {"a decomposed umlaut, as German writes it",
       "Ma\xCC\x88"
       "dchen\n",
       {"--letters", "german"},
       "MAEDCHEN\n",
       ""},
      {"Catalan's l with a middle dot",
       "col\xC2\xB7lecci\xC3\xB3 a\xC2\xB7"
       "b\n",
       {"--fit"},
       "COLLECCIO\n",
       "Words left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 longer than 15 letters\n"},
      {"a-z leaves them out",
       "\xC3\xA9t\xC3\xA9 cat\n",
       {"--letters=a-z"},
       "CAT\n",
       "Words left out: 0 for full buckets, 1 not letters only, 0 duplicates, 0 longer than 15 letters\n"},
      {"a spelled word that repeats one of the list",
       "ETE \xC3\xA9t\xC3\xA9 DOG\n",
       {"--fit"},
       "ETE DOG\n",
       "Words spelled in A to Z: 1, of them 1 repeats of a word already in the list, 0 longer than 15 "
       "letters\n"},
      {"a word that writing out makes too long",
       "\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F\xC3\x9F ox\n",
       {"--fit"},
       "OX\n",
       "Words spelled in A to Z: 1, of them 0 repeats of a word already in the list, 1 longer than 15 "
       "letters\n"},
      {"an apostrophe or a hyphen is still no letter",
       "l'\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9-l\xC3\xA0 oui\n",
       {"--fit"},
       "OUI\n",
       "Words left out: 0 for full buckets, 2 not letters only, 0 duplicates, 0 longer than 15 letters\n"},
      {"Windows-1252, found",
       "\xE9t\xE9 caf\xE9 \x9C"
       "uvre\n",
       {"--fit"},
       "ETE CAFE OEUVRE\n",
       "The list is not UTF-8: it was read as Windows-1252, as Windows Notepad saves \"ANSI\"; --encoding "
       "NAME "
       "names its encoding if it is another.\n"},
      {"cp850, named",
       "\x82t\x82 \x87"
       "a \x99l\n",
       {"--encoding", "cp850"},
       "ETE CA OL\n",
       ""},
      {"cp437, named",
       "\x81"
       "ber \x84"
       "a\n",
       {"--encoding=cp437"},
       "UBER AA\n",
       ""},
      {"ISO 8859-15, named", "\xBDuvre \xE9t\xE9\n", {"--encoding", "iso-8859-15"}, "OEUVRE ETE\n", ""},
      {"UTF-16 without a byte-order mark, named",
       "\xE9\0t\0\xE9\0 \0o\0x\0\n\0"s,
       {"--encoding", "utf-16le"},
       "ETE OX\n",
       ""},
      {"UTF-16 big-endian, named", "\0\xE9\0t\0\xE9\0\n"s, {"--encoding", "utf-16be"}, "ETE\n", ""},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("l.txt", c.list);
    dir.write("plain.txt", c.same_as);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"l.txt", "o.dct"});
    const harness::RunResult r = dir.run(Program::wordkiln, args);
    EXPECT_EQ(r.status, 0) << c.label << ": " << r.err;
    EXPECT_EQ(r.out, host_text(kEncoded)) << c.label;
    // Part of the text is searched for and not the whole compared, because a fitting also writes
    // counts and other notes that are not the subject of the row.
    if (!c.err_has.empty()) {
      EXPECT_NE(r.err.find(host_text(c.err_has)), std::string::npos) << c.label << ": " << r.err;
    }
    // The comparison list is fitted with --letters a-z, under which nothing is respelled. A letter
    // beyond A to Z left in same_as by mistake would lose its word and make the files differ, so
    // the spelling cannot confirm itself.
    ASSERT_EQ(dir.run(Program::wordkiln, {"--letters", "a-z", "plain.txt", "plain.dct"}).status, 0)
        << c.label;
    EXPECT_TRUE(harness::same_bytes(dir.read("o.dct"), *dir.read("plain.dct"))) << c.label;
  }
}

// Rank files are read the same way: a ranking with accents matches its
// spelled words, and the words left out are named as the list wrote them.
TEST(Wordkiln, RankFilesAreSpelledAsTheListIs) {
  std::string list;
  for (int i = 0; i < 2000; ++i) {
    // Three base-26 digits after the Q, highest first: i = 27 gives QABB and the last, i = 1999,
    // gives QCYX. The closing zero makes the array a C string, which is how it is appended to the
    // list.
    const char word[] = {'Q', char('A' + i / 676), char('A' + i / 26 % 26), char('A' + i % 26), '\n', '\0'};
    list += word;
  }
  list += "Q\xC3\xA9t\xC3\xA9\n";  // QÉTÉ: the 2001st word of bucket (4, Q), ranked first
  TempDir dir;
  dir.write("l.txt", list);
  // In lower case with accents, where the list has a capital Q. The two match only if the ranking
  // goes through the same spelling and case folding as the list.
  dir.write("r.txt", "q\xC3\xA9t\xC3\xA9\n");
  const harness::RunResult r =
      dir.run(Program::wordkiln, {"--rank", "r.txt", "--dropped", "left.txt", "l.txt", "o.dct"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The count shows that the match was made, and the files below show its effect: the last of the
  // 2000 unranked words gives way to the ranked one.
  EXPECT_NE(r.err.find(host_text("Rank file r.txt: 1 of its 1 words matched a word of the list\n")),
            std::string::npos)
      << r.err;
  // The word the accented one put out is the last of the list's order; the file names the words as written.
  EXPECT_TRUE(harness::same_bytes(dir.read("left.txt"), host_text("QCYX\n")));
  // The second program unpacks the dictionary to text, so the stored form of the accented word can
  // be looked up. It must be there as QETE, without its marks.
  ASSERT_EQ(dir.run(Program::wordsift, {"o.dct", "o.txt"}).status, 0);
  EXPECT_NE(dir.read("o.txt")->find("QETE"), std::string::npos);
}

}  // namespace

namespace {

// A dictionary read as a list gives itself again; lists and dictionaries
// added and removed change it word by word.
TEST(Wordkiln, EditsOfADictionaryWithAddAndRemove) {
  const std::string dict =
      dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);  // ZZ CAT CAB
  // 2000 distinct words of bucket (4, Q), from QAAA to QCYX, exactly as many as fit. One more word
  // tips it over, and QZZZ is not among them.
  std::string crowded;
  for (int i = 0; i < 2000; ++i) {
    const char word[] = {'Q', char('A' + i / 676), char('A' + i / 26 % 26), char('A' + i % 26), '\n', '\0'};
    crowded += word;
  }
  // The files of a run and the plain list that gives the same dictionary. The order of words in
  // same_as matters: the main input comes first, then the added words, and a removal closes the
  // gap.
  struct Case {
    const char* label;
    std::vector<fixtures::File> files;
    std::vector<std::string> args;
    int status;
    std::string err;
    std::string same_as;  // the list whose plain dictionary it is
  };
  // The counts mean different things. "Words added" is how many words the file offers, so cat ZZ
  // emu EMU counts 4 although just emu is new. "Words removed" counts each place a word was taken
  // from: ZZ stands in both the list and the added dictionary, so one word to remove gives 2.
  // Removal reaches added words also when --remove comes first on the command line. Case does not
  // matter in any of these matches.
  const Case cases[] = {
      {"a dictionary as the list gives its bytes again",
       {{"d.dct", dict}},
       {"d.dct", "o.dct"},
       0,
       "",
       "ZZ\nCAT\nCAB\n"},
      {"words added after the dictionary's",
       {{"d.dct", dict}, {"a.txt", "qi cow\n"}},
       {"--add", "a.txt", "d.dct", "o.dct"},
       0,
       "Words added from a.txt: 2\n",
       "ZZ\nCAT\nCAB\nqi\ncow\n"},
      {"words removed, whichever file holds them",
       {{"d.dct", dict}, {"a.txt", "qi cow\n"}, {"r.txt", "cat QI\n"}},
       {"--remove", "r.txt", "--add", "a.txt", "d.dct", "o.dct"},
       0,
       "Words added from a.txt: 2\nWords to remove from r.txt: 2\nWords removed: 2\n",
       "ZZ\nCAB\ncow\n"},
      {"a removed word in no input is named",
       {{"d.dct", dict}, {"r.txt", "cab ox\n"}},
       {"--remove", "r.txt", "d.dct", "o.dct"},
       0,
       "Words to remove from r.txt: 2\nWords removed: 1\nOf the words to remove, 1 were in no input: OX\n",
       "ZZ\nCAT\n"},
      {"a dictionary as the words to add and to remove",
       {{"l.txt", "emu ZZ\n"}, {"d.dct", dict}, {"r.dct", dictionary({{bucket(2, 'Z'), 1}}, "\xC8"s)}},
       {"--add", "d.dct", "--remove", "r.dct", "l.txt", "o.dct"},
       0,
       "Words added from d.dct: 3\nWords to remove from r.dct: 1\nWords removed: 2\n",
       "emu\nCAT\nCAB\n"},
      {"a word the dictionary holds already is not added again",
       {{"d.dct", dict}, {"a.txt", "cat ZZ emu EMU\n"}},
       {"--add", "a.txt", "d.dct", "o.dct"},
       0,
       "Words added from a.txt: 4\n",
       "ZZ\nCAT\nCAB\nemu\n"},
      {"a bucket over 2000 after adding, as a plain run says it",
       {{"l.txt", crowded}, {"a.txt", "QZZZ\n"}},
       {"--add", "a.txt", "l.txt", "o.dct"},
       1,
       "Words added from a.txt: 1\nToo many words of length 4 starting with Q: 1 skipped (limit 2000)\n",
       crowded},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const fixtures::File& file : c.files) dir.write(file.name, file.bytes);
    // The overflowing row uses the full list without the added word, since a plain run keeps the
    // first 2000 and skips QZZZ.
    dir.write("same.txt", c.same_as);
    const harness::RunResult r = dir.run(Program::wordkiln, c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_EQ(r.out, host_text(kEncoded)) << c.label;
    EXPECT_EQ(r.err, host_text(c.err)) << c.label;
    dir.run(Program::wordkiln, {"same.txt", "same.dct"});
    EXPECT_TRUE(harness::same_bytes(dir.read("o.dct"), *dir.read("same.dct"))) << c.label;
  }
  // With --fit, fitting decides: the bucket keeps its first 2000 words.
  TempDir dir;
  dir.write("l.txt", crowded);
  dir.write("a.txt", "QZZZ\n");
  // The same inputs as the last row, now fitted. What was a skipped word and status 1 becomes a
  // word left out and status 0, with the report in the words of a fitting.
  const harness::RunResult r = dir.run(Program::wordkiln, {"--fit", "--add", "a.txt", "l.txt", "o.dct"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find(host_text(
                "Full bucket of length 4 starting with Q: 2001 words offered, 2000 kept, 1 left out\n")),
            std::string::npos)
      << r.err;
}

// The words of every dictionary Wordkiln makes come back in its own order.
TEST(Wordkiln, EveryDictionaryReadAsTheListGivesItsBytesAgain) {
  // The sizes go from one word for each bucket asked for to 2000, the most a bucket holds. At the
  // top, a reader that miscounted by one would show as an overflow or a missing record.
  for (int per_bucket : {1, 50, 2000}) {
    TempDir dir;
    dir.write("l.txt", fixtures::generated_word_list(3, per_bucket));
    ASSERT_EQ(dir.run(Program::wordkiln, {"--fit", "l.txt", "d.dct"}).status, 0);
    // The dictionary is given where a word list would stand, and without options, so the program
    // has to recognise it by its content. Status 0 means that no bucket overflowed on the way
    // back; the equal bytes mean that the words and their order were kept.
    const harness::RunResult r = dir.run(Program::wordkiln, {"d.dct", "copy.dct"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(harness::same_bytes(dir.read("copy.dct"), *dir.read("d.dct"))) << per_bucket;
  }
}

}  // namespace

namespace {

// With --english, a word the list writes only with a capital, while it has
// words in lower case, is a name or an abbreviation: left out, unless
// --keep-names. Turkey beside turkey is a word.
TEST(Wordkiln, EnglishLeavesOutNamesAndAbbreviations) {
  // Aaron, IBM, NASA and Émile occur with a capital alone, while Turkey also has its lower-case
  // form. aardvark, turkey and cat are the lower-case words that make capitals mean something in
  // this list.
  const std::string list = "aardvark Aaron IBM turkey Turkey NASA \xC3\x89mile cat\n";
  struct Case {
    std::vector<std::string> args;
    std::string same_as;
    std::string err_has;
    std::string left;  // the words left out, as written
  };
  // Turkey is left out in all three rows, but as a repeat of turkey and not as a name, so the
  // count of names is 4 and not 5. Émile is named in the file with its accent, as the list wrote
  // it, and enters the dictionary as EMILE where names are kept.
  const Case cases[] = {
      {{"--english", "--dropped", "left.txt"},
       "aardvark turkey cat\n",
       "Words left out as names or abbreviations, written only with a capital: 4 (--keep-names keeps them)\n",
       "Turkey\nAaron\nIBM\nNASA\n\xC3\x89mile\n"},  // the repeat first: names come last
      {{"--english", "--keep-names", "--dropped", "left.txt"},
       "aardvark Aaron IBM turkey NASA Emile cat\n",
       "",
       "Turkey\n"},
      // Without the English ranking, capitals are never a cause.
      {{"--fit", "--dropped", "left.txt"}, "aardvark Aaron IBM turkey NASA Emile cat\n", "", "Turkey\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("l.txt", list);
    dir.write("same.txt", c.same_as);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"l.txt", "o.dct"});
    const harness::RunResult r = dir.run(Program::wordkiln, args);
    EXPECT_EQ(r.status, 0) << r.err;
    if (!c.err_has.empty()) {
      EXPECT_NE(r.err.find(host_text(c.err_has)), std::string::npos) << r.err;
    } else {
      // Where names are kept, the phrase must not appear at all. Other text may, such as the
      // warning that so short a list does not look English, so an empty stream would be too much
      // to ask.
      EXPECT_EQ(r.err.find("names or abbreviations"), std::string::npos) << r.err;
    }
    EXPECT_TRUE(harness::same_bytes(dir.read("left.txt"), host_text(c.left)))
        << testing::PrintToString(c.args);
    // The comparison list is already in the letters A to Z and is fitted without --english, so the
    // capitals in it are no reason to drop a word.
    ASSERT_EQ(dir.run(Program::wordkiln, {"--letters", "a-z", "same.txt", "same.dct"}).status, 0);
    EXPECT_TRUE(harness::same_bytes(dir.read("o.dct"), *dir.read("same.dct")))
        << testing::PrintToString(c.args);
  }
}

}  // namespace

namespace {

// A list of the commonest English words is English; a few English words
// among others are not, and --english says so.
TEST(Wordkiln, OnlyAnEnglishListIsTakenForEnglish) {
  std::ifstream common("/usr/share/dict/scowl/english-words.10", std::ios::binary);
  // The list is read from the system's scowl package, which not each machine has. Skipping keeps a
  // missing package from looking like a wrong judgement of the program.
  if (!common) GTEST_SKIP() << "no scowl word lists (apt-get install scowl)";
  // The extra parentheses around the first argument keep the line from being parsed as the
  // declaration of a function.
  const std::string english((std::istreambuf_iterator<char>(common)), std::istreambuf_iterator<char>());
  const std::string warning = "Warning: the list does not look English";
  // The second list is made of common English words too, but just three of them. The judgement has
  // to rest on how many of the commonest words are present, not on whether the words in the list
  // are English.
  for (const auto& [list, english_expected] :
       {std::pair{english, true}, std::pair{std::string("the cat sat\n"), false}}) {
    TempDir dir;
    dir.write("l.txt", list);
    const harness::RunResult r = dir.run(Program::wordkiln, {"--english", "l.txt", "o.dct"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Both sides are truth values: the warning is absent exactly when the list counts as English.
    // The status is 0 in either case, so the warning does not stop the run. The error text shown
    // on failure is cut to 2000 characters to keep the log readable.
    EXPECT_EQ(r.err.find(warning) == std::string::npos, english_expected) << r.err.substr(0, 2000);
  }
}

}  // namespace
