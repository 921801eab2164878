// Known answers of the record packing and the file layout.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dictformat/dictformat.h"

namespace {

using namespace dictformat;
using Bytes = std::vector<unsigned char>;

// Packs the way a caller must: the whole word goes in, but the letter count leaves out the first
// letter, while record_size takes the full length. CAT passes 2 and gives record_size(3) = 2
// bytes. A refused word comes back as an empty vector, which no accepted word can produce because
// its record has at least one byte.
Bytes pack(const std::string& word) {
  unsigned char record[RECORD_BUFFER_SIZE] = {};
  const int letters = static_cast<int>(word.size()) - 1;
  if (!pack_word(word.c_str(), letters, record)) return {};
  return Bytes(record, record + record_size(letters + 1));
}

TEST(RecordSize, MatchesTheTableForEveryLength) {
  const int expected[] = {1, 2, 2, 3, 4, 4, 5, 5, 6, 7, 7, 8, 9, 9};
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    // The table and the formula check each other. Length 5 has four codes, 20 bits, and (20 + 7) /
    // 8 gives 3 bytes.
    EXPECT_EQ(record_size(length), expected[length - MIN_WORD_LENGTH]) << "length " << length;
    // Just enough bytes for length - 1 codes of 5 bits.
    EXPECT_EQ(record_size(length), (5 * (length - 1) + 7) / 8) << "length " << length;
  }
}

TEST(Layout, OffsetsOfTheFile) {
  EXPECT_EQ(TOTAL_OFFSET, 22);
  EXPECT_EQ(COUNTS_OFFSET, 24);
  EXPECT_EQ(RESERVED_OFFSET, 752);
  EXPECT_EQ(RESERVED_SIZE, 1040);
  EXPECT_EQ(WORDS_OFFSET, 1792);
  // Buckets run by length first, then by letter, 26 to a length: (3 - 2) * 26 + 2 = 28. Each count
  // takes two bytes, so this one sits at 24 + 2 * 28 = 80.
  EXPECT_EQ(bucket_index(3, 'C' - 'A'), 28);
  EXPECT_EQ(count_offset(3, 'C' - 'A'), 80);
  EXPECT_EQ(count_offset(2, 'Z' - 'A'), 74);
  EXPECT_EQ(bucket_index(15, 25), BUCKET_COUNT - 1);
  // Bucket order and its inverse agree on every bucket.
  for (int index = 0; index < BUCKET_COUNT; ++index)
    EXPECT_EQ(bucket_index(bucket_length(index), bucket_letter(index)), index) << index;
  EXPECT_EQ(bucket_length(28), 3);
  EXPECT_EQ(bucket_letter(28), 'C' - 'A');
}

struct Known {
  const char* word;
  Bytes record;
};

// Codes are A = 0 to Z = 25, five bits each, high bit first, packed without gaps. CAT stores A and
// T, 00000 10011, which fills out with zeros to 0x04 0xC0.
TEST(PackWord, KnownRecords) {
  const Known table[] = {
      {"CAT", {0x04, 0xC0}},
      {"ZZ", {0xC8}},
      {"CAB", {0x00, 0x40}},
      {"cab", {0x00, 0x40}},
      {"QUIZ", {0xA2, 0x32}},
      {"ZYZZYVAS", {0xC6, 0x73, 0x8A, 0x82, 0x40}},
      {"ABCDEFGHIJKLMNO", {0x08, 0x86, 0x42, 0x98, 0xE8, 0x4A, 0x96, 0xC6, 0xB8}},
      {"abcdefghijklmno", {0x08, 0x86, 0x42, 0x98, 0xE8, 0x4A, 0x96, 0xC6, 0xB8}},
      {"AA", {0x00}},
      // The first letter is never stored, whatever it is.
      {"1A", {0x00}},
      {"XZZZZZZZZZZZZZZ", {0xCE, 0x73, 0x9C, 0xE7, 0x39, 0xCE, 0x73, 0x9C, 0xE4}},
  };
  for (const Known& row : table) EXPECT_EQ(pack(row.word), row.record) << row.word;
}

TEST(PackWord, RefusesEveryByteThatIsNotAnAsciiLetter) {
  for (const char* word : {"DON'T", "A1", "D0", "CAT\tDOG", "AB-", "A "})
    EXPECT_EQ(pack(word), Bytes{}) << word;
  // Every byte value stands in the second place, the only one packed here. Zero is among them, so
  // a terminator met within the letter count must be refused as well.
  for (int byte = 0; byte < 256; ++byte) {
    const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
    char word[3] = {'A', static_cast<char>(byte), '\0'};
    unsigned char record[RECORD_BUFFER_SIZE] = {};
    EXPECT_EQ(pack_word(word, 2 - 1, record), letter) << "byte " << byte;
  }
}

