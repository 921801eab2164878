// Wordsift run as a process on hand-built dictionary files.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"
#include "support/routes.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using fixtures::headers;
using harness::host_text;
using harness::Program;
using harness::same_bytes;
using harness::TempDir;
using namespace std::string_literals;

// A record holds only the letters after the first, five bits a letter from the high bit down, A
// being 0; the first letter comes from the bucket. C8 is 11001 000, code 25, so ZZ. 04 C0 is 00000
// 10011 and six spare bits, codes 0 and 19, so CAT; 00 40 is codes 0 and 1, so CAB. The s suffix
// matters: without it the literal would end at its zero byte.
const std::string kThreeWords =
    dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);

TEST(Wordsift, ListsTheThreeWordFile) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // The run has three separate results: the header lines on standard output, the words in out.txt,
  // and "Done." on standard error, which has no line end after it. Strings that do contain line
  // ends go through host_text before they are compared.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text(headers()));
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, ReservedBytesTotalAndTrailingBytesAreIgnored) {
  TempDir dir;
  // The last argument puts a total into the file that does not fit its three words. The listing
  // must come out the same, so the counts of the buckets alone decide how many records are read.
  std::string file = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s, 0xBEEF);
  // The two loops leave bytes 22 to 751 as dictionary() made them, the counts among them; damage
  // there would change the listing. The second loop runs through 1040 positions, so each of the
  // 256 byte values turns up at least four times before the records start at 1792.
  for (int i = 0; i < 22; ++i) file[static_cast<std::size_t>(i)] = '\x5A';
  for (int i = 752; i < 1792; ++i) file[static_cast<std::size_t>(i)] = static_cast<char>(i);
  // The records end with the five bytes the counts ask for. The eight bytes added here would
  // decode as more words if reading went on to the end of the file.
  dir.write("in.dct", file + "TRAILING");
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, FilesTooShortForTheCountsLeaveAnEmptyListing) {
  // 751 is one byte short of the 752 at which the counts are complete, as the next test shows. A
  // failed run still leaves an empty out.txt and prints no header line, so the folder is made anew
  // for each size: an out.txt from the size before could not stand in for this one's.
  for (std::size_t size : {0u, 1u, 23u, 751u}) {
    TempDir dir;
    dir.write("in.dct", kThreeWords.substr(0, size));
    const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
    EXPECT_EQ(r.status, 1) << size;
    EXPECT_EQ(r.out, "") << size;
    EXPECT_EQ(r.err, host_text("Failed to read word counts\n")) << size;
    EXPECT_TRUE(same_bytes(dir.read("out.txt"), "")) << size;
  }
}

TEST(Wordsift, CountsAloneListNothing) {
  // 752 ends right after the last count, 1791 is one byte short of where the records start, and
  // 1792 is exactly there. With every count zero no record is needed, so a file that stops
  // anywhere in this stretch is still a success with all the header lines and an empty listing.
  for (std::size_t size : {752u, 1791u, 1792u}) {
    TempDir dir;
    dir.write("in.dct", std::string(size, '\0'));
    const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
    EXPECT_EQ(r.status, 0) << size;
    EXPECT_EQ(r.out, host_text(headers())) << size;
    EXPECT_EQ(r.err, "Done.") << size;
    EXPECT_TRUE(same_bytes(dir.read("out.txt"), "")) << size;
  }
}

TEST(Wordsift, WordRegionShorterThanTheCountsIsAFailure) {
  TempDir dir;
  // Three records counted for (3, C), two there, and one more byte.
  dir.write("in.dct", dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 3}}, "\xC8\x04\xC0\x00\x40\x00"s));
  // Three records of two bytes need six bytes after the one of ZZ, and five are there. The two
  // whole records are still listed and the odd byte gives no word. The headers stop at length 3,
  // the length being read when the data ran out, so both outputs show how far the run came.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, host_text(headers(3)));
  EXPECT_EQ(r.err, host_text("Failed to read word data\n"));
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, UndecodableRecordsAreReportedAndSkipped) {
  TempDir dir;
  // (2, Z): D0 holds code 26. (3, C): FF C0 holds 31 then 31.
  dir.write("in.dct",
            dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s));
  // A record that cannot be decoded does not make the run fail: the status stays 0 and "Done." is
  // still printed. The message goes to standard output below the header of its length, and the
  // listing gets neither a word nor an empty line. Cutting headers(3) off the front of headers()
  // leaves the header lines from length 4 on.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text("== Words of length 2 ==\n(invalid word data)\n== Words of length 3 ==\n"
                             "(invalid word data)\n" +
                             headers().substr(headers(3).size())));
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nZZ\nCAT\n")));
}

