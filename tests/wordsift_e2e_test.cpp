// Wordsift run as a process on hand-built dictionary files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/dictionaries.h"
#include "support/harness.h"

namespace {

using fixtures::bucket;
using fixtures::dictionary;
using fixtures::headers;
using harness::host_text;
using harness::Program;
using harness::same_bytes;
using harness::TempDir;
using namespace std::string_literals;

const std::string kThreeWords =
    dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s);

TEST(Wordsift, ListsTheThreeWordFile) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text(headers()));
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, ReservedBytesTotalAndTrailingBytesAreIgnored) {
  TempDir dir;
  std::string file = dictionary({{bucket(2, 'Z'), 1}, {bucket(3, 'C'), 2}}, "\xC8\x04\xC0\x00\x40"s, 0xBEEF);
  for (int i = 0; i < 22; ++i) file[static_cast<std::size_t>(i)] = '\x5A';
  for (int i = 752; i < 1792; ++i) file[static_cast<std::size_t>(i)] = static_cast<char>(i);
  dir.write("in.dct", file + "TRAILING");
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, FilesTooShortForTheCountsLeaveAnEmptyListing) {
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
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, host_text("== Words of length 2 ==\n(invalid word data)\n== Words of length 3 ==\n"
                             "(invalid word data)\n" +
                             headers().substr(headers(3).size())));
  EXPECT_EQ(r.err, "Done.");
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nZZ\nCAT\n")));
}

TEST(Wordsift, BucketsBeyond2000AreListedInFull) {
  TempDir dir;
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
  const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt", "more"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(same_bytes(dir.read("out.txt"), host_text("ZZ\nCAT\nCAB\n")));
}

TEST(Wordsift, FilesThatCannotBeOpened) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
  harness::RunResult r = dir.run(Program::wordsift, {"missing.dct", "out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, host_text("Could not open missing.dct\n"));
  EXPECT_EQ(dir.names(), std::vector<std::string>{"in.dct"});

  r = dir.run(Program::wordsift, {"in.dct", "no/such/out.txt"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, host_text("Could not open no/such/out.txt\n"));
}

TEST(Wordsift, SameFileIsRefusedAndLeftAlone) {
  TempDir dir;
  dir.write("in.dct", kThreeWords);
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
    options.file_size_limit = row.limit;
    const harness::RunResult r = dir.run(Program::wordsift, {"in.dct", "out.txt"}, options);
    EXPECT_EQ(r.status, 1) << row.limit;
    EXPECT_EQ(r.err, "Error writing output file: File too large\n") << row.limit;
    EXPECT_TRUE(same_bytes(dir.read("out.txt"), row.listing.substr(0, static_cast<std::size_t>(row.limit))));
  }
}

TEST(Wordsift, RoundTripThroughWordkilnGivesTheSameDictionary) {
  // 2100 words a bucket: every bucket overflows, so the first build fails
  // with full buckets and the listing rebuilds them exactly.
  for (int per_bucket : {3, 700, 2100}) {
    TempDir dir;
    dir.write("words.txt", fixtures::generated_word_list(7u + static_cast<unsigned>(per_bucket), per_bucket));
    const harness::RunResult first = dir.run(Program::wordkiln, {"words.txt", "first.dct"});
    EXPECT_EQ(first.status, per_bucket > 2000 ? 1 : 0);
    const harness::RunResult listed = dir.run(Program::wordsift, {"first.dct", "listing.txt"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.err, "Done.");
    const harness::RunResult again = dir.run(Program::wordkiln, {"listing.txt", "again.dct"});
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.err, "");
    const auto first_bytes = dir.read("first.dct");
    ASSERT_TRUE(first_bytes);
    EXPECT_TRUE(same_bytes(dir.read("again.dct"), *first_bytes)) << per_bucket;
  }
}

// Every kind of dictionary file, whole, cut short or damaged, lists the same
// from a pipe as from the file: the same listing, messages and status.
TEST(Wordsift, PipedDictionaryListsAsTheFileDoes) {
  if (harness::windows_host()) GTEST_SKIP() << "no path names standard input there";
  std::vector<std::string> dictionaries;
  for (std::size_t size : {0u, 23u, 24u, 751u, 752u, 1000u, 1791u, 1792u, 1793u, 1795u, 1797u})
    dictionaries.push_back(kThreeWords.substr(0, size));
  dictionaries.push_back(kThreeWords + "TRAILING");
  dictionaries.push_back(
      dictionary({{bucket(2, 'Z'), 3}, {bucket(3, 'C'), 2}}, "\xC8\xD0\xC8\xFF\xC0\x04\xC0"s));
  // Far more than a pipe holds at once.
  dictionaries.push_back(dictionary({{bucket(15, 'Q'), 65535}}, std::string(65535 * 9, '\x11')));
  for (const std::string& bytes : dictionaries) {
    harness::TempDir dir;
    dir.write("in.dct", bytes);
    const harness::RunResult from_file = dir.run(Program::wordsift, {"in.dct", "file.txt"});
    harness::RunOptions piped;
    piped.input = bytes;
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
