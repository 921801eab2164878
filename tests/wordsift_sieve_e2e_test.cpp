// Wordsift's --match, --not-in and the listing "-" run as a process, on
// dictionaries that Wordkiln makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"
#include "support/routes.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using fixtures::headers;
using harness::Program;
using harness::TempDir;
using routes::Hosts;
using routes::Route;
using namespace std::string_literals;

// The dictionary that Wordkiln makes of a word list, in a folder of its own.
std::string made_by_wordkiln(const std::string& list) {
  // Both checks here let the test go on: a failed run is reported with Wordkiln's own error text,
  // and a file that was not made comes back as an empty string. A caller then runs on an empty
  // dictionary, so of several failures the first one reported is the one to look at.
  TempDir dir;
  dir.write("words.txt", list);
  const harness::RunResult r = dir.run(Program::wordkiln, {"words.txt", "made.dct"});
  EXPECT_EQ(r.status, 0) << r.err;
  return dir.read("made.dct").value_or("");
}

// Ends in a line break, so the expected outputs below are built by joining the headers of the
// lengths wanted: header(2) + header(3) is two whole lines. The number is the word length itself,
// from 2 to 15 in these tests.
std::string header(int length) { return "== Words of length " + std::to_string(length) + " ==\n"; }

// Listed as: QI ZA | CAT ING QAT | QUIZ | EATING | RUNNING | ZYZZYVAS | ABCDEFGHIJKLMNO.
const std::string kList = "QI za QAT cat ing\nEATING Running\r\nQUIZ zyzzyvas ABCDEFGHIJKLMNO\n";

// A run on in.dct, made of kList, that lists into out.txt: the status 0,
// "Done.", and in.dct beside the listing afterwards.
Route listed(const std::string& label, std::vector<std::string> options, const std::string& out,
             const std::string& listing) {
  // The same bytes stand in the files before and after the run, so a route built here also checks
  // that listing a dictionary leaves it unchanged.
  const std::string dct = made_by_wordkiln(kList);
  // The options go ahead of the two paths. The row that passes "--" relies on this, as it has to
  // come before the paths to end the options. A test that wants another order has to replace args
  // afterwards.
  options.insert(options.end(), {"in.dct", "out.txt"});
  return {label,
          Program::wordsift,
          {{"in.dct", dct}},
          options,
          0,
          out,
          "Done.",
          {{"in.dct", dct}, {"out.txt", listing}},
          {"out.txt"}};
}

// --match: each pattern's words, the headers of their lengths alone, and
// the count last.
TEST(WordsiftMatch, EachPatternListsItsWords) {
  // The order is by length and then by first letter, not that of kList: QAT comes before cat and
  // ing there, but CAT, ING, QAT here.
  const std::string all = "QI\nZA\nCAT\nING\nQAT\nQUIZ\nEATING\nRUNNING\nZYZZYVAS\nABCDEFGHIJKLMNO\n";
  // A pattern has to cover the whole word: QIS does not find QI, and ?A* finds ZA with an empty
  // star and EATING with TING under it, but not ZYZZYVAS, whose A is further on. With three
  // patterns, QUIZ fits both Q* and *Z but counts once, so QI, ZA, QAT and QUIZ make 4. The last
  // row gives no pattern, and then the count line is gone and the headers of empty lengths are
  // back.
  const std::vector<Route> table = {
      listed("a word", {"--match", "QI"}, header(2) + "Words listed: 1\n", "QI\n"),
      listed("a word in lower case", {"--match", "qi"}, header(2) + "Words listed: 1\n", "QI\n"),
      listed("a word in mixed case, as --match=", {"--match=zYzZyVaS"}, header(8) + "Words listed: 1\n",
             "ZYZZYVAS\n"),
      listed("a word not there", {"--match", "XU"}, "Words listed: 0\n", ""),
      listed("a word longer than the one there", {"--match", "QIS"}, "Words listed: 0\n", ""),
      listed("? is one letter", {"--match", "Q?"}, header(2) + "Words listed: 1\n", "QI\n"),
      listed("?? is two", {"--match", "??"}, header(2) + "Words listed: 2\n", "QI\nZA\n"),
      listed("* is any run, none too", {"--match", "*ING"},
             header(3) + header(6) + header(7) + "Words listed: 3\n", "ING\nEATING\nRUNNING\n"),
      listed("? and * together", {"--match", "?A*"}, header(2) + header(3) + header(6) + "Words listed: 4\n",
             "ZA\nCAT\nQAT\nEATING\n"),
      listed("* alone is every word", {"--match", "*"},
             header(2) + header(3) + header(4) + header(6) + header(7) + header(8) + header(15) +
                 "Words listed: 10\n",
             all),
      listed("stars tried again and again", {"--match", "z*z*s"}, header(8) + "Words listed: 1\n",
             "ZYZZYVAS\n"),
      listed("a star at each end", {"--match", "*Y*Y*"}, header(8) + "Words listed: 1\n", "ZYZZYVAS\n"),
      listed("fifteen letters, the last any", {"--match", "ABCDEFGHIJKLMN?"},
             header(15) + "Words listed: 1\n", "ABCDEFGHIJKLMNO\n"),
      listed("more letters than a word holds", {"--match", "ABCDEFGHIJKLMNO?*"}, "Words listed: 0\n", ""),
      listed("several patterns: a word that matches two is listed once",
             {"--match", "Q*", "--match", "*Z", "--match", "za"},
             header(2) + header(3) + header(4) + "Words listed: 4\n", "QI\nZA\nQAT\nQUIZ\n"),
      listed("no pattern: every header, as ever", {"--"}, headers(), all),
  };
  routes::run_all(table);
  // Options after the paths, as anywhere.
  Route after = listed("--match after the paths", {}, header(2) + "Words listed: 1\n", "QI\n");
  // listed() has put only the paths here, as it was given no options. The whole command line is
  // replaced, while the files and the expected output it filled in are kept.
  after.args = {"in.dct", "out.txt", "--match", "QI"};
  routes::run_all({after});
}