TEST(PackWord, StaysInsideTheRecordAndLeavesUnusedBitsZero) {
  // Z is 11001: three bits set per code, none outside the record.
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    const std::string word(static_cast<std::size_t>(length), 'Z');
    unsigned char record[RECORD_BUFFER_SIZE] = {};
    ASSERT_TRUE(pack_word(word.c_str(), length - 1, record));
    int set_bits = 0;
    for (int i = 0; i < record_size(length); ++i)
      for (int bit = 0; bit < 8; ++bit) set_bits += (record[i] >> bit) & 1;
    // Counting bits catches a code that is cut off or overlaps its neighbour at a byte edge: 15
    // letters store 14 codes, so 42 bits must be set.
    EXPECT_EQ(set_bits, 3 * (length - 1)) << "length " << length;
    for (int i = record_size(length); i < RECORD_BUFFER_SIZE; ++i) EXPECT_EQ(record[i], 0) << "byte " << i;
  }
}

TEST(PackWord, RefusesLetterCountsBeyondTheLongestWord) {
  unsigned char record[RECORD_BUFFER_SIZE] = {};
  // The word is longer than either count needs, so a refusal can only come from the count and not
  // from running into the terminator.
  const std::string word(40, 'A');
  EXPECT_FALSE(pack_word(word.c_str(), MAX_WORD_LENGTH, record));
  EXPECT_FALSE(pack_word(word.c_str(), -1, record));
}

TEST(UnpackWord, KnownTexts) {
  // Here the word field holds only the letters after the first, since a record says nothing of the
  // first one; the caller gets that from the bucket.
  const Known table[] = {
      {"AT", {0x04, 0xC0}},
      {"Z", {0xC8}},
      {"A", {0x00}},
      {"UIZ", {0xA2, 0x32}},
      {"YZZYVAS", {0xC6, 0x73, 0x8A, 0x82, 0x40}},
      {"BCDEFGHIJKLMNO", {0x08, 0x86, 0x42, 0x98, 0xE8, 0x4A, 0x96, 0xC6, 0xB8}},
      // Bits no code fills are not looked at.
      {"A", {0x07}},
      {"AT", {0x04, 0xFF}},
  };
  for (const Known& row : table) {
    const int letters = static_cast<int>(std::strlen(row.word));
    char text[TEXT_BUFFER_SIZE];
    // Filling the buffer with a visible character makes a missing terminator show up: the
    // comparison below would read on into question marks.
    std::memset(text, '?', sizeof text);
    ASSERT_TRUE(unpack_word(row.record.data(), letters, text)) << row.word;
    EXPECT_STREQ(text, row.word);
  }
}

TEST(UnpackWord, RefusesCodesAboveZ) {
  char text[TEXT_BUFFER_SIZE];
  // Five bits can hold 0 to 31 but letters end at 25, so these six values must be refused wherever
  // they stand.
  for (unsigned code = 26; code < 32; ++code) {
    // The bad code in each position of a 15-letter record, the others A.
    for (int position = 0; position < MAX_WORD_LENGTH - 1; ++position) {
      // A record of all A is all zero bits, so ORing the bad code in yields exactly that code.
      unsigned char record[RECORD_BUFFER_SIZE] = {};
      const std::string word(MAX_WORD_LENGTH, 'A');
      ASSERT_TRUE(pack_word(word.c_str(), MAX_WORD_LENGTH - 1, record));
      const int bit = 5 * position;
      // Sets the code from its high bit down, across a byte edge where needed. Code 26, 11010, at
      // position 1 covers bits 5 to 9: it adds 0x06 to the first byte and 0x80 to the second.
      for (int i = 0; i < 5; ++i) {
        if ((code >> (4 - i)) & 1)
          record[(bit + i) / 8] |= static_cast<unsigned char>(0x80 >> ((bit + i) % 8));
      }
      EXPECT_FALSE(unpack_word(record, MAX_WORD_LENGTH - 1, text)) << "code " << code << " at " << position;
    }
  }
  const unsigned char d0[] = {0xD0};
  EXPECT_FALSE(unpack_word(d0, 1, text));
}

TEST(PackAndUnpack, RoundTripToUpperCase) {
  const char* words[] = {"qi", "Zebra", "abcdefghijklmno", "QUIXOTRY", "mUzJiKs", "zyzzyvas"};
  for (const char* word : words) {
    const int letters = static_cast<int>(std::strlen(word)) - 1;
    unsigned char record[RECORD_BUFFER_SIZE] = {};
    ASSERT_TRUE(pack_word(word, letters, record));
    char text[TEXT_BUFFER_SIZE];
    ASSERT_TRUE(unpack_word(record, letters, text));
    std::string expected(word + 1);
    // The words hold only letters, so anything from 'a' up is lower case and 32 below it is its
    // capital.
    for (char& c : expected) c = static_cast<char>(c >= 'a' ? c - 32 : c);
    EXPECT_EQ(text, expected) << word;
  }
}

}  // namespace