// Records of every length with a code above 25 in each position, beside
// good records whose spare low bits are all ones: each damaged one is
// reported in its place and each good one listed. One damaged record a
// bucket, the first or the second of a pair of its neighbours, so none
// hides behind another in the same run of records.
TEST(Wordsift, EveryDamagedCodeOfEveryLengthIsFoundAndSpareBitsAreIgnored) {
  // The seed is fixed, so a failure comes back the same on the next run. The state is carried on
  // through all rounds and buckets, which gives them different words. Unsigned arithmetic wraps at
  // 2^32, as this generator needs.
  std::uint32_t state = 99;
  const auto next_code = [&state] {
    state = state * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so the upper 16 are used. The
    // remainder by 26 keeps the code within 0 to 25, a letter: a good record must never hold a
    // damaged code by chance.
    return (state >> 16) % 26;
  };
  // 14 positions by 6 codes at most, 26 buckets a round.
  for (int round = 0; round < 4; ++round) {
    // These four grow together, one bucket at a time. counts and records make the dictionary; out
    // and listing are what the run must answer, header lines and messages in the one, words in the
    // other. The records have no marks between buckets, so they must be added in the order of the
    // loops, by length and then by letter.
    std::vector<std::pair<int, std::uint16_t>> counts;
    std::string records;
    std::string out;
    std::string listing;
    for (int length = 2; length <= 15; ++length) {
      out += "== Words of length " + std::to_string(length) + " ==\n";
      // A word of this length has length - 1 codes of five bits, rounded up to whole bytes: (5 *
      // (length - 1) + 7) / 8, which is the same as (5 * length + 2) / 8. Length 2 gives 12 / 8 =
      // 1 byte, length 3 gives 17 / 8 = 2, and length 15 gives 77 / 8 = 9 for its 70 bits.
      const std::size_t size = static_cast<std::size_t>((5 * length + 2) / 8);
      for (int letter = 0; letter < 26; ++letter) {
        int count = 0;
        // Bit by bit, as the format describes it; the bits after the last code set.
        const auto add = [&](const std::vector<unsigned>& codes) {
          // Starting from all ones is what sets the spare bits: the loops below write only the
          // bits of the codes, zeros as well as ones, and leave the rest. For length 2 the last
          // three bits of the byte stay 111.
          std::string record(size, '\xFF');
          for (std::size_t k = 0; k < codes.size(); ++k) {
            for (int b = 0; b < 5; ++b) {
              // Codes follow one another without regard to byte borders, and the first bit is the
              // highest of its byte. Bit 3 of the second code (k = 1) is bit 8 of the record, so
              // byte 1 with mask 0x80. The shift by 4 - b below takes the code's own bits from the
              // highest down to match.
              const std::size_t bit = 5 * k + static_cast<std::size_t>(b);
              const char mask = static_cast<char>(0x80 >> (bit % 8));
              if ((codes[k] >> (4 - b)) & 1) {
                record[bit / 8] = static_cast<char>(record[bit / 8] | mask);
              } else {
                record[bit / 8] = static_cast<char>(record[bit / 8] & ~mask);
              }
            }
          }
          // A damaged record is stored and counted like a good one, since it takes up its place in
          // the bucket. If it were left out of the count, the last record of this bucket would be
          // read as the first of the next.
          records += record;
          ++count;
          std::string word(1, static_cast<char>('A' + letter));
          for (unsigned code : codes) {
            // The first bad code ends the matter: one message for the record, however many codes
            // are bad, and nothing in the listing, because the word is added only after the loop
            // has come through all its codes.
            if (code > 25) {
              out += "(invalid word data)\n";
              return;
            }
            word += static_cast<char>('A' + code);
          }
          listing += word + "\n";
        };
        // Makes length - 1 codes, one fewer than the word has letters, as the bucket gives the
        // first letter. The damaged record starts from such a set too, so exactly one of its codes
        // is above 25.
        const auto good = [&] {
          std::vector<unsigned> codes;
          for (int k = 0; k < length - 1; ++k) codes.push_back(next_code());
          return codes;
        };
        // The number stands for one pair of position and code. Round 1 and letter 4 (E) give 30:
        // position 30 / 6 = 5, code 26 + 30 % 6 = 26. Four rounds number the pairs 0 to 103,
        // enough for the 14 * 6 = 84 of length 15.
        const int damage = round * 26 + letter;  // position * 6 + code - 26
        // Two good records come first when the number is even, three when it is odd, so the
        // damaged one is the third or the fourth of its bucket. With the three good ones after it,
        // it has good neighbours on both sides, and a decoder that loses its place after the
        // damage would list them wrongly.
        for (int i = 0; i < 2 + damage % 2; ++i) add(good());
        // Shorter words have fewer positions, and the numbers beyond them damage nothing. Number
        // 30 means position 5, which length 6 with its positions 0 to 4 lacks (30 < 30 is false)
        // and length 7 has (30 < 36). Such buckets hold good records only, and the count says so.
        if (damage < (length - 1) * 6) {
          std::vector<unsigned> codes = good();
          codes[static_cast<std::size_t>(damage / 6)] = 26 + static_cast<unsigned>(damage % 6);
          add(codes);
        }
        for (int i = 0; i < 3; ++i) add(good());
        counts.push_back(
            {bucket(length, static_cast<char>('A' + letter)), static_cast<std::uint16_t>(count)});
      }
    }
    TempDir dir;
    dir.write("in.dct", dictionary(counts, records));
    const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
    EXPECT_EQ(r.status, 0) << round;
    EXPECT_EQ(r.err, "Done.") << round;
    EXPECT_TRUE(same_bytes(r.out, host_text(out))) << round;
    EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text(listing))) << round;
  }
}

TEST(Wordsift, BucketsBeyond2000AreListedInFull) {
  TempDir dir;
  // The largest number a 16-bit count can hold. The record 0x40 is 01000 000, code 8, so the
  // bucket is QI 65535 times over. The round trip with Wordkiln below has that program fail above
  // 2000 words a bucket; Wordsift has to list whatever the count says.
  const int count = 65535;
  dir.write("in.dct", dictionary({{bucket(2, 'Q'), count}}, std::string(count, '\x40')));
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
  std::string expected;
  for (int i = 0; i < count; ++i) expected += "QI\n";
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text(expected)));
}

TEST(Wordsift, TooFewArgumentsShowUsageAndCreateNothing) {
  // No argument at all and a single path count as the same mistake. The usage text goes to
  // standard output and not to standard error, and ends without a line end, while the status is
  // still 1. The names of the folder show that the lone path was not taken for an output and
  // nothing new was made.
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"in.dct"}}) {
    TempDir dir;
    dir.write("in.dct", kThreeWords);
    const harness::RunResult r = dir.run(Program::wordsift, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, host_text("Wordsift by Marrowfen.\nUsage: " + harness::invoked_name(Program::wordsift) +
                               " input.dct output.txt"));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"in.dct"});
  }
}

TEST(Wordsift, ArgumentsAfterTheSecondAreIgnored) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // Two paths are enough, and a third is dropped without a message or a change of status. The
  // usage text of the test above is for too few paths only.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt", "more"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, FilesThatCannotBeOpened) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // The listing must not appear when the dictionary is missing, which the names below check: an
  // output made before the dictionary was opened would be left behind as an empty file.
  harness::RunResult r = dir.run(Program::wordsift, {"missing.dct", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, host_text("Could not open missing.dct\n"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"in.dct"});

  // Here the dictionary is good and the folder of the output is missing. The message has the path
  // just as it was given, and the missing folders are not made.
  r = dir.run(Program::wordsift, {"in.dct", "no/such/out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, host_text("Could not open no/such/out.txt\n"));
}

TEST(Wordsift, SameFileIsRefusedAndLeftAlone) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // The second spelling names the same file by another string, so comparing the two arguments as
  // text would not notice it. The message quotes the output as it was typed. The bytes are
  // compared afterwards because opening the file for writing before the check would already have
  // emptied it.
  for (const std::string output : {"in.dct", "./in.dct"}) {
    const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", output});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, host_text("Input and output are the same file: " + output + "\n"));
    EXPECT_TRUE(same_bytes(dir.read("in.dct"), kThreeWords));
  }
}

TEST(Wordsift, FullDeviceIsNeverSuccess) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // Linux fails each write to /dev/full with the error for a full disk, though opening it
  // succeeds. Eleven bytes of listing can wait in a buffer until the very end, so the error may
  // show only when the buffer is flushed, and must be caught there. The header lines are on
  // standard output in full by then, but "Done." must not follow.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "/dev/full"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, headers());
  EXPECT_EQ(r.err, "Error writing output file: No space left on device\n");
}