// A pattern no word could match is refused before anything is opened.
TEST(WordsiftMatch, PatternsOfOtherCharactersAreRefused) {
  // Messages about options begin with the name the program was run by, so the expected text takes
  // it from the harness and does not spell it out.
  const std::string name = harness::invoked_name(Program::wordsift);
  const std::string dct = made_by_wordkiln(kList);
  // A good pattern, QI, comes before the bad one, so one bad pattern is enough to refuse the run.
  // The old out.txt has to be there unchanged afterwards. The pattern and its shown form are
  // separate because a control character is printed as an escape: the single byte 1 comes out as
  // the four characters \x01.
  const auto refused = [&](const std::string& pattern, const std::string& shown) {
    return Route{"the pattern " + shown,
                 Program::wordsift,
                 {{"in.dct", dct}, {"out.txt", "OLD\n"}},
                 {"--match", "QI", "--match", pattern, "in.dct", "out.txt"},
                 1,
                 "",
                 name + ": --match " + shown + ": a pattern holds only letters, ? and *\n",
                 {{"in.dct", dct}, {"out.txt", "OLD\n"}}};
  };
  // The empty pattern is refused too, although it holds no wrong character. In the last row
  // --match ends the command line, so there is no value to take: the usage line follows the
  // message, and no out.txt is made.
  const std::vector<Route> table = {
      refused("Q1", "Q1"),
      refused("QI,ZA", "QI,ZA"),
      refused("[A-Z]*", "[A-Z]*"),
      refused("", ""),
      refused("Q\x01", "Q\\x01"),
      {"no pattern after --match",
       Program::wordsift,
       {{"in.dct", dct}},
       {"in.dct", "out.txt", "--match"},
       1,
       "",
       name + ": option --match needs a value\nUsage: " + name +
           " [--force] [--help] [--version] [--] input.dct output.txt\n",
       {{"in.dct", dct}}},
  };
  routes::run_all(table);
}

// An undecodable record is still shown where it lies, matched or not, and
// a header only before the first word matched.
TEST(WordsiftMatch, UndecodableRecordsStayInTheirPlace) {
  // ZZ, code 26, ZZ; codes 31, CAT.
  const std::string damaged =
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s);
  // The two buckets count five records: three words and two that cannot be decoded. Only the words
  // enter the total, so the pattern * gives 3, and the status stays 0 in spite of the notes.
  const std::string notes = "(invalid word data)\n(invalid word data)\n";
  // A note is printed as soon as its record is met, but a header waits for a match. With C* both
  // notes therefore come before the header of length 3, though the second belongs to a record of
  // that length. With * the second note still comes before that header, while a listing without
  // patterns prints the header first. In the file route the notes go to standard output and only
  // CAT goes into out.txt.
  const std::vector<Route> table = {
      {"to a file",
       Program::wordsift,
       {{"in.dct", damaged}},
       {"--match", "C*", "in.dct", "out.txt"},
       0,
       notes + header(3) + "Words listed: 1\n",
       "Done.",
       {{"in.dct", damaged}, {"out.txt", "CAT\n"}},
       {"out.txt"}},
      {"to standard output",
       Program::wordsift,
       {{"in.dct", damaged}},
       {"--match", "C*", "in.dct", "-"},
       0,
       notes + header(3) + "CAT\nWords listed: 1\n",
       "Done.",
       {{"in.dct", damaged}}},
      {"no word matched",
       Program::wordsift,
       {{"in.dct", damaged}},
       {"--match", "X*", "in.dct", "-"},
       0,
       notes + "Words listed: 0\n",
       "Done.",
       {{"in.dct", damaged}}},
      {"every word matched",
       Program::wordsift,
       {{"in.dct", damaged}},
       {"--match", "*", "in.dct", "-"},
       0,
       header(2) + "ZZ\n(invalid word data)\nZZ\n(invalid word data)\n" + header(3) +
           "CAT\nWords listed: 3\n",
       "Done.",
       {{"in.dct", damaged}}},
  };
  routes::run_all(table);
}

