// Which tokens of a word list land in which bucket, in what order.
#include "intake.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chunk_scan.h"

namespace {

using namespace wordkiln;

bool is_separator(unsigned char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
std::vector<Kept> intake_of(const std::string& bytes, WordStore& intake, int scanners) {
  reset_store(intake);
  std::FILE* input = fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  if (bytes.empty()) input = std::fopen("/dev/null", "rb");
  EXPECT_NE(input, nullptr);
  EXPECT_EQ(collect_words(input, intake, scanners), IntakeResult::ok);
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
        kept.push_back({length, static_cast<char>('A' + letter), intake.word_table.word(length, letter, k)});
    }
  }
  return kept;
}

class IntakeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { intake_ = std::make_unique<WordStore>(); }
  static void TearDownTestSuite() { intake_.reset(); }
  static std::unique_ptr<WordStore> intake_;
};
std::unique_ptr<WordStore> IntakeTest::intake_;

// The calling thread alone, one scanning thread, and the most there can be.
const int SCANNERS[] = {0, 1, MOST_SCANNERS};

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
  for (const int scanners : SCANNERS)
    for (const Case& c : cases)
      EXPECT_EQ(intake_of(c.input, *intake_, scanners), c.kept) << c.name << scanners;
}

TEST_F(IntakeTest, AFullBucketCountsWhatItHasNoRoomFor) {
  std::string input;
  for (int i = 0; i < BUCKET_CAPACITY + 7; ++i) input += "QQ ";
  input += "QI";
  for (const int scanners : SCANNERS) {
    const std::vector<Kept> kept = intake_of(input, *intake_, scanners);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(BUCKET_CAPACITY));
    EXPECT_EQ(skipped_words(*intake_, 2, 'Q' - 'A'), 8u);
    EXPECT_EQ(kept.back().word, "QQ");
  }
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
  for (const int scanners : SCANNERS)
    for (const Chunked& c : cases)
      EXPECT_EQ(intake_of(c.input, *intake_, scanners), c.kept) << c.input.size() << " " << scanners;
}

// A stream that gives good words up to a point and then fails, as a disk
// or a network share can in the middle of a large list.
struct FailingSource {
  std::size_t left;
};

ssize_t read_until_failure(void* cookie, char* buffer, std::size_t size) {
  auto* source = static_cast<FailingSource*>(cookie);
  if (source->left == 0) {
    errno = EIO;
    return -1;
  }
  const std::size_t count = size < source->left ? size : source->left;
  for (std::size_t i = 0; i < count; ++i) buffer[i] = i % 4 == 3 ? ' ' : 'A';
  source->left -= count;
  return static_cast<ssize_t>(count);
}

TEST_F(IntakeTest, AFailedReadIsReportedWithItsCause) {
  for (const int scanners : SCANNERS) {
    reset_store(*intake_);
    FailingSource source{3 * READ_CHUNK + READ_CHUNK / 2};
    cookie_io_functions_t functions{};
    functions.read = read_until_failure;
    std::FILE* input = fopencookie(&source, "rb", functions);
    ASSERT_NE(input, nullptr);
    errno = 0;
    EXPECT_EQ(collect_words(input, *intake_, scanners), IntakeResult::read_error) << scanners;
    // errno belongs to the thread that read: the caller must see the cause.
    EXPECT_EQ(errno, EIO) << scanners;
    std::fclose(input);
  }
}

// Everything the intake leaves in its tables, in one comparable value.
std::vector<std::string> tables_of(const WordStore& intake) {
  std::vector<std::string> tables;
  for (int length = dictformat::MIN_WORD_LENGTH; length < TABLE_LENGTHS; ++length) {
    for (int letter = 0; letter < LETTERS; ++letter) {
      std::string bucket = std::to_string(length) + static_cast<char>('A' + letter) + " skipped " +
                           std::to_string(skipped_words(intake, length, letter)) + ":";
      for (int k = 0; k < intake.fill_counts.fill[length][letter]; ++k)
        bucket += std::string(" ") + intake.word_table.word(length, letter, k);
      tables.push_back(bucket);
    }
  }
  return tables;
}