TEST(Wordsift, FileSizeLimitIsAnErrorWhereverItIsHit) {
  if (harness::windows_host()) GTEST_SKIP() << "no file-size limit";
  // A listing held in the buffers until the end, and one of 2 MiB, far
  // larger than any buffer, that fails in the middle.
  struct Row {
    std::string dictionary;
    std::string listing;
    long limit;
  };
  // The words have 15 letters and a line end, so 2 * 65535 * 16 = 2097120 bytes, well above the
  // limit of 1500000. In the dictionary a record of nine zero bytes decodes to 14 times A behind
  // the Q or the Z. The short row has 11 bytes of listing against a limit of 5.
  std::string many;
  for (int i = 0; i < 65535; ++i) many += "QAAAAAAAAAAAAAA\n";
  for (int i = 0; i < 65535; ++i) many += "ZAAAAAAAAAAAAAA\n";
  const Row rows[] = {
      {kThreeWords, "ZZ\nCAT\nCAB\n", 5},
      {dictionary({{bucket(15, 'Q'), 65535}, {bucket(15, 'Z'), 65535}}, std::string(2 * 65535 * 9, '\0')),
       many, 1500000},
  };
  for (const Row& row : rows) {
    TempDir dir;
    dir.write("in.dct", row.dictionary);
    harness::RunOptions options;
    // The limit goes to the run through its options. It bears on files being written, so the
    // dictionary may be larger than the limit and is still read.
    options.file_size_limit = row.limit;
    dir.write("old.txt", "OX\n");
    // Once with no file of that name and once over an earlier listing. Both runs share the folder,
    // so the checks after the loop cover what the two left behind together.
    for (const char* name : {"out.txt", "old.txt"}) {
      const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", name}, options);
      EXPECT_EQ(r.status, 1) << row.limit;
      EXPECT_EQ(r.err, "Error writing output file: File too large\n") << row.limit;
    }
    // Neither made nor cut.
    EXPECT_FALSE(dir.read("out.txt"));
    EXPECT_TRUE(same_bytes(dir.read("old.txt"), "OX\n"));
    // Besides the missing out.txt, this rules out a partly written file under some other name that
    // a failed run did not clear away.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.dct", "old.txt"}));
  }
}

TEST(Wordsift, RoundTripThroughWordkilnGivesTheSameDictionary) {
  // 2100 words a bucket: every bucket overflows, so the first build fails
  // with full buckets and the listing rebuilds them exactly.
  for (int per_bucket : {3, 700, 2100}) {
    TempDir dir;
    // The seed follows from the bucket size (10, 707 and 2107), so each size gets a list of its
    // own and the same one on each run.
    dir.write("words.txt", fixtures::generated_word_list(7u + static_cast<unsigned>(per_bucket), per_bucket));
    const harness::RunResult first = dir.run(Program::wordkiln, {"words.txt", "first.dct"});
    // At 2100 words the first build ends with status 1 but still leaves a dictionary, which the
    // next run lists without an error. The second build then succeeds for all three sizes, since
    // the listing holds only words that had found room.
    EXPECT_EQ(first.status, per_bucket > 2000 ? 1 : 0);
    const harness::RunResult listed = dir.run(Program::wordsift, {"first.dct", "listing.txt"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "Done.");
    const harness::RunResult again = dir.run(Program::wordkiln, {"listing.txt", "again.dct"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    const auto first_bytes = dir.read("first.dct");
    ASSERT_TRUE(first_bytes);
    // Comparing whole files tests the order as well as the words. Wordsift must list the records
    // as they lie in each bucket, or the rebuilt dictionary would hold the same words in other
    // places.
    EXPECT_TRUE(same_bytes(dir.read("again.dct"), *first_bytes)) << per_bucket;
  }
}

// A listing sent to the pipe that standard output is (Wordsift x.dct
// /dev/stdout | less) reads in order: each header before its words, each
// "(invalid word data)" where its record lies, also across the writes of a
// listing far larger than one.
TEST(Wordsift, ListingOnStandardOutputsPipeKeepsEveryLineInItsPlace) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/stdout";
  TempDir dir;
  std::string bytes = "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s;  // ZZ, code 26, ZZ; codes 31, CAT
  std::string expected_tail;
  // Record 40000, counted from 0, starts with D0, so its first code is 26 and its eight zero bytes
  // only fill it up to nine. The message must come out after exactly 40000 words of the bucket, in
  // the middle of about a megabyte of text, where messages and words kept in separate buffers
  // would change places.
  for (int i = 0; i < 65535; ++i) {
    bytes += i == 40000 ? "\xD0"s + std::string(8, '\0') : std::string(9, '\0');
    expected_tail += i == 40000 ? "(invalid word data)\n" : "QAAAAAAAAAAAAAA\n";
  }
  dir.write("in.dct",
            dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}, {bucket(15, 'Q'), 65535}}, bytes));
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "/dev/stdout"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
  // Words and headers share one stream here, so this is the two usual outputs woven together.
  // headers(14) without the start that headers(3) covers gives the headers of lengths 4 to 14,
  // whose buckets are empty; the header of length 15 is then written out before its words.
  const std::string expected =
      "== Words of length 2 ==\nZZ\n(invalid word data)\nZZ\n== Words of length 3 ==\n"
      "(invalid word data)\nCAT\n" +
      headers(14).substr(headers(3).size()) + "== Words of length 15 ==\n" + expected_tail;
  EXPECT_TRUE(same_bytes(r.out, expected));
}

// Every kind of dictionary file, whole, cut short or damaged, lists the same
// from a pipe as from the file: the same listing, messages and status.
TEST(Wordsift, PipedDictionaryListsAsTheFileDoes) {
  if (harness::windows_host()) GTEST_SKIP() << "no path names standard input there";
  std::vector<std::string> dictionaries;
  // The sizes lie around the borders of the format: 751 and 752 at the end of the counts, 1791 and
  // 1792 before the first record. 1793 holds ZZ alone, 1795 ZZ and CAT, and 1797 is the whole
  // file. A pipe may hand over its bytes in smaller pieces than a file, so a short read must not
  // be taken for the end.
  for (std::size_t size : {0u, 23u, 24u, 751u, 752u, 1000u, 1791u, 1792u, 1793u, 1795u, 1797u})
    dictionaries.push_back(kThreeWords.substr(0, size));
  dictionaries.push_back(kThreeWords + "TRAILING");
  dictionaries.push_back(
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s));
  // Far more than a pipe holds at once.
  dictionaries.push_back(dictionary({{bucket(15, 'Q'), 65535}}, std::string(65535 * 9, '\x11')));
  // The run on the file is the measure for the run on the pipe, so this test states no expected
  // text; the tests above do that for most of these files. The bytes 0x11 of the largest one give
  // the codes 2, 4, 8 and 17 in turn, all of them letters, so its 65535 records are listed as
  // words.
  for (const std::string& bytes : dictionaries) {
    harness::TempDir dir;
    dir.write("in.dct", bytes);
    const harness::RunResult from_file = dir.run(Program::wordsift, {"in.dct", "file.txt"});
    harness::RunOptions piped;
    piped.input = bytes;
    // The path makes the program open its standard input as if it were a file. The length of a
    // pipe cannot be asked for and it cannot be read twice, so anything looked at before the
    // listing starts has to be kept for it.
    const harness::RunResult from_pipe = dir.run(Program::wordsift, {"/dev/stdin", "pipe.txt"}, piped);
    EXPECT_EQ(from_pipe.status, from_file.status) << bytes.size();
    EXPECT_EQ(from_pipe.out, from_file.out) << bytes.size();
    EXPECT_EQ(from_pipe.err, from_file.err) << bytes.size();
    const auto listing = dir.read("file.txt");
    ASSERT_TRUE(listing) << bytes.size();
    EXPECT_TRUE(harness::same_bytes(dir.read("pipe.txt"), *listing)) << bytes.size();
  }
}

}  // namespace