// Whether a word is in a dictionary, answered on standard output alone.
TEST(WordsiftMatch, AWordLookedUpOnStandardOutput) {
  // The answer is in the count and not in the status: a word that is missing gives 0 and "Done."
  // just as one that is found does. A script that asks has to read the output.
  const std::string dct = made_by_wordkiln(kList);
  const std::vector<Route> table = {
      {"QI is there",
       Program::wordsift,
       {{"DICT.DCT", dct}},
       {"--match", "QI", "DICT.DCT", "-"},
       0,
       header(2) + "QI\nWords listed: 1\n",
       "Done.",
       {{"DICT.DCT", dct}}},
      {"XU is not",
       Program::wordsift,
       {{"DICT.DCT", dct}},
       {"--match", "XU", "DICT.DCT", "-"},
       0,
       "Words listed: 0\n",
       "Done.",
       {{"DICT.DCT", dct}}},
  };
  routes::run_all(table);
}

// --not-in FILE: the words that FILE, a list or a dictionary, lacks.
TEST(WordsiftNotIn, ListsTheWordsTheFileLacks) {
  // Needed for the last row alone, where the usage message starts with the program's name. The
  // messages about a --not-in file begin without it.
  const std::string name = harness::invoked_name(Program::wordsift);
  const std::string dct = made_by_wordkiln(kList);
  // Three of these words are in kList too. XU is not, and must neither show up in a listing nor
  // change a count.
  const std::string mine = made_by_wordkiln("qat QI RUNNING xu\n");
  // Line ends of both kinds, any case; DON'T, A and the 16 letters are no
  // words, and a tab is no separator, so QUIZ is not among them.
  const std::string list = "qi\r\nZA  cAt\n\nDON'T A ABCDEFGHIJKLMNOP tab\tQUIZ\rING";
  // One byte less leaves the last word without its end. The file is then not a whole dictionary,
  // and has to be refused: taking the words before the cut would list words that the full file
  // does hold.
  const std::string cut = mine.substr(0, mine.size() - 1);
  // The s suffix keeps the zero bytes. Without it the string would be built from a plain pointer
  // and end at the first zero, leaving just Q, which tests something else.
  const std::string utf16 = "Q\0I\0\n\0"s;
  // The vectors are taken by value, as they are added to here. Each row names only the files that
  // are special to it, and in.dct and both paths are filled in.
  const auto run = [&](const std::string& label, std::vector<fixtures::File> files,
                       std::vector<std::string> options, const std::string& out, const std::string& listing) {
    files.insert(files.begin(), {"in.dct", dct});
    options.insert(options.end(), {"in.dct", "out.txt"});
    // Copied after in.dct went in and before out.txt does, so the run starts without a listing,
    // and is expected to end with all its inputs unchanged and the listing beside them.
    std::vector<fixtures::File> after = files;
    after.push_back({"out.txt", listing});
    return Route{label, Program::wordsift, files, options, 0, out, "Done.", after, {"out.txt"}};
  };
  // The same files are given for before and after. The old out.txt among them shows that a
  // --not-in file is judged before the listing's place is touched.
  const auto refused = [&](const std::string& label, std::vector<fixtures::File> files,
                           const std::string& path, const std::string& err) {
    files.insert(files.begin(), {{"in.dct", dct}, {"out.txt", "OLD\n"}});
    return Route{label, Program::wordsift, files, {"--not-in", path, "in.dct", "out.txt"}, 1, "", err, files};
  };
  // A folder fails differently from a missing file: here it is the reading that is reported, not
  // the opening. The wording is the POSIX one, so the row is kept to those hosts.
  Route folder = refused("a folder", {}, "somedir", "Error reading somedir: Is a directory\n");
  folder.folders = {"somedir"};
  folder.hosts = Hosts::posix;
  // The list takes away QI, ZA, CAT and ING, which leaves 6 of the 10 words. With the dictionary
  // as well, QAT and RUNNING go too and 4 are left, so a word has to be missing from all the files
  // named. With --match both tests must hold: Q* finds QI, QAT and QUIZ, and the file has the
  // first two. An empty list takes nothing away, yet the headers are still those of lengths with
  // words, not the full set.
  const std::vector<Route> table = {
      run("a word list", {{"list.txt", list}}, {"--not-in", "list.txt"},
          header(3) + header(4) + header(6) + header(7) + header(8) + header(15) + "Words listed: 6\n",
          "QAT\nQUIZ\nEATING\nRUNNING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"),
      run("a dictionary", {{"mine.dct", mine}}, {"--not-in", "mine.dct"},
          header(2) + header(3) + header(4) + header(6) + header(8) + header(15) + "Words listed: 7\n",
          "ZA\nCAT\nING\nQUIZ\nEATING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"),
      run("a list and a dictionary", {{"list.txt", list}, {"mine.dct", mine}},
          {"--not-in", "list.txt", "--not-in", "mine.dct"},
          header(4) + header(6) + header(8) + header(15) + "Words listed: 4\n",
          "QUIZ\nEATING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"),
      run("with --match", {{"mine.dct", mine}}, {"--match", "Q*", "--not-in", "mine.dct"},
          header(4) + "Words listed: 1\n", "QUIZ\n"),
      run("the dictionary itself", {}, {"--not-in", "in.dct"}, "Words listed: 0\n", ""),
      run("an empty list", {{"none.txt", ""}}, {"--not-in", "none.txt"},
          header(2) + header(3) + header(4) + header(6) + header(7) + header(8) + header(15) +
              "Words listed: 10\n",
          "QI\nZA\nCAT\nING\nQAT\nQUIZ\nEATING\nRUNNING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"),
      // Read whole before the listing takes its place.
      {"the listing's own earlier file",
       Program::wordsift,
       {{"in.dct", dct}, {"out.txt", list}},
       {"--not-in", "out.txt", "in.dct", "out.txt"},
       0,
       header(3) + header(4) + header(6) + header(7) + header(8) + header(15) + "Words listed: 6\n",
       "Done.",
       {{"in.dct", dct}, {"out.txt", "QAT\nQUIZ\nEATING\nRUNNING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"}},
       {"out.txt"}},
      refused("a missing file", {}, "nothere.txt", "Could not open nothere.txt\n"),
      folder,
      refused(
          "a dictionary cut short", {{"mine.dct", cut}}, "mine.dct",
          "mine.dct is neither a word list nor a whole dictionary (one cut short or damaged, or a list in "
          "UTF-16?), so nothing was listed. Give --not-in a plain word list or a dictionary as Wordkiln "
          "made it.\n"),
      refused("a list in UTF-16", {{"u.txt", utf16}}, "u.txt",
              "u.txt is neither a word list nor a whole dictionary (one cut short or damaged, or a list in "
              "UTF-16?), so nothing was listed. Give --not-in a plain word list or a dictionary as Wordkiln "
              "made it.\n"),
      {"no file after --not-in",
       Program::wordsift,
       {{"in.dct", dct}},
       {"in.dct", "out.txt", "--not-in"},
       1,
       "",
       name + ": option --not-in needs a value\nUsage: " + name +
           " [--force] [--help] [--version] [--] input.dct output.txt\n",
       {{"in.dct", dct}}},
  };
  routes::run_all(table);
}

