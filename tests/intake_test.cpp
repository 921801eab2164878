// Which tokens of a word list land in which bucket, in what order.
#include "intake.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scan.h"

namespace {

using namespace wordkiln;

struct Kept {
  int length;
  char letter;
  std::string word;
  bool operator==(const Kept& other) const {
    return length == other.length && letter == other.letter && word == other.word;
  }
};

std::ostream& operator<<(std::ostream& out, const Kept& kept) {
  return out << "(" << kept.length << ", " << kept.letter << ") \"" << kept.word << "\"";
}

// Runs the intake over bytes and lists the WordTable in bucket order, after
// checking that both count tables agree with it.
std::vector<Kept> intake_of(const std::string& bytes, Intake& intake) {
  reset_intake(intake);
  std::FILE* input = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (bytes.empty()) input = std::fopen("/dev/null", "rb");
  EXPECT_NE(input, nullptr);
  EXPECT_EQ(collect_words(input, intake), IntakeResult::ok);
  std::fclose(input);
  std::vector<Kept> kept;
  for (int length = 0; length < TABLE_LENGTHS; ++length) {
    for (int letter = 0; letter < LETTERS; ++letter) {
      const int fill = intake.fill_counts.fill[length][letter];
      if (length < dictformat::MIN_WORD_LENGTH) {
        EXPECT_EQ(fill, 0);
        continue;
      }
      EXPECT_EQ(intake.count_table.counts[length - dictformat::MIN_WORD_LENGTH][letter], fill);
      for (int k = 0; k < fill; ++k)
        kept.push_back({length, static_cast<char>('A' + letter), intake.word_table.words[length][letter][k]});
    }
  }
  return kept;
}

class IntakeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { intake_ = std::make_unique<Intake>(); }
  static void TearDownTestSuite() { intake_.reset(); }
  static std::unique_ptr<Intake> intake_;
};
std::unique_ptr<Intake> IntakeTest::intake_;

struct Case {
  const char* name;
  std::string input;
  std::vector<Kept> kept;
};

TEST_F(IntakeTest, TokensAndTheirBuckets) {
  const std::string letters130(130, 'Q');
  const Case cases[] = {
      {"separators", "cat Dog\r\nEEL\n", {{3, 'C', "cat"}, {3, 'D', "Dog"}, {3, 'E', "EEL"}}},
      {"too short and too long", "A ABCDEFGHIJKLMNOP ABCDEFGHIJKLMNO\n", {{15, 'A', "ABCDEFGHIJKLMNO"}}},
      {"first byte not a letter", "1ABC 'TIS -X \xC9TE _AB\n", {}},
      {"later bytes not examined",
       "DON'T CAT1 CAF\xC9\n",
       {{4, 'C', "CAT1"}, {4, 'C', "CAF\xC9"}, {5, 'D', "DON'T"}}},
      {"duplicates kept in input order",
       "CAT cow CAT\n",
       {{3, 'C', "CAT"}, {3, 'C', "cow"}, {3, 'C', "CAT"}}},
      {"tab belongs to the token", "CAT\tDOG\n", {{7, 'C', "CAT\tDOG"}}},
      {"case kept", "zebra\n", {{5, 'Z', "zebra"}}},
      {"130-letter line is one token", letters130 + "\nAB\n", {{2, 'A', "AB"}}},
      {"word across byte 127 stays whole", std::string(124, ' ') + "ABCDEFG\n", {{7, 'A', "ABCDEFG"}}},
      {"byte-order mark at the start",
       "\xEF\xBB\xBF"
       "CAT DOG",
       {{3, 'C', "CAT"}, {3, 'D', "DOG"}}},
      {"byte-order mark elsewhere is data",
       "AB \xEF\xBB\xBF"
       "CAT",
       {{2, 'A', "AB"}}},
      {"only a byte-order mark", "\xEF\xBB\xBF", {}},
      {"no final line end", "ox", {{2, 'O', "ox"}}},
      {"CR-only line ends", "ox\ryak\r", {{2, 'O', "ox"}, {3, 'Y', "yak"}}},
      {"only separators", "  \r\n\n\r  ", {}},
      {"empty", "", {}},
      {"NUL is part of a token", std::string("C\0T D", 5), {{3, 'C', std::string("C", 1)}}},
  };
  for (const Case& c : cases) EXPECT_EQ(intake_of(c.input, *intake_), c.kept) << c.name;
}