namespace {

// Options in front of the paths, and an output that is no text file: each
// run's status, both streams and the bytes of out.txt after it.
TEST(Wordsift, OptionsAndOutputsOfTheWrongKind) {
  const std::string name = harness::invoked_name(Program::wordsift);
  const std::string usage = "Usage: " + name + " [--force] [--help] [--version] [--] input.dct output.txt\n";
  const std::string listing = host_text("ZZ\nCAT\nCAB\n");
  // The zero bytes near the start are what sets this apart from text; the s suffix keeps them in
  // the string. The same bytes serve below as an output that must be kept and as one that --force
  // may replace.
  const std::string program = "MZ\x90\0\x03\0\0\0"s + std::string(100, '\x7F');
  const std::string refused =
      " is not a text file (a dictionary or a program?), so it is left as it is. The two "
      "file names may be swapped: the dictionary comes first. --force writes the "
      "listing over it anyway.\n";
  // A zero byte only after the first 4096 bytes: still text as far as it looks.
  const std::string long_text = std::string(4096, 'A') + '\0';
  // One in the last of them: no text.
  const std::string late_zero = std::string(4095, 'A') + '\0' + "AAAA";
  // One run in a folder of its own. An empty string and no value mean different things in before
  // and after: an empty file against no file. The refused outputs have the same bytes in both,
  // which is how a case says that the file was left alone.
  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::optional<std::string> before;  // out.txt before the run; none: no such file
    int status;
    std::string out;
    std::string err;
    std::optional<std::string> after;  // out.txt after it; none: no such file
  };
  const Case cases[] = {
      {"--version",
       {"--version"},
       std::nullopt,
       0,
       host_text("Wordsift (dcttools) " DCT_VERSION "\n"),
       "",
       std::nullopt},
      {"an unknown option",
       {"--bogus", "in.dct", "out.txt"},
       std::nullopt,
       1,
       "",
       host_text(name + ": unknown option --bogus\n" + usage),
       std::nullopt},
      {"--force takes no value",
       {"--force=yes", "in.dct", "out.txt"},
       std::nullopt,
       1,
       "",
       host_text(name + ": option --force=yes takes no value\n" + usage),
       std::nullopt},
      {"a new file", {"in.dct", "out.txt"}, std::nullopt, 0, host_text(headers()), "Done.", listing},
      {"an empty file", {"in.dct", "out.txt"}, "", 0, host_text(headers()), "Done.", listing},
      {"an earlier listing",
       {"in.dct", "out.txt"},
       "OLD\nWORDS\n",
       0,
       host_text(headers()),
       "Done.",
       listing},
      {"text with a zero byte past 4096",
       {"in.dct", "out.txt"},
       long_text,
       0,
       host_text(headers()),
       "Done.",
       listing},
      {"text with a zero byte in its 4096th byte",
       {"in.dct", "out.txt"},
       late_zero,
       1,
       "",
       host_text("out.txt" + refused),
       late_zero},
      {"a dictionary",
       {"in.dct", "out.txt"},
       kThreeWords,
       1,
       "",
       host_text("out.txt" + refused),
       kThreeWords},
      {"a program", {"in.dct", "out.txt"}, program, 1, "", host_text("out.txt" + refused), program},
      {"a dictionary, forced",
       {"--force", "in.dct", "out.txt"},
       kThreeWords,
       0,
       host_text(headers()),
       "Done.",
       listing},
      {"a program, forced after --",
       {"--force", "--", "in.dct", "out.txt"},
       program,
       0,
       host_text(headers()),
       "Done.",
       listing},
  };
  for (const Case& c : cases) {
    TempDir dir;
    dir.write("in.dct", kThreeWords);
    if (c.before) dir.write("out.txt", *c.before);
    const harness::RunResult r = dir.run(Program::wordsift, c.args);
    EXPECT_EQ(r.status, c.status) << c.label;
    EXPECT_EQ(r.out, c.out) << c.label;
    EXPECT_EQ(r.err, c.err) << c.label;
    // A case without a value for after asks that the run made no out.txt, which an empty file
    // would fail. This holds for --version and for the two option errors: they end before any
    // output is opened.
    if (c.after) {
      EXPECT_TRUE(same_bytes(dir.read("out.txt"), *c.after)) << c.label;
    } else {
      EXPECT_FALSE(dir.read("out.txt")) << c.label;
    }
    // Checked for every case, the ones with --force too: the option gives leave to overwrite the
    // output and never touches the input.
    EXPECT_TRUE(same_bytes(dir.read("in.dct"), kThreeWords)) << c.label;
  }
}