// The summary names each --not-in file, what it was and its words, and
// each refusal.
TEST(WordsiftNotIn, Summary) {
  // Every route here but one refused early or late writes s.json as well as its listing, so the
  // file is checked whole, line by line, in the order in which the lines are written.
  const std::string dct = made_by_wordkiln(kList);
  const std::string mine = made_by_wordkiln("qat QI RUNNING xu\n");
  // DCT_VERSION is a macro that holds a string literal, joined to its neighbours by the compiler.
  // It has to stay a literal: a variable in its place would not compile.
  const std::string run = "{\"kind\":\"run\",\"program\":\"Wordsift\",\"version\":\"" DCT_VERSION "\"}\n";
  // The count of invalid records is fixed at 0, as no dictionary in this test has one. The listing
  // is "whole" when the run succeeds and "none" when it is refused.
  const auto end = [](int status, int words, const std::string& listing) {
    return "{\"kind\":\"end\",\"status\":" + std::to_string(status) + ",\"words\":" + std::to_string(words) +
           ",\"invalid\":0,\"listing\":\"" + listing + "\"}\n";
  };
  // In the first row *A* fits ZA, CAT, QAT, EATING, ZYZZYVAS and ABCDEFGHIJKLMNO. The list removes
  // ZA and the dictionary QAT, which leaves 4. The list counts 2 words, not 4, because qi and QI
  // are the same and A is too short. The not_in lines keep the order of the command line. A
  // refused run still gets a full summary: the run, the error, and an end with status 1 and no
  // words.
  const std::vector<Route> table = {
      {"a dictionary and a list",
       Program::wordsift,
       {{"in.dct", dct}, {"mine.dct", mine}, {"l.txt", "qi QI za A\n"}},
       {"--summary", "s.json", "--not-in", "mine.dct", "--not-in", "l.txt", "--match", "*A*", "in.dct", "-"},
       0,
       header(3) + "CAT\n" + header(6) + "EATING\n" + header(8) + "ZYZZYVAS\n" + header(15) +
           "ABCDEFGHIJKLMNO\nWords listed: 4\n",
       "Done.",
       {{"in.dct", dct},
        {"mine.dct", mine},
        {"l.txt", "qi QI za A\n"},
        {"s.json", run +
                       "{\"kind\":\"not_in\",\"path\":\"mine.dct\",\"form\":\"dictionary\",\"words\":4}\n"
                       "{\"kind\":\"not_in\",\"path\":\"l.txt\",\"form\":\"list\",\"words\":2}\n" +
                       end(0, 4, "whole")}}},
      {"a missing file",
       Program::wordsift,
       {{"in.dct", dct}},
       {"--summary", "s.json", "--not-in", "no.txt", "in.dct", "-"},
       1,
       "",
       "Could not open no.txt\n",
       {{"in.dct", dct},
        {"s.json",
         run +
             "{\"kind\":\"error\",\"error\":\"open_not_in\",\"path\":\"no.txt\",\"reason\":\"No such file "
             "or directory\"}\n" +
             end(1, 0, "none")}}},
      {"neither kind",
       Program::wordsift,
       {{"in.dct", dct}, {"u.txt", "Q\0I\0"s}},
       {"--summary", "s.json", "--not-in", "u.txt", "in.dct", "-"},
       1,
       "",
       "u.txt is neither a word list nor a whole dictionary (one cut short or damaged, or a list in "
       "UTF-16?), so "
       "nothing was listed. Give --not-in a plain word list or a dictionary as Wordkiln made it.\n",
       {{"in.dct", dct},
        {"u.txt", "Q\0I\0"s},
        {"s.json", run + "{\"kind\":\"error\",\"error\":\"not_a_word_list\",\"path\":\"u.txt\"}\n" +
                       end(1, 0, "none")}}},
      {"a refused pattern",
       Program::wordsift,
       {{"in.dct", dct}},
       {"--summary", "s.json", "--match", "Q-", "in.dct", "-"},
       1,
       "",
       harness::invoked_name(Program::wordsift) + ": --match Q-: a pattern holds only letters, ? and *\n",
       {{"in.dct", dct},
        {"s.json",
         run + "{\"kind\":\"error\",\"error\":\"pattern\",\"pattern\":\"Q-\"}\n" + end(1, 0, "none")}}},
  };
  routes::run_all(table);
}