TEST_F(IntakeTest, AFullBucketCountsWhatItHasNoRoomFor) {
  std::string input;
  for (int i = 0; i < BUCKET_CAPACITY + 7; ++i) input += "QQ ";
  input += "QI";
  const std::vector<Kept> kept = intake_of(input, *intake_);
  EXPECT_EQ(kept.size(), static_cast<std::size_t>(BUCKET_CAPACITY));
  EXPECT_EQ(skipped_words(*intake_, 2, 'Q' - 'A'), 8u);
  EXPECT_EQ(kept.back().word, "QQ");
}

TEST_F(IntakeTest, TokensAcrossReadChunksStayWhole) {
  struct Chunked {
    std::string input;
    std::vector<Kept> kept;
  };
  const Chunked cases[] = {
      // A word across the boundary, in each position around it.
      {std::string(READ_CHUNK - 2, ' ') + "JUMBO ", {{5, 'J', "JUMBO"}}},
      {std::string(READ_CHUNK - 1, ' ') + "JUMBO ", {{5, 'J', "JUMBO"}}},
      {std::string(READ_CHUNK, ' ') + "JUMBO ", {{5, 'J', "JUMBO"}}},
      {std::string(READ_CHUNK + 1, ' ') + "JUMBO ", {{5, 'J', "JUMBO"}}},
      // A word that ends with the chunk, and one that starts the next.
      {std::string(READ_CHUNK - 5, ' ') + "JUMBO" + "KIWI", {{9, 'J', "JUMBOKIWI"}}},
      {std::string(READ_CHUNK - 6, ' ') + "JUMBO " + "KIWI", {{4, 'K', "KIWI"}, {5, 'J', "JUMBO"}}},
      // A token longer than two chunks is one token, too long.
      {"ox " + std::string(2 * READ_CHUNK + 3, 'Q') + " yak", {{2, 'O', "ox"}, {3, 'Y', "yak"}}},
      // The byte-order mark is skipped before the first chunk is split.
      {"\xEF\xBB\xBF" + std::string(READ_CHUNK - 5, ' ') + "GNU", {{3, 'G', "GNU"}}},
  };
  for (const Chunked& c : cases) EXPECT_EQ(intake_of(c.input, *intake_), c.kept) << c.input.size();
}

}  // namespace

namespace {

TEST(SeparatorMask, FastAndPortableAgreeOnEveryByte) {
  // Each byte value in each position, and blocks of random separators.
  unsigned char block[64];
  for (int value = 0; value < 256; ++value) {
    for (int position = 0; position < 64; ++position) {
      for (unsigned char& b : block) b = 'x';
      block[position] = static_cast<unsigned char>(value);
      const bool hit = value == ' ' || value == '\r' || value == '\n';
      const std::uint64_t expected = hit ? std::uint64_t{1} << position : 0;
      ASSERT_EQ(wordkiln::separator_mask_portable(block), expected) << value << " at " << position;
      ASSERT_EQ(wordkiln::separator_mask(block), expected) << value << " at " << position;
    }
  }
  std::uint32_t state = 99;
  for (int round = 0; round < 1000; ++round) {
    std::uint64_t expected = 0;
    for (int i = 0; i < 64; ++i) {
      state = state * 1664525u + 1013904223u;
      const unsigned char choices[] = {' ', '\r', '\n', 'A', 0x00, 0x8A, 0xA0, 0x20 + 0x80};
      block[i] = choices[(state >> 24) % 8];
      if (block[i] == ' ' || block[i] == '\r' || block[i] == '\n') expected |= std::uint64_t{1} << i;
    }
    ASSERT_EQ(wordkiln::separator_mask_portable(block), expected);
    ASSERT_EQ(wordkiln::separator_mask(block), expected);
  }
}

}  // namespace