TEST(Wordsift, HelpSaysWhatItDoesAndEveryOption) {
  TempDir dir;
  const harness::RunResult r =
      dir.run(Program::wordsift, {"--help", "in.dct", "out.txt", "--summary", "s.json"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // Only pieces of the text are looked for here, enough to notice an option missing from it. The
  // route "--help after the paths" further down compares the whole text.
  for (const char* part :
       {"Usage: ", "Lists the words of a dictionary file", "--match PATTERN", "--not-in FILE",
        "With - as output.txt", "--force", "--summary FILE", "--help", "--version", "  --  "})
    EXPECT_NE(r.out.find(part), std::string::npos) << part;
  // No in.dct was written beforehand, and the status is 0 all the same: --help wins before a path
  // is opened. Neither out.txt nor the s.json asked for by --summary may appear.
  EXPECT_TRUE(dir.names().empty());
}

// Devices are written as before: only regular files are looked at.
TEST(Wordsift, DevicesAreNotLookedAt) {
  if (harness::windows_host()) GTEST_SKIP() << "no /dev/null path there";
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // Nothing can be read back from the device, so the status and "Done." have to show that the
  // listing went through without a refusal.
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "/dev/null"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
}

// Sets the hosts of a route written in braces inside a table. The hosts come behind other fields
// that such a row would otherwise have to spell out. The route is taken by value, so the change is
// made to a copy.
routes::Route on(routes::Hosts hosts, routes::Route route) {
  route.hosts = hosts;
  return route;
}

// The refusal of an output named as a Windows device.
std::string device(const std::string& path, const std::string& device, const std::string& what) {
  // path is repeated as the user typed it, device is the plain name in capitals, and what is the
  // output concerned. For Lpt9.Txt the message begins "Lpt9.Txt names the Windows device LPT9, not
  // a file: Windows would send the listing there".
  return path + " names the Windows device " + device + ", not a file: Windows would send " + what +
         " there and keep nothing. Choose another name, or give --force to write to the device on purpose.\n";
}

// The dictionary is known to be readable before the listing is touched,
// and the listing is refused on what was opened: each route once, with
// every file of the folder afterwards.
TEST(Wordsift, EveryFileARunNamesIsCheckedWhereItIsOpened) {
  using routes::Hosts;
  const std::string listing = "ZZ\nCAT\nCAB\n";
  const std::string earlier = "OLD\nWORDS\n";
  const std::string program = "MZ\x90\0\x03\0\0\0"s + std::string(100, '\x7F');
  const std::string refused =
      " is not a text file (a dictionary or a program?), so it is left as it is. The two "
      "file names may be swapped: the dictionary comes first. --force writes the "
      "listing over it anyway.\n";
  // A folder can be opened for reading on POSIX, and only the read fails. The message is therefore
  // about the counts and not about opening, and the earlier listing must survive, so the output
  // may not be emptied before the first read has succeeded.
  routes::Route folder{"a folder as the dictionary",
                       Program::wordsift,
                       {{"out.txt", earlier}},
                       {"somedir", "out.txt"},
                       1,
                       "",
                       "Failed to read word counts\n",
                       {{"out.txt", earlier}}};
  folder.folders = {"somedir"};
  folder.hosts = Hosts::posix;
  // Copied after folders and hosts are set, so it has them too; only the label and the files
  // change. With no listing beforehand there must be none afterwards, not even an empty one. A
  // regular file too short for its counts differs: it does leave an empty out.txt.
  routes::Route folder_new = folder;
  folder_new.label = "a folder as the dictionary, no listing yet";
  folder_new.files = {};
  folder_new.after = {};
  // What is in the file cannot be looked at, so it is refused with the same words as a file that
  // is no text, even though it does hold an earlier listing.
  routes::Route write_only{"a listing that may be written but not read",
                           Program::wordsift,
                           {{"in.dct", kThreeWords}, {"out.txt", earlier}},
                           {"in.dct", "out.txt"},
                           1,
                           "",
                           "out.txt" + refused,
                           {{"in.dct", kThreeWords}, {"out.txt", earlier}}};
  write_only.write_only = {"out.txt"};
  write_only.hosts = Hosts::posix;
  // An empty file has nothing to lose, so not being able to read it is no ground for refusing it.
  // Together with the route above this shows that only a file with bytes in it needs the look.
  routes::Route write_only_empty{"an empty file that may be written but not read",
                                 Program::wordsift,
                                 {{"in.dct", kThreeWords}, {"out.txt", ""}},
                                 {"in.dct", "out.txt"},
                                 0,
                                 headers(),
                                 "Done.",
                                 {{"in.dct", kThreeWords}, {"out.txt", listing}},
                                 {"out.txt"}};
  write_only_empty.write_only = {"out.txt"};
  write_only_empty.hosts = Hosts::posix;
  // The vector copies the routes named in it, so their fields must all be set before this point; a
  // later change to folder or write_only would not reach the table. Rows written on the spot give
  // their values by position, from the label to the files afterwards.
  const std::vector<routes::Route> table = {
      folder,
      folder_new,
      write_only,
      write_only_empty,
      {"--force after the paths",
       Program::wordsift,
       {{"in.dct", kThreeWords}, {"out.txt", program}},
       {"in.dct", "out.txt", "--force"},
       0,
       headers(),
       "Done.",
       {{"in.dct", kThreeWords}, {"out.txt", listing}},
       {"out.txt"}},
      {"--help after the paths",
       Program::wordsift,
       {{"in.dct", kThreeWords}},
       {"in.dct", "--help", "out.txt"},
       0,
       "Usage: " + harness::invoked_name(Program::wordsift) + " [OPTION]... input.dct output.txt\n" +
           "Lists the words of a dictionary file of the DOS game SCRABBLE.EXE as text,\n"
           "one word a line, by length, then first letter. With - as output.txt, the\n"
           "listing goes to standard output, each header line before its words.\n"
           "\n"
           "  --match PATTERN   list only the words that match PATTERN: ? is one letter,\n"
           "                    * any run of letters (none too), and any other letter\n"
           "                    itself, in either case (QI, q?, *ING); any number of\n"
           "                    them, a word listed when it matches one\n"
           "  --not-in FILE     list only the words that FILE lacks, a word list or a\n"
           "                    dictionary; any number of them\n"
           "                    With either, only the lengths listed have their header\n"
           "                    line, and \"Words listed: N\" ends standard output.\n"
           "  --force           write the listing over output.txt even when it is not a\n"
           "                    text file (without it, a dictionary or a program there is\n"
           "                    left as it is: the two names may be swapped), and list\n"
           "                    input.dct even when it is a text file or a program\n"
           "  --summary FILE    write what the run did to FILE as JSON lines, for scripts:\n"
           "                    each error by name, and the words listed\n"
           "  --help            show this help and end\n"
           "  --version         show the program's version and end\n"
           "  --                end the options: every argument after it is a path,\n"
           "                    whatever it starts with\n",
       "",
       {{"in.dct", kThreeWords}}},
      // Refused now unless forced: Windows would send the listing to the device.
      on(Hosts::windows, {"the listing to NUL",
                          Program::wordsift,
                          {{"in.dct", kThreeWords}},
                          {"in.dct", "NUL"},
                          1,
                          "",
                          device("NUL", "NUL", "the listing"),
                          {{"in.dct", kThreeWords}}}),
      on(Hosts::windows, {"the listing to NUL on purpose",
                          Program::wordsift,
                          {{"in.dct", kThreeWords}},
                          {"--force", "in.dct", "NUL"},
                          0,
                          headers(),
                          "Done.",
                          {{"in.dct", kThreeWords}}}),
      on(Hosts::windows, {"the dictionary in capitals as the listing",
                          Program::wordsift,
                          {{"in.dct", kThreeWords}},
                          {"in.dct", "IN.DCT"},
                          1,
                          "",
                          "Input and output are the same file: IN.DCT\n",
                          {{"in.dct", kThreeWords}}}),
      on(Hosts::windows, {"a dictionary with a trailing dot as the listing",
                          Program::wordsift,
                          {{"in.dct", kThreeWords}, {"keep.dct", kThreeWords}},
                          {"in.dct", "keep.dct."},
                          1,
                          "",
                          "keep.dct." + refused,
                          {{"in.dct", kThreeWords}, {"keep.dct", kThreeWords}}}),
  };
  routes::run_all(table);
}

}  // namespace

namespace {

// The summary of a Wordsift run: the run line, the lines given, and the end line.
std::string sift_summary(const std::string& lines, int status, int words, int invalid,
                         const std::string& listing) {
  // lines holds the error lines, each with its own line end, or nothing for a run without errors.
  // sift_summary("", 0, 3, 0, "whole") is a run line followed at once by an end line with status
  // 0, 3 words and 0 invalid. The strings are put in as they are, so a caller escapes what JSON
  // needs escaped.
  return "{\"kind\":\"run\",\"program\":\"Wordsift\",\"version\":\"" DCT_VERSION "\"}\n" + lines +
         "{\"kind\":\"end\",\"status\":" + std::to_string(status) + ",\"words\":" + std::to_string(words) +
         ",\"invalid\":" + std::to_string(invalid) + ",\"listing\":\"" + listing + "\"}\n";
}

// --summary FILE beside each way a run ends: its status, both streams, the
// summary's exact lines and every other file of the folder.
TEST(Wordsift, SummaryOfEveryWayARunEnds) {
  using routes::Hosts;
  const std::string name = harness::invoked_name(Program::wordsift);
  const std::string usage = "Usage: " + name + " [--force] [--help] [--version] [--] input.dct output.txt\n";
  const std::string listing = "ZZ\nCAT\nCAB\n";
  const std::string program = "MZ\x90\0\x03\0\0\0"s + std::string(100, '\x7F');
  // Five records: D0 and FF C0 cannot be decoded and the other three can, so its summary counts 3
  // words and 2 invalid with a status of 0.
  const std::string damaged =
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s);
  // The first 1792 bytes, one for ZZ and two for CAT; the record of CAB is missing. The run fails
  // after two words, and its summary says 2 and "partial".
  const std::string cut = kThreeWords.substr(0, 1795);
  const std::string summary = "s.json";
  const std::vector<std::string> with = {"--summary", summary};
  // Puts --summary s.json behind the given paths. The paths are a copy, so the lambda may add to
  // them and hand them back. Routes that need the option elsewhere or with another file write
  // their arguments out.
  const auto args = [&with](std::vector<std::string> paths) {
    paths.insert(paths.end(), with.begin(), with.end());
    return paths;
  };
  const fixtures::File three{"in.dct", kThreeWords};
  // Only the beginning that two messages share. The refusal of a listing goes on about swapped
  // names, the refusal of a summary goes straight to --force, so each is completed where it is
  // used.
  const std::string not_text = " is not a text file (a dictionary or a program?), so it is left as it is.";
  routes::Route folder{
      "a folder as the dictionary",
      Program::wordsift,
      {},
      args({"somedir", "out.txt"}),
      1,
      "",
      "Failed to read word counts\n",
      {{summary, sift_summary("{\"kind\":\"error\",\"error\":\"read_counts\"}\n", 1, 0, 0, "none")}}};
  folder.folders = {"somedir"};
  folder.hosts = Hosts::posix;
  // The summary counts the words given to the listing, not those that reached the disk: 3 words
  // and "partial", though the device kept nothing.
  routes::Route full_listing{
      "the listing to a full disk",
      Program::wordsift,
      {three},
      args({"in.dct", "/dev/full"}),
      1,
      headers(),
      "Error writing output file: No space left on device\n",
      {three,
       {summary, sift_summary("{\"kind\":\"error\",\"error\":\"write_output\",\"reason\":"
                              "\"No space left on device\"}\n",
                              1, 3, 0, "partial")}}};
  full_listing.hosts = Hosts::posix;
  // The opposite case: out.txt is complete, so the summary says "whole", yet the run fails because
  // its header lines could not be written. The status and the state of the listing are separate
  // answers, and a script has to look at both.
  routes::Route full_stdout{"standard output to a full disk",
                            Program::wordsift,
                            {three},
                            args({"in.dct", "out.txt"}),
                            1,
                            "",
                            "Error writing standard output: No space left on device\n",
                            {three,
                             {"out.txt", listing},
                             {summary, sift_summary("{\"kind\":\"error\",\"error\":"
                                                    "\"write_standard_output\",\"reason\":"
                                                    "\"No space left on device\"}\n",
                                                    1, 3, 0, "whole")}},
                            {"out.txt"},
                            Hosts::posix};
  full_stdout.options.output_file = "/dev/full";
  // The listing and the header lines are already out when the summary fails. The run still ends
  // with status 1 and the error stands where "Done." would be, since a caller who asked for a
  // summary did not get one.
  routes::Route full_summary{"the summary to a full disk",
                             Program::wordsift,
                             {three},
                             args({"in.dct", "out.txt"}),
                             1,
                             headers(),
                             "Error writing summary file: No space left on device\n",
                             {three, {"out.txt", listing}},
                             {"out.txt"},
                             Hosts::posix};
  // Replaces the arguments given in the braces, so no s.json is expected among the files
  // afterwards. This is also the form of the option with an equals sign.
  full_summary.args = {"in.dct", "out.txt", "--summary=/dev/full"};
  // Standard error is sent to the file log, which is also named as the summary. The message
  // therefore turns up in log and the captured stream stays empty. That log holds this line alone
  // shows that no summary was written over it. The empty braces before the hosts only keep their
  // place in the order of the fields.
  routes::Route error_log{"the summary is standard error's file",
                          Program::wordsift,
                          {three, {"log", ""}},
                          args({"in.dct", "out.txt"}),
                          1,
                          "",
                          "",
                          {three,
                           {"log",
                            "Output is the same file as "
                            "standard error: log\n"}},
                          {},
                          Hosts::posix};
  error_log.args = {"--summary", "log", "in.dct", "out.txt"};
  error_log.options.error_file = "log";
  // The options are taken from left to right. --bogus after --summary is recorded in the summary;
  // --bogus before it ends the run before the summary has a name, so none is made. The row with
  // 751 bytes leaves an empty out.txt and still says "none", because no listing was begun. Input
  // that is text or a program is refused before out.txt is made.
  const std::vector<routes::Route> table = {
      {"a whole listing",
       Program::wordsift,
       {three},
       args({"in.dct", "out.txt"}),
       0,
       headers(),
       "Done.",
       {three, {"out.txt", listing}, {summary, sift_summary("", 0, 3, 0, "whole")}},
       {"out.txt"}},
      {"--summary=FILE before the paths, over an earlier summary",
       Program::wordsift,
       {three, {summary, "old\n"}},
       {"--summary=s.json", "in.dct", "out.txt"},
       0,
       headers(),
       "Done.",
       {three, {"out.txt", listing}, {summary, sift_summary("", 0, 3, 0, "whole")}},
       {"out.txt"}},
      {"undecodable records",
       Program::wordsift,
       {{"in.dct", damaged}},
       args({"in.dct", "out.txt"}),
       0,
       "== Words of length 2 ==\n(invalid word data)\n== Words of length 3 ==\n(invalid word data)\n" +
           headers().substr(headers(3).size()),
       "Done.",
       {{"in.dct", damaged}, {"out.txt", "ZZ\nZZ\nCAT\n"}, {summary, sift_summary("", 0, 3, 2, "whole")}},
       {"out.txt"}},
      {"one path",
       Program::wordsift,
       {three},
       args({"in.dct"}),
       1,
       "Wordsift by Marrowfen.\nUsage: " + name + " input.dct output.txt",
       "",
       {three, {summary, sift_summary("{\"kind\":\"error\",\"error\":\"usage\"}\n", 1, 0, 0, "none")}}},
      {"an unknown option",
       Program::wordsift,
       {three},
       {"--summary", summary, "in.dct", "--bogus", "out.txt"},
       1,
       "",
       name + ": unknown option --bogus\n" + usage,
       {three,
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"option\",\"option\":\"--bogus\"}\n", 1, 0, 0,
                               "none")}}},
      {"an unknown option before --summary",
       Program::wordsift,
       {three},
       {"--bogus", "--summary", summary},
       1,
       "",
       name + ": unknown option --bogus\n" + usage,
       {three}},
      {"the dictionary as the listing",
       Program::wordsift,
       {three},
       args({"in.dct", "./in.dct"}),
       1,
       "",
       "Input and output are the same file: ./in.dct\n",
       {three,
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"same_file\",\"path\":\"./in.dct\",\"other\":"
                               "\"input\"}\n",
                               1, 0, 0, "none")}}},
      {"a missing dictionary",
       Program::wordsift,
       {},
       args({"missing.dct", "out.txt"}),
       1,
       "",
       "Could not open missing.dct\n",
       {{summary,
         sift_summary("{\"kind\":\"error\",\"error\":\"open_input\",\"path\":\"missing.dct\",\"reason\":"
                      "\"No such file or directory\"}\n",
                      1, 0, 0, "none")}}},
      {"a word list as the dictionary",
       Program::wordsift,
       {{"w.txt", "ZZ CAT cab\n"}},
       args({"w.txt", "out.txt"}),
       1,
       "",
       "w.txt is a text file, not a dictionary, so nothing was listed. Give Wordsift the .dct file that "
       "Wordkiln "
       "made (a word list goes to Wordkiln). --force lists it anyway.\n",
       {{"w.txt", "ZZ CAT cab\n"},
        {summary,
         sift_summary("{\"kind\":\"error\",\"error\":\"not_a_dictionary\",\"path\":\"w.txt\",\"found\":"
                      "\"text\"}\n",
                      1, 0, 0, "none")}}},
      {"the game as the dictionary",
       Program::wordsift,
       {{"G.EXE", program}},
       args({"G.EXE", "out.txt"}),
       1,
       "",
       "G.EXE is a program, not a dictionary, so nothing was listed. Give Wordsift the .dct file the game "
       "loads "
       "(wordhook --show names it). --force lists it anyway.\n",
       {{"G.EXE", program},
        {summary,
         sift_summary("{\"kind\":\"error\",\"error\":\"not_a_dictionary\",\"path\":\"G.EXE\",\"found\":"
                      "\"program\"}\n",
                      1, 0, 0, "none")}}},
      {"a dictionary too short for its counts",
       Program::wordsift,
       {{"in.dct", kThreeWords.substr(0, 751)}},
       args({"in.dct", "out.txt"}),
       1,
       "",
       "Failed to read word counts\n",
       {{"in.dct", kThreeWords.substr(0, 751)},
        {"out.txt", ""},
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"read_counts\"}\n", 1, 0, 0, "none")}}},
      folder,
      {"a listing in no folder",
       Program::wordsift,
       {three},
       args({"in.dct", "no/such/out.txt"}),
       1,
       "",
       "Could not open no/such/out.txt\n",
       {three,
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"open_output\",\"path\":\"no/such/out.txt\","
                               "\"reason\":\"No such file or directory\"}\n",
                               1, 0, 0, "none")}}},
      {"a program as the listing",
       Program::wordsift,
       {three, {"out.txt", program}},
       args({"in.dct", "out.txt"}),
       1,
       "",
       "out.txt is not a text file (a dictionary or a program?), so it is left as it is. The two file names "
       "may be "
       "swapped: the dictionary comes first. --force writes the listing over it anyway.\n",
       {three,
        {"out.txt", program},
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"not_text\",\"path\":\"out.txt\"}\n", 1, 0, 0,
                               "none")}}},
      {"a word region cut short",
       Program::wordsift,
       {{"in.dct", cut}},
       args({"in.dct", "out.txt"}),
       1,
       headers(3),
       "Failed to read word data\n",
       {{"in.dct", cut},
        {"out.txt", "ZZ\nCAT\n"},
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"read_words\"}\n", 1, 2, 0, "partial")}},
       {"out.txt"}},
      full_listing,
      full_stdout,
      // The summary file itself, refused before anything else is touched,
      // and then not written.
      {"the summary is the dictionary",
       Program::wordsift,
       {three},
       {"in.dct", "out.txt", "--summary", "in.dct"},
       1,
       "",
       "Summary file and input are the same file: in.dct\n",
       {three}},
      {"the summary is the listing",
       Program::wordsift,
       {three},
       {"in.dct", "out.txt", "--summary", "out.txt"},
       1,
       "",
       "Summary file and output are the same file: out.txt\n",
       {three}},
      // The summary is looked at and closed again, not held open: descriptor 3 is the dictionary's.
      {"the listing names the open dictionary",
       Program::wordsift,
       {three},
       args({"in.dct", "/proc/self/fd/3"}),
       1,
       "",
       "Input and output are the same file: /proc/self/fd/3\n",
       {three,
        {summary, sift_summary("{\"kind\":\"error\",\"error\":\"same_file\",\"path\":\"/proc/self/fd/3\","
                               "\"other\":\"input\"}\n",
                               1, 0, 0, "none")}},
       {},
       Hosts::posix},
      {"a dictionary as the summary",
       Program::wordsift,
       {three, {"s.dct", kThreeWords}},
       {"in.dct", "out.txt", "--summary", "s.dct"},
       1,
       "",
       "s.dct" + not_text + " --force writes the summary over it anyway.\n",
       {three, {"s.dct", kThreeWords}}},
      {"a dictionary as the summary, forced",
       Program::wordsift,
       {three, {"s.dct", kThreeWords}},
       {"--force", "in.dct", "out.txt", "--summary", "s.dct"},
       0,
       headers(),
       "Done.",
       {three, {"out.txt", listing}, {"s.dct", sift_summary("", 0, 3, 0, "whole")}},
       {"out.txt"}},
      error_log,
      {"the summary in no folder",
       Program::wordsift,
       {three},
       {"in.dct", "out.txt", "--summary", "no/such/s.json"},
       1,
       "",
       "Error opening summary file: No such file or directory\n",
       {three}},
      full_summary,
  };
  routes::run_all(table);
}