// The words of a listing, sorted: two dictionaries hold the same words
// when these are the same.
std::vector<std::string> words_of(const std::string& listing) {
  // Reading by >> splits at any white space, so either kind of line end will do. Repeats are kept,
  // so a word that one listing has twice and the other once makes the two differ.
  std::istringstream in(listing);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  std::sort(words.begin(), words.end());
  return words;
}

// The words of a list in capitals, each once, in the order first met, a
// line each; every other one left out when thin.
std::string once_each(const std::string& list, bool thin = false) {
  // Capitals come first and the search for repeats after, so qi and QI are one word. The search
  // goes through all words seen so far, which is slow for long lists but keeps the order of first
  // meeting.
  std::istringstream in(list);
  std::vector<std::string> seen;
  std::string kept;
  int i = 0;
  for (std::string word; in >> word;) {
    // std::toupper is undefined for negative values other than EOF, and char may be signed, so the
    // character goes through unsigned char.
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (std::find(seen.begin(), seen.end(), word) != seen.end()) continue;
    seen.push_back(word);
    // The counter moves only when thin is set and only for words not met before. From "qi ZA QI
    // cat", QI is kept at 0, ZA dropped at 1, the second QI skipped without counting, and CAT kept
    // at 2.
    if (!thin || i++ % 2 == 0) kept += word + "\n";
  }
  return kept;
}

