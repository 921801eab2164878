// What the programs tell a player beyond the Parts' messages: DOS names for
// wordhook, inputs that are no dictionary for Wordsift, lists that fill no
// dictionary for Wordkiln.
#include <gtest/gtest.h>

#include <string>

#include "dos_name.h"
#include "input_kind.h"
#include "list_advice.h"

namespace {

using namespace std::string_literals;

// One row of the table below: a name as given on the command line and what check_dos_name must
// return for it. Names beyond ASCII are written as UTF-8 bytes in hex escapes, so the rows do not
// depend on how the compiler reads the source.
struct NameCase {
  const char* name;
  wordhook::NameFault fault;
  // Filled only where DOS would shorten the name and search for the rest: ABCDEFGHI.DC has nine
  // letters before the dot, so ABCDEFGH.DC. It stays empty for a sound name and for the faults
  // that leave nothing to search for.
  const char* looked_for;
  // The name to offer instead, in capitals. It can differ from looked_for: AUX.DCTX is cut to
  // AUX.DCT, still a device, so the offer is AUX1.DCT.
  const char* working;
};

// A name with several faults reports one of them, so the rows also fix which comes first. The
// repairs they expect are to drop the folder and refused characters, cut to eight and three, put
// WORDS for an empty stem, and add a 1 to a device's stem.
TEST(DosName, FaultsWhatDosLooksForAndANameThatWorks) {
  using enum wordhook::NameFault;
  const NameCase cases[] = {
      {"WORDS.DCT", none, "", "WORDS.DCT"},
      {"mywords.dct", none, "", "MYWORDS.DCT"},  // DOS upper-cases it and finds the file
      {"A", none, "", "A"},
      {"DICT-1~$.{_}", none, "", "DICT-1~$.{_}"},
      {"ABCDEFGHIJKL", long_stem, "ABCDEFGH", "ABCDEFGH"},
      {"ABCDEFGHI.DC", long_stem, "ABCDEFGH.DC", "ABCDEFGH.DC"},
      {"WORDS.DCTX", long_extension, "WORDS.DCT", "WORDS.DCT"},
      {"WORDS.", empty_extension, "WORDS", "WORDS"},
      {".DCT", no_stem, "", "WORDS.DCT"},
      {"A.B.C", dots, "", "A.BC"},
      {"MY WORDS.DCT", space, "", "MYWORDS.DCT"},
      {"\xC3\x84\xC3\x84\xC3\x84\xC3\x84.DCT", beyond_ascii, "", "WORDS.DCT"},  // ÄÄÄÄ.DCT
      {"\xE5\x8D\x98\xE8\xAA\x9E.dct", beyond_ascii, "", "WORDS.DCT"},          // 単語.dct
      {"dicts/MY.DCT", folder, "", "MY.DCT"},
      {"DICTS\\MY.DCT", folder, "", "MY.DCT"},
      {"C:MY.DCT", folder, "", "MY.DCT"},
      {"\xC3\x84/MY WORDS", folder, "", "MYWORDS"},  // the folder is what matters first
      {"WORD*.DCT", character, "", "WORD.DCT"},
      // Nothing of DOS's left after the dot: the game's own extension.
      {"WORDS.*", character, "", "WORDS.DCT"},
      {"MY.\xC3\x84", beyond_ascii, "", "MY.DCT"},  // MY.Ä
      {"A+B;C.DCT", character, "", "ABC.DCT"},
      {"MY\tWORDS", character, "", "MYWORDS"},
      // A device's name, in any case, with any extension: DOS opens the device.
      {"NUL.DCT", device, "", "NUL1.DCT"},
      {"con", device, "", "CON1"},
      {"Com9.Txt", device, "", "COM91.TXT"},
      {"CLOCK$.DCT", device, "", "CLOCK$1.DCT"},
      {"LPT1", device, "", "LPT11"},
      // Cut to a device's name, or named as none.
      {"AUX.DCTX", long_extension, "AUX.DCT", "AUX1.DCT"},
      {"COM10.DCT", none, "", "COM10.DCT"},
      {"NULL.DCT", none, "", "NULL.DCT"},
  };
  for (const NameCase& c : cases) {
    const wordhook::DosName dos = wordhook::check_dos_name(c.name);
    EXPECT_EQ(dos.fault, c.fault) << c.name;
    EXPECT_EQ(dos.looked_for, c.looked_for) << c.name;
    EXPECT_EQ(dos.working, c.working) << c.name;
    // The name offered instead is always one DOS loads as it stands.
    EXPECT_EQ(wordhook::check_dos_name(dos.working).fault, none) << c.name << " -> " << dos.working;
    // The warning and the check must agree: a name without a fault gives no text, and one with a
    // fault gives some.
    EXPECT_EQ(wordhook::dos_name_warning(c.name).empty(), c.fault == none) << c.name;
  }
}

// Whole messages are compared, so a change of wording in dos_name_warning has to be made here too.
TEST(DosName, WarningsSayWhatDosWouldDoAndWhatToDo) {
  // Twelve characters and no dot: the cut leaves ABCDEFGH, which the message gives both as the
  // name looked for and as the one to use.
  EXPECT_EQ(
      wordhook::dos_name_warning("ABCDEFGHIJKL"),
      "Warning: DOS cannot load ABCDEFGHIJKL as it stands: DOS cuts a name to 8 characters before the "
      "dot, so the game would look for ABCDEFGH. Name the dictionary file ABCDEFGH and patch that name in "
      "instead.\n");
  // A space is not a matter of length, so no name looked for is mentioned, only the rule and the
  // repaired name.
  EXPECT_EQ(
      wordhook::dos_name_warning("MY WORDS.DCT"),
      "Warning: DOS cannot load MY WORDS.DCT as it stands: a DOS name holds no spaces. Name the dictionary "
      "file MYWORDS.DCT and patch that name in instead.\n");
  EXPECT_EQ(
      wordhook::dos_name_warning("dicts/MY.DCT"),
      "Warning: DOS cannot load dicts/MY.DCT as it stands: the game loads its dictionary from its own "
      "folder, and a DOS name holds no folder or drive. Name the dictionary file MY.DCT and patch that name "
      "in instead.\n");
  // A control byte shows as \xNN, in the name and as the character refused.
  EXPECT_EQ(wordhook::dos_name_warning("A\x1b.DCT"),
            "Warning: DOS cannot load A\\x1B.DCT as it stands: DOS does not allow \\x1B in a name. Name the "
            "dictionary file A.DCT and patch that name in instead.\n");
}

// The last pair differs only in bit 0x20 of its second byte, A4 against 84. Folding case by
// clearing that bit in every byte would wrongly make the two names equal.
TEST(DosName, CapitalsMakeNoOtherName) {
  EXPECT_TRUE(wordhook::same_dos_name("mywords.dct", "MYWORDS.DCT"));
  EXPECT_TRUE(wordhook::same_dos_name("MyWords.Dct", "mYwORDS.dCT"));
  EXPECT_FALSE(wordhook::same_dos_name("MYWORDS.DCT", "MYWORDS.DC"));
  // Only A to Z have capitals for DOS here: the bytes of other letters are compared as they are.
  EXPECT_FALSE(wordhook::same_dos_name("\xC3\xA4.DCT", "\xC3\x84.DCT"));
}

// The folder keeps its closing separator, so a file name can be appended directly, and a bare
// program name gives an empty folder.
TEST(DosName, TheGamesFolderIsThatOfItsPath) {
  EXPECT_EQ(wordhook::game_folder("SCRABBLE.EXE"), "");
  EXPECT_EQ(wordhook::game_folder("game/SCRABBLE.EXE"), "game/");
  EXPECT_EQ(wordhook::game_folder("/dos/games/sc/SCRABBLE.EXE"), "/dos/games/sc/");
#if defined(_WIN32)
  // On Windows a drive's colon ends the folder as a slash does, and backslashes separate too.
  EXPECT_EQ(wordhook::game_folder("C:SCRABBLE.EXE"), "C:");
  EXPECT_EQ(wordhook::game_folder("games\\sc\\SCRABBLE.EXE"), "games\\sc\\");
#else
  // Elsewhere a backslash is an ordinary character of a file name, so this whole string is one
  // name without a folder.
  EXPECT_EQ(wordhook::game_folder("games\\sc\\SCRABBLE.EXE"), "");
#endif
  EXPECT_EQ(
      wordhook::missing_warning("game/SCRABBLE.EXE", "NOSUCH.DCT"),
      "Warning: there is no file NOSUCH.DCT beside game/SCRABBLE.EXE: the game looks for its dictionary "
      "in its own folder, so put NOSUCH.DCT there before you play.\n");
}

// The rows fix an order: a leading capital MZ means a program even when zeros follow, then a zero
// byte within the first 1792 means a dictionary, and other non-empty input is text.
TEST(InputKind, TellsDictionariesFromTextsAndPrograms) {
  using enum wordsift::InputKind;
  // 1792 bytes is the length of the counts and reserved block. The two bytes added after it stand
  // for the word's record.
  std::string cat(1792, '\0');
  cat[80] = 1;  // one word of (3, C)
  cat += "\x04\xC0"s;
  // The zero is at index 1791, the last byte of the block, and still makes a dictionary. The text
  // row with 1792 letters puts it at index 1792, one too far.
  std::string zero_at_the_edge(1791, 'A');
  zero_at_the_edge += '\0';
  const struct {
    // A std::string, because several heads hold zero bytes that would end a C string early.
    std::string head;
    wordsift::InputKind kind;
  } cases[] = {
      {"", dictionary},  // fails as a short file always has
      {cat, dictionary},
      {std::string(752, '\xFF') + std::string(1040, '\0'), dictionary},
      {zero_at_the_edge, dictionary},
      {"CAT\nDOG\n", text},
      {std::string(1792, 'A') + '\0', text},  // a zero past the counts and reserved block says nothing
      {"MZ", program},
      {"MZ\x90\0\x03\0"s + std::string(2000, '\0'), program},
      {"mz\nwords\n", text},
  };
  // The label is cut to 12 bytes, as some heads run to about 2000.
  for (const auto& c : cases) EXPECT_EQ(wordsift::input_kind(c.head), c.kind) << c.head.substr(0, 12);
}

TEST(InputKind, RefusalsNameTheFileAndWhatToGiveInstead) {
  EXPECT_EQ(wordsift::refusal(wordsift::InputKind::text, "MYLIST.TXT"),
            "MYLIST.TXT is a text file, not a dictionary, so nothing was listed. Give Wordsift the .dct file "
            "that Wordkiln made (a word list goes to Wordkiln). --force lists it anyway.\n");
  EXPECT_EQ(wordsift::refusal(wordsift::InputKind::program, "SCRABBLE.EXE"),
            "SCRABBLE.EXE is a program, not a dictionary, so nothing was listed. Give Wordsift the .dct file "
            "the game loads (wordhook --show names it). --force lists it anyway.\n");
  // A dictionary is not refused, which an empty string expresses.
  EXPECT_EQ(wordsift::refusal(wordsift::InputKind::dictionary, "W.DCT"), "");
}

// A warning is due when no word fitted, or when the input is a program, even with 12 words
// counted. Otherwise one fitting word silences it, as in the row with 5.
TEST(ListAdvice, ADictionaryWithNoWordsSaysTheLikelyCause) {
  const std::string none = "Warning: the dictionary holds no words: ";
  // The separator blamed is the more frequent one: cat,dog,eel;fox has two commas and one
  // semicolon, so commas.
  const std::string ran_on =
      ", but only spaces and line ends separate words, so each word ran into the next. "
      "Put each word on a line of its own and build again.\n";
  // It has no full stop, since the count of overlong words may follow it.
  const std::string not_letters =
      " not letters only (only A to Z count: no apostrophe, hyphen, digit or accent)";
  const struct {
    // In order: words that fit, words left out as not letters only, and words left out as too
    // long. {0, 2, 1} therefore reads "2 not letters only, 1 longer than 15 letters".
    wordkiln::FitCounts counts;
    std::string head;
    std::string warning;
  } cases[] = {
      {{0, 0, 0}, "", none + "the list has no word of 2 to 15 letters A to Z.\n"},
      {{0, 0, 0},
       "\xC3\x84\xC3\x84 \xE5\x8D\x98\xE8\xAA\x9E\n",
       none + "the list has no word of 2 to 15 letters A to Z.\n"},
      {{0, 2, 0}, "cat\tdog\teel\nfox\tgnu\n", none + "the list separates its words with tabs" + ran_on},
      {{0, 1, 0}, "cat,dog,eel;fox\n", none + "the list separates its words with commas" + ran_on},
      {{0, 1, 0}, "cat;dog;eel,fox\n", none + "the list separates its words with semicolons" + ran_on},
      {{0, 3, 0}, "don't can't I'd\n", none + "every word of the list was left out: 3" + not_letters + ".\n"},
      {{0, 2, 1},
       "don't caf\xC3\xA9 abcdefghijklmnopq\n",
       none + "every word of the list was left out: 2" + not_letters + ", 1 longer than 15 letters.\n"},
      // Tabs between words that were left out for their length are not the cause.
      {{0, 0, 2},
       "abcdefghijklmnopq\tabcdefghijklmnopqr\n",
       none + "every word of the list was left out: 2 longer than 15 letters.\n"},
      {{5, 3, 0}, "cat\tdog don't\n", ""},
      {{12, 0, 0},
       "MZ\x90\0"s,
       "Warning: GAME.EXE is a program, not a word list: give Wordkiln a text file of words.\n"},
      {{0, 0, 0},
       "MZ",
       "Warning: GAME.EXE is a program, not a word list: give Wordkiln a text file of words.\n"},
  };
  // list_warning sees only what scan_head drew from the head, together with the counts. The file
  // name is the same in each row but appears only in the program warning.
  for (const auto& c : cases)
    EXPECT_EQ(wordkiln::list_warning("GAME.EXE", c.counts, wordkiln::scan_head(c.head)), c.warning) << c.head;
}

// The arguments are, in order, whether a bucket is full, whether the list was ranked, and whether
// it is English.
TEST(ListAdvice, OnlyAnUnrankedFullBucketGetsTheHintAndEnglishOnlyForAnEnglishList) {
  const std::string start =
      "Each full bucket kept the first 2000 words of the list, in its order (of an alphabetical list, the "
      "start of the alphabet): ";
  EXPECT_EQ(wordkiln::unranked_hint(true, false, true),
            start + "--english or --rank FILE keeps the most common words instead.\n");
  EXPECT_EQ(wordkiln::unranked_hint(true, false, false),
            start +
                "--rank FILE, with a list of its words by how common they are, keeps the most common words "
                "instead.\n");
  // Being English must not bring the hint back when no bucket is full or a ranking was already
  // used, so both values are tried.
  for (const bool english : {false, true}) {
    EXPECT_EQ(wordkiln::unranked_hint(false, false, english), "");
    EXPECT_EQ(wordkiln::unranked_hint(true, true, english), "");
  }
}

}  // namespace