// A path of any bytes goes into the summary as valid JSON: control bytes
// escaped, bytes that are no UTF-8 as U+FFFD.
TEST(Wordsift, SummaryEscapesTheBytesOfAName) {
  if (harness::windows_host()) GTEST_SKIP() << "a name that is no UTF-8 is no Windows name";
  TempDir dir;
  const std::string path = "a\x01\"\\\xFF\xC3\xA4.dct";
  const harness::RunResult r = dir.run(Program::wordsift, {path, "out.txt", "--summary", "s.json"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Could not open " + path + "\n");
  EXPECT_TRUE(
      same_bytes(dir.read("s.json"),
                 sift_summary("{\"kind\":\"error\",\"error\":\"open_input\",\"path\":\"a\\u0001\\\"\\\\"
                              "\xEF\xBF\xBD\xC3\xA4.dct\",\"reason\":\"No such file or directory\"}\n",
                              1, 0, 0, "none")));
}

// Each output is written beside its name first: that name too must fit.
TEST(Wordsift, OutputsOfTheLongestNameAreWritten) {
  if (harness::windows_host()) GTEST_SKIP() << "a path there is shorter than a Linux name";
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  // 251 + 4 = 255 bytes, the longest name usual Linux file systems take. A temporary name made by
  // adding even one byte to it could not be created, so the program has to shorten it.
  const std::string listing = std::string(251, 'w') + ".txt";
  std::string summary;
  while (summary.size() < 250) summary += "\xC3\xA9";  // é, of two bytes
  // The loop stops at exactly 250 bytes, 125 characters of two bytes, and the ending makes it 254.
  // A name shortened by bytes can be cut in the middle of such a character, which the plain
  // letters of the listing's name would not show.
  summary += ".txt";
  ASSERT_EQ(listing.size(), 255u);
  ASSERT_EQ(summary.size(), 254u);
  const harness::RunResult r = dir.run(Program::wordsift, {"--summary=" + summary, "in.dct", listing});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read(listing), host_text("ZZ\nCAT\nCAB\n")));
  EXPECT_EQ(dir.read(summary), sift_summary("", 0, 3, 0, "whole"));
  // Just the dictionary and the two outputs: the names they were first written under must be gone.
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"in.dct", listing, summary}));
}

}  // namespace