// The two --not-in lists between two dictionaries are the edits that
// Wordkiln's --add and --remove apply to the first to make the second, and
// the same two swapped undo them. No word is in a dictionary twice, as
// --not-in looks at words, not at how often they come.
TEST(WordsiftNotIn, TheTwoListsAreTheEditsBetweenTwoDictionaries) {
  // The seeds are fixed, so a failure can be run again on the same words. The seed is printed with
  // most of the checks to tell which round failed.
  for (const unsigned seed : {1u, 2u, 3u}) {
    TempDir dir;
    // MINE: every other word of DICT, and words of another list after them,
    // some of which DICT has too.
    const std::string dict = once_each(fixtures::generated_word_list(seed, 4));
    // Another seed gives words of its own for MINE, so that there is something to add.
    const std::string other = fixtures::generated_word_list(seed + 100, 2);
    dir.write("dict.txt", dict);
    // The first half of DICT is put after the rest, which brings back words that thinning dropped
    // there, now in another place. What stays missing comes from the second half. The cut is by
    // characters and may split a word: "QI\nEATING\n" has 10, and its half ends in EA, which then
    // counts as a word of MINE. The outer once_each removes the repeats that the joining makes.
    dir.write("mine.txt", once_each(once_each(dict, true) + other + dict.substr(0, dict.size() / 2)));
    ASSERT_EQ(dir.run(Program::wordkiln, {"dict.txt", "DICT.DCT"}).status, 0);
    ASSERT_EQ(dir.run(Program::wordkiln, {"mine.txt", "MINE.DCT"}).status, 0);

    // What MINE has and DICT lacks is what must be added to DICT. The file being listed is the one
    // the words come from, so swapping the two dictionaries gives the words to remove.
    const harness::RunResult added =
        dir.run(Program::wordsift, {"--not-in", "DICT.DCT", "MINE.DCT", "added.txt"});
    EXPECT_EQ(added.status, 0) << seed;
    EXPECT_EQ(added.err, "Done.") << seed;
    const harness::RunResult removed =
        dir.run(Program::wordsift, {"--not-in", "MINE.DCT", "DICT.DCT", "removed.txt"});
    EXPECT_EQ(removed.status, 0) << seed;
    // The contents are optional values and are dereferenced just below, so a missing listing has
    // to end the test here.
    ASSERT_TRUE(dir.read("added.txt") && dir.read("removed.txt")) << seed;
    const std::size_t added_words = words_of(*dir.read("added.txt")).size();
    // Two empty lists would make the rest of the test pass without an edit being applied, so both
    // must hold words.
    EXPECT_GT(added_words, 0u) << seed;
    EXPECT_GT(words_of(*dir.read("removed.txt")).size(), 0u) << seed;
    // The count at the end is the listing's lines.
    const std::string count = harness::host_text("Words listed: " + std::to_string(added_words) + "\n");
    // Without this check a shorter output would make the subtraction below wrap round to a huge
    // position, and substr would throw.
    ASSERT_GE(added.out.size(), count.size()) << seed;
    EXPECT_EQ(added.out.substr(added.out.size() - count.size()), count) << seed;

    // No word is in both lists, since one holds words missing from DICT and the other words
    // present in it. The outcome therefore does not depend on whether adding or removing comes
    // first.
    const harness::RunResult mine2 = dir.run(
        Program::wordkiln, {"--add", "added.txt", "--remove", "removed.txt", "DICT.DCT", "MINE2.DCT"});
    EXPECT_EQ(mine2.status, 0) << mine2.err;
    ASSERT_EQ(dir.run(Program::wordsift, {"MINE.DCT", "mine-listing.txt"}).status, 0);
    ASSERT_EQ(dir.run(Program::wordsift, {"MINE2.DCT", "mine2-listing.txt"}).status, 0);
    // The words are compared and not the bytes, because an added word may stand elsewhere in its
    // bucket than it does in MINE.
    EXPECT_EQ(words_of(*dir.read("mine2-listing.txt")), words_of(*dir.read("mine-listing.txt"))) << seed;

    // The same two files in each other's place, applied to MINE, have to lead back to DICT.
    const harness::RunResult dict2 = dir.run(
        Program::wordkiln, {"--add", "removed.txt", "--remove", "added.txt", "MINE.DCT", "DICT2.DCT"});
    EXPECT_EQ(dict2.status, 0) << dict2.err;
    ASSERT_EQ(dir.run(Program::wordsift, {"DICT.DCT", "dict-listing.txt"}).status, 0);
    ASSERT_EQ(dir.run(Program::wordsift, {"DICT2.DCT", "dict2-listing.txt"}).status, 0);
    EXPECT_EQ(words_of(*dir.read("dict2-listing.txt")), words_of(*dir.read("dict-listing.txt"))) << seed;
    // Compares with the text the dictionary was made from. The checks above set one listing
    // against another, and would not notice a word missing from both.
    EXPECT_EQ(words_of(*dir.read("dict-listing.txt")), words_of(dict)) << seed;
  }
}