namespace {

// A bit-by-bit decoder, to hold the fast one to.
bool reference_unpack(const unsigned char* record, int letters, std::string& text) {
  text.clear();
  for (int i = 0; i < letters; ++i) {
    unsigned code = 0;
    // Letter i owns bits 5 * i to 5 * i + 4, counted from the high end of the first byte.
    for (int bit = 5 * i; bit < 5 * i + 5; ++bit)
      code = (code << 1) | ((record[bit / 8] >> (7 - bit % 8)) & 1u);
    // The text keeps the letters decoded so far, so callers may use it only after true.
    if (code > 25) return false;
    text += static_cast<char>('A' + code);
  }
  return true;
}

TEST(UnpackWord, AgreesWithABitByBitDecoderOnRandomRecords) {
  // A fixed start value gives the same records on every run, so a failure can be repeated from the
  // letters and round it prints.
  std::uint32_t state = 2024;
  for (int letters = 1; letters < MAX_WORD_LENGTH; ++letters) {
    const int size = record_size(letters + 1);
    for (int round = 0; round < 20000; ++round) {
      unsigned char record[MAX_RECORD_SIZE];
      for (int i = 0; i < size; ++i) {
        // The unsigned arithmetic wraps by definition. The byte is taken from the top of the state
        // because the low bits of such a generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        // Mostly valid codes: bytes with the top bits clear often enough.
        record[i] = static_cast<unsigned char>((state >> 24) & ((round % 3 == 0) ? 0xFF : 0xCE));
      }
      std::string expected;
      const bool valid = reference_unpack(record, letters, expected);
      char text[TEXT_BUFFER_SIZE];
      // Both decoders must agree on refusals too; the texts are compared only when the record is
      // valid.
      ASSERT_EQ(unpack_word(record, letters, text), valid) << "letters " << letters << " round " << round;
      if (valid) {
        ASSERT_EQ(std::string(text), expected) << "letters " << letters;
      }
    }
  }
}

}  // namespace

namespace {

// The dictionary of ZZ, CAT and cab, as Wordkiln writes it.
std::vector<unsigned char> three_words() {
  std::vector<unsigned char> file(1792, 0);
  file[22] = 3;
  file[24 + 2 * dictformat::bucket_index(2, 'Z' - 'A')] = 1;
  file[24 + 2 * dictformat::bucket_index(3, 'C' - 'A')] = 2;
  // Records follow in bucket order, 25 before 28: ZZ at 1792, CAT at 1793 and cab at 1795. Within
  // a bucket they keep the order of the list.
  for (const unsigned char byte : {0xC8, 0x04, 0xC0, 0x00, 0x40}) file.push_back(byte);
  return file;
}

TEST(IsDictionary, OnlyAWholeDictionaryAsWordkilnWritesOne) {
  const auto check = [](std::vector<unsigned char> file) {
    return dictformat::is_dictionary(file.data(), file.size());
  };
  EXPECT_TRUE(check(three_words()));
  EXPECT_TRUE(check(std::vector<unsigned char>(1792, 0)));  // no words
  struct Change {
    const char* label;
    std::size_t at;
    unsigned char value;
  };
  // Each row spoils one byte of an accepted file, so each check has to catch it alone. The last
  // byte, 0x40, ends in six bits that no code fills, and 0x41 sets one of them.
  const Change changes[] = {
      {"a byte before the total", 3, 1},       {"the total", 22, 4},
      {"a reserved byte", 1000, 0x20},         {"a code above 25", 1792, 0xD0},
      {"a spare bit of a record", 1796, 0x41}, {"a count that promises more", 80, 3},
  };
  for (const Change& c : changes) {
    std::vector<unsigned char> file = three_words();
    file[c.at] = c.value;
    EXPECT_FALSE(check(file)) << c.label;
  }
  std::vector<unsigned char> longer = three_words();
  longer.push_back(0);
  EXPECT_FALSE(check(longer)) << "a byte after the records";
  std::vector<unsigned char> shorter = three_words();
  shorter.pop_back();
  EXPECT_FALSE(check(shorter)) << "cut short";
  EXPECT_FALSE(check(std::vector<unsigned char>(1791, 0))) << "shorter than the head";
  // The padding takes each text past the 1792-byte head, so it must be refused for its content and
  // not its length. The explicit 8 keeps the zero bytes, at which the string would otherwise end.
  const std::string texts[] = {std::string("ZZ\nCAT\ncab\n") + std::string(1800, ' '),
                               std::string("\xFF\xFE"
                                           "C\0A\0T\0",
                                           8) +
                                   std::string(1800, '\0'),
                               "MZ" + std::string(40146, '\0')};
  for (const std::string& text : texts)
    EXPECT_FALSE(dictformat::is_dictionary(reinterpret_cast<const unsigned char*>(text.data()), text.size()));
}

}  // namespace