namespace {

// A listing or a summary named as a Windows device (NUL, CON, COM1 to 9,
// LPT1 to 9, CLOCK$, PRN, AUX, in any case, with any extension) is refused
// on Windows unless --force asks for the device; elsewhere it is a file.
TEST(Wordsift, WindowsDeviceNamesAreRefusedUnlessForced) {
  const std::string listing = "ZZ\nCAT\nCAB\n";
  const fixtures::File three{"in.dct", kThreeWords};
  // The path stands as it was typed and the device by its plain name. The summary has an ordinary
  // name itself, so it is written although the listing was refused, with no words and "none".
  const std::string refused_listing =
      "{\"kind\":\"run\",\"program\":\"Wordsift\",\"version\":\"" DCT_VERSION
      "\"}\n{\"kind\":\"error\",\"error\":\"device\",\"path\":\"nul.txt\",\"device\":\"NUL\"}\n"
      "{\"kind\":\"end\",\"status\":1,\"words\":0,\"invalid\":0,\"listing\":\"none\"}\n";
  // The rows set the same names against each other: nul.txt and com1.json are refused on Windows
  // and are ordinary files elsewhere. When the summary is refused, out.txt is not made either, so
  // its name is checked before the listing is written. With --force the summary goes to NUL, and
  // no file of that name is expected afterwards.
  const std::vector<routes::Route> table = {
      {"the listing named Lpt9.Txt",
       Program::wordsift,
       {three},
       {"in.dct", "Lpt9.Txt"},
       1,
       "",
       device("Lpt9.Txt", "LPT9", "the listing"),
       {three},
       {},
       routes::Hosts::windows},
      {"the listing named nul.txt, in the summary",
       Program::wordsift,
       {three},
       {"in.dct", "nul.txt", "--summary", "s.json"},
       1,
       "",
       device("nul.txt", "NUL", "the listing"),
       {three, {"s.json", refused_listing}},
       {},
       routes::Hosts::windows},
      {"the summary named com1.json",
       Program::wordsift,
       {three},
       {"in.dct", "out.txt", "--summary", "com1.json"},
       1,
       "",
       device("com1.json", "COM1", "the summary"),
       {three},
       {},
       routes::Hosts::windows},
      {"the summary named NUL on purpose",
       Program::wordsift,
       {three},
       {"--force", "in.dct", "out.txt", "--summary", "NUL"},
       0,
       headers(),
       "Done.",
       {three, {"out.txt", listing}},
       {"out.txt"},
       routes::Hosts::windows},
      {"elsewhere nul.txt is a file",
       Program::wordsift,
       {three},
       {"in.dct", "nul.txt"},
       0,
       headers(),
       "Done.",
       {three, {"nul.txt", listing}},
       {"nul.txt"},
       routes::Hosts::posix},
      {"elsewhere com1.json is a file",
       Program::wordsift,
       {three},
       {"in.dct", "out.txt", "--summary", "com1.json"},
       0,
       headers(),
       "Done.",
       {three, {"out.txt", listing}, {"com1.json", sift_summary("", 0, 3, 0, "whole")}},
       {"out.txt"},
       routes::Hosts::posix},
  };
  routes::run_all(table);
}

}  // namespace