// Where MINE is DICT with words left out and others after them, in their
// buckets' order, the edits give MINE again byte for byte.
TEST(WordsiftNotIn, EditsInBucketOrderGiveTheSameBytes) {
  // No two words of mine.txt share both length and first letter, so no bucket has an order of its
  // own to get wrong. ZEBRA stands before HELLO in the list but after it in added.txt, and the
  // bytes still have to agree.
  TempDir dir;
  dir.write("dict.txt", "QI ZA CAT DOG QUIZ EATING\n");
  dir.write("mine.txt", "QI CAT QUIZ EATING XU ZEBRA HELLO\n");
  ASSERT_EQ(dir.run(Program::wordkiln, {"dict.txt", "DICT.DCT"}).status, 0);
  ASSERT_EQ(dir.run(Program::wordkiln, {"mine.txt", "MINE.DCT"}).status, 0);
  const harness::RunResult added =
      dir.run(Program::wordsift, {"--not-in", "DICT.DCT", "MINE.DCT", "added.txt"});
  // XU has length 2 and HELLO and ZEBRA length 5, hence two headers for three words.
  EXPECT_EQ(added.out, harness::host_text(header(2) + header(5) + "Words listed: 3\n"));
  EXPECT_TRUE(harness::same_bytes(dir.read("added.txt"), harness::host_text("XU\nHELLO\nZEBRA\n")));
  const harness::RunResult removed =
      dir.run(Program::wordsift, {"--not-in", "MINE.DCT", "DICT.DCT", "removed.txt"});
  EXPECT_EQ(removed.out, harness::host_text(header(2) + header(3) + "Words listed: 2\n"));
  EXPECT_TRUE(harness::same_bytes(dir.read("removed.txt"), harness::host_text("ZA\nDOG\n")));
  EXPECT_EQ(
      dir.run(Program::wordkiln, {"--add", "added.txt", "--remove", "removed.txt", "DICT.DCT", "MINE2.DCT"})
          .status,
      0);
  // Read into an optional and checked before use, so a missing MINE.DCT fails here and is not
  // dereferenced.
  const auto mine_bytes = dir.read("MINE.DCT");
  ASSERT_TRUE(mine_bytes);
  EXPECT_TRUE(harness::same_bytes(dir.read("MINE2.DCT"), *mine_bytes));
}