TEST_F(IntakeTest, ALongListReadsAsByteByByteOnEveryCountOfThreads) {
  // Many more chunks than the intake holds at once, tokens of every kind
  // across their edges, and buckets that fill up on the way.
  std::string input;
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  while (input.size() < 30 * READ_CHUNK) {
    const std::uint32_t length = next(6) == 0 ? 1 + next(40) : 2 + next(5);
    input += static_cast<char>(next(8) == 0 ? '0' + next(10) : 'A' + next(26));
    for (std::uint32_t i = 1; i < length; ++i) input += static_cast<char>('a' + next(3));
    const char* separators[] = {" ", "\n", "\r\n", "  \n"};
    input += separators[next(4)];
  }
  // What a plain reading byte by byte keeps and skips.
  std::vector<std::string> kept[TABLE_LENGTHS][LETTERS];
  unsigned long long skipped[TABLE_LENGTHS][LETTERS] = {};
  for (std::size_t at = 0; at < input.size();) {
    if (is_separator(static_cast<unsigned char>(input[at]))) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < input.size() && !is_separator(static_cast<unsigned char>(input[at]))) ++at;
    const std::size_t length = at - start;
    const int letter = dictformat::letter_code(input[start]);
    if (length < 2 || length > 15 || letter < 0) continue;
    if (kept[length][letter].size() < BUCKET_CAPACITY)
      kept[length][letter].push_back(input.substr(start, length));
    else
      ++skipped[length][letter];
  }
  std::vector<std::string> expected;
  for (int length = dictformat::MIN_WORD_LENGTH; length < TABLE_LENGTHS; ++length) {
    for (int letter = 0; letter < LETTERS; ++letter) {
      std::string bucket = std::to_string(length) + static_cast<char>('A' + letter) + " skipped " +
                           std::to_string(skipped[length][letter]) + ":";
      for (const std::string& word : kept[length][letter]) bucket += " " + word;
      expected.push_back(bucket);
    }
  }
  for (const int scanners : {0, 1, 2, MOST_SCANNERS}) {
    intake_of(input, *intake_, scanners);
    EXPECT_EQ(tables_of(*intake_), expected) << scanners;
  }
}

}  // namespace

namespace {

void expect_masks(wordkiln::Block block, const std::string& context) {
  std::uint64_t separators = 0, letters = 0;
  for (int i = 0; i < 64; ++i) {
    if (is_separator(block[i])) separators |= std::uint64_t{1} << i;
    if (is_letter(block[i])) letters |= std::uint64_t{1} << i;
  }
  const wordkiln::BlockMasks portable = wordkiln::block_masks_portable(block);
  const wordkiln::BlockMasks fast = wordkiln::block_masks(block);
  ASSERT_EQ(portable.separators, separators) << context;
  ASSERT_EQ(portable.letters, letters) << context;
  ASSERT_EQ(fast.separators, separators) << context;
  ASSERT_EQ(fast.letters, letters) << context;
}

TEST(BlockMasks, FastAndPortableAgreeOnEveryByte) {
  // Each byte value in each position among letters and among non-letters,
  // then blocks of bytes next to the edges of the ranges, at random.
  unsigned char block[64];
  for (const unsigned char fill : {'x', '@'}) {
    for (int value = 0; value < 256; ++value) {
      for (int position = 0; position < 64; ++position) {
        for (unsigned char& b : block) b = fill;
        block[position] = static_cast<unsigned char>(value);
        expect_masks(block, std::to_string(value) + " at " + std::to_string(position));
      }
    }
  }
  std::uint32_t state = 99;
  const unsigned char choices[] = {' ', '\r', '\n', 'A',  'Z',  'a',  'z',  '@',  '[',  '`',
                                   '{', 0x00, 0x8A, 0xA0, 0xC1, 0xE1, 0xFA, 0xDA, 0x7F, 0xFF};
  for (int round = 0; round < 2000; ++round) {
    for (unsigned char& b : block) {
      state = state * 1664525u + 1013904223u;
      b = choices[(state >> 24) % sizeof choices];
    }
    expect_masks(block, "round " + std::to_string(round));
  }
}

}  // namespace