// "-" is standard output: the headers and the words there in order,
// nothing made or replaced, a file of that name left alone.
TEST(WordsiftStandardOutput, DashListsOnStandardOutput) {
  const std::string dct = made_by_wordkiln(kList);
  // All fourteen headers are there, those of empty lengths such as 5 and 9 too, and no count
  // follows, as no --match or --not-in is given. Each header comes right before its words, so both
  // kinds of text must reach standard output in the order they are produced.
  const std::string interleaved = header(2) + "QI\nZA\n" + header(3) + "CAT\nING\nQAT\n" + header(4) +
                                  "QUIZ\n" + header(5) + header(6) + "EATING\n" + header(7) + "RUNNING\n" +
                                  header(8) + "ZYZZYVAS\n" + header(9) + header(10) + header(11) +
                                  header(12) + header(13) + header(14) + header(15) + "ABCDEFGHIJKLMNO\n";
  const std::string damaged =
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s);
  // The second bucket claims two words but the data ends after one. The words read before the end
  // are still listed, and the run then fails with status 1. With --match the count of 2 is printed
  // as well, so a count alone does not mean that the listing is complete.
  const std::string cut = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0"s);
  const std::string summary =
      "{\"kind\":\"run\",\"program\":\"Wordsift\",\"version\":\"" DCT_VERSION
      "\"}\n"
      "{\"kind\":\"end\",\"status\":0,\"words\":10,\"invalid\":0,\"listing\":\"whole\"}\n";
  // The expected output is empty because it goes into the log instead. The log has a line
  // beforehand, and the listing has to come after it with that line kept.
  Route to_file{"standard output sent to a file",
                Program::wordsift,
                {{"in.dct", dct}, {"log", "before\n"}},
                {"in.dct", "-"},
                0,
                "",
                "Done.",
                {{"in.dct", dct}, {"log", "before\n" + interleaved}},
                {}};
  to_file.options.output_file = "log";
  to_file.hosts = Hosts::posix;
  // Writing the listing into the dictionary would change the input while it is being read, so the
  // run has to be refused with in.dct unchanged. The message shows the path as it was given, "-",
  // though the file behind it is in.dct.
  Route to_input{
      "standard output sent to the dictionary",  Program::wordsift, {{"in.dct", dct}}, {"in.dct", "-"}, 1, "",
      "Input and output are the same file: -\n", {{"in.dct", dct}}};
  to_input.options.output_file = "in.dct";
  to_input.hosts = Hosts::posix;
  // A bare "-" means standard output even where a file has that name, also after "--". Written as
  // ./- it is an ordinary path, so the file is replaced and only the headers are printed. In the
  // row of undecodable records, substr cuts as many characters as headers(3) has, which leaves the
  // headers of the lengths after 3.
  const std::vector<Route> table = {
      {"the whole listing",
       Program::wordsift,
       {{"in.dct", dct}},
       {"in.dct", "-"},
       0,
       interleaved,
       "Done.",
       {{"in.dct", dct}}},
      {"after --",
       Program::wordsift,
       {{"in.dct", dct}},
       {"--", "in.dct", "-"},
       0,
       interleaved,
       "Done.",
       {{"in.dct", dct}}},
      {"a file named -",
       Program::wordsift,
       {{"in.dct", dct}, {"-", "OLD\n"}},
       {"in.dct", "-"},
       0,
       interleaved,
       "Done.",
       {{"in.dct", dct}, {"-", "OLD\n"}}},
      {"a file named -, as ./-",
       Program::wordsift,
       {{"in.dct", dct}, {"-", "OLD\n"}},
       {"in.dct", "./-"},
       0,
       headers(),
       "Done.",
       {{"in.dct", dct}, {"-", "QI\nZA\nCAT\nING\nQAT\nQUIZ\nEATING\nRUNNING\nZYZZYVAS\nABCDEFGHIJKLMNO\n"}},
       {"-"}},
      {"a dictionary named -, as ./-",
       Program::wordsift,
       {{"-", dct}},
       {"./-", "-"},
       0,
       interleaved,
       "Done.",
       {{"-", dct}}},
      {"undecodable records",
       Program::wordsift,
       {{"in.dct", damaged}},
       {"in.dct", "-"},
       0,
       header(2) + "ZZ\n(invalid word data)\nZZ\n" + header(3) + "(invalid word data)\nCAT\n" +
           headers().substr(headers(3).size()),
       "Done.",
       {{"in.dct", damaged}}},
      {"a word region cut short",
       Program::wordsift,
       {{"in.dct", cut}},
       {"in.dct", "-"},
       1,
       header(2) + "ZZ\n" + header(3) + "CAT\n",
       "Failed to read word data\n",
       {{"in.dct", cut}}},
      {"with --match, cut short",
       Program::wordsift,
       {{"in.dct", cut}},
       {"--match", "*", "in.dct", "-"},
       1,
       header(2) + "ZZ\n" + header(3) + "CAT\nWords listed: 2\n",
       "Failed to read word data\n",
       {{"in.dct", cut}}},
      {"with a summary",
       Program::wordsift,
       {{"in.dct", dct}},
       {"in.dct", "-", "--summary", "s.json"},
       0,
       interleaved,
       "Done.",
       {{"in.dct", dct}, {"s.json", summary}}},
      // Without --force too: what standard output is sent to is the user's choice.
      to_file,
      to_input,
  };
  routes::run_all(table);
}

// On /dev/full each write fails for want of space. Buffered output can seem to succeed until it is
// flushed, so the status is right only if the program also checks at the end.
TEST(WordsiftStandardOutput, FullDeviceIsNeverSuccess) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  dir.write("in.dct", made_by_wordkiln(kList));
  harness::RunOptions options;
  options.output_file = "/dev/full";
  // With "-" the listing and the header and count share one stream, and the failure is reported
  // for each of the two roles. "Done." must not appear among the errors.
  const harness::RunResult r = dir.run(Program::wordsift, {"--match", "QI", "in.dct", "-"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Error writing output file: No space left on device\n"
            "Error writing standard output: No space left on device\n");
  // A failed run to standard output has to leave nothing behind in the folder, and no file named
  // "-" either.
  EXPECT_EQ(dir.names(), std::vector<std::string>{"in.dct"});
}

}  // namespace
