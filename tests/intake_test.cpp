// Which tokens of a word list land in which bucket, in what order, as which
// records; and how the writer's records reach a stream that fails.
#include "intake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "writer.h"

namespace {

using namespace wordkiln;
using dictformat::bucket_index;
using dictformat::bucket_length;
using dictformat::bucket_letter;

bool is_separator(unsigned char c) { return c == ' ' || c == '\r' || c == '\n'; }
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One word a bucket kept: packed (shown as its record unpacked), the one
// that could not be packed (shown as read), or one counted after it.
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

const std::string UNPACKABLE = "unpackable ";
const std::string COUNTED = "(counted)";

// The store's buckets in bucket order, after checking that the CountTable
// agrees with them and that every record decodes.
std::vector<Kept> contents(const WordStore& store) {
  std::vector<Kept> kept;
  const dictformat::CountTable table = count_table_of(store);
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const int length = bucket_length(bucket);
    const char letter = static_cast<char>('A' + bucket_letter(bucket));
    EXPECT_EQ(table.counts[length - dictformat::MIN_WORD_LENGTH][bucket_letter(bucket)], store.kept[bucket]);
    EXPECT_LE(store.packed[bucket], store.kept[bucket]);
    const std::size_t size = static_cast<std::size_t>(dictformat::record_size(length));
    for (int k = 0; k < store.kept[bucket]; ++k) {
      if (k < store.packed[bucket]) {
        char text[dictformat::TEXT_BUFFER_SIZE];
        EXPECT_TRUE(dictformat::unpack_word(store.records_of(bucket) + static_cast<std::size_t>(k) * size,
                                            length - 1, text));
        kept.push_back({length, letter, letter + std::string(text)});
      } else if (k == store.packed[bucket]) {
        kept.push_back(
            {length, letter,
             UNPACKABLE + std::string(store.unpackable[bucket], static_cast<std::size_t>(length))});
      } else {
        kept.push_back({length, letter, COUNTED});
      }
    }
  }
  return kept;
}

std::FILE* open_bytes(const std::string& bytes) {
  std::FILE* input = bytes.empty() ? std::fopen("/dev/null", "rb")
                                   : fmemopen(const_cast<char*>(bytes.data()), bytes.size(), "rb");
  EXPECT_NE(input, nullptr);
  return input;
}

void collect(const std::string& bytes, WordStore& store) {
  reset_store(store);
  std::FILE* input = open_bytes(bytes);
  Skipped skipped;
  ListReader reader(input);
  EXPECT_EQ(collect_words(reader, store, skipped), IntakeResult::ok);
  std::fclose(input);
}

class IntakeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { store_ = std::make_unique<WordStore>(); }
  static void TearDownTestSuite() { store_.reset(); }
  std::vector<Kept> intake_of(const std::string& bytes) {
    collect(bytes, *store_);
    return contents(*store_);
  }
  static std::unique_ptr<WordStore> store_;
};
std::unique_ptr<WordStore> IntakeTest::store_;

struct Case {
  const char* name;
  std::string input;
  std::vector<Kept> kept;
};

TEST_F(IntakeTest, TokensAndTheirBuckets) {
  const std::string letters130(130, 'Q');
  const Case cases[] = {
      {"separators", "cat Dog\r\nEEL\n", {{3, 'C', "CAT"}, {3, 'D', "DOG"}, {3, 'E', "EEL"}}},
      {"too short and too long", "A ABCDEFGHIJKLMNOP ABCDEFGHIJKLMNO\n", {{15, 'A', "ABCDEFGHIJKLMNO"}}},
      {"first byte not a letter", "1ABC 'TIS -X \xC9TE _AB @B [B `B {B\n", {}},
      {"every letter of either case",
       "aZ Az mN Nm zz AA",
       {{2, 'A', "AZ"}, {2, 'A', "AZ"}, {2, 'A', "AA"}, {2, 'M', "MN"}, {2, 'N', "NM"}, {2, 'Z', "ZZ"}}},
      {"later bytes make a word unpackable",
       "DON'T CAT1 CAF\xC9 COW\n",
       {{4, 'C', UNPACKABLE + "CAT1"}, {4, 'C', COUNTED}, {5, 'D', UNPACKABLE + "DON'T"}, {3, 'C', "COW"}}},
      {"duplicates kept in input order",
       "CAT cow CAT\n",
       {{3, 'C', "CAT"}, {3, 'C', "COW"}, {3, 'C', "CAT"}}},
      {"tab belongs to the token", "CAT\tDOG\n", {{7, 'C', UNPACKABLE + "CAT\tDOG"}}},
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
      {"no final line end", "ox", {{2, 'O', "OX"}}},
      {"CR-only line ends", "ox\ryak\r", {{2, 'O', "OX"}, {3, 'Y', "YAK"}}},
      {"only separators", "  \r\n\n\r  ", {}},
      {"empty", "", {}},
      {"NUL is part of a token", std::string("C\0T D", 5), {{3, 'C', UNPACKABLE + std::string("C\0T", 3)}}},
  };
  for (const Case& c : cases) {
    std::vector<Kept> expected = c.kept;
    // In bucket order, and within a bucket in input order.
    std::stable_sort(expected.begin(), expected.end(), [](const Kept& a, const Kept& b) {
      return bucket_index(a.length, a.letter - 'A') < bucket_index(b.length, b.letter - 'A');
    });
    EXPECT_EQ(intake_of(c.input), expected) << c.name;
  }
}

TEST_F(IntakeTest, AFullBucketCountsWhatItHasNoRoomFor) {
  std::string input;
  for (int i = 0; i < BUCKET_CAPACITY + 7; ++i) input += i % 2 ? "QQ " : "qi ";
  input += "QI";
  const std::vector<Kept> kept = intake_of(input);
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(BUCKET_CAPACITY));
  EXPECT_EQ(store_->skipped[bucket_index(2, 'Q' - 'A')], 8u);
  EXPECT_EQ(kept.front().word, "QI");
  EXPECT_EQ(kept.back().word, "QQ");
}

TEST_F(IntakeTest, AnUnpackableWordStopsItsBucketsRecordsButNotItsCount) {
  // The second list goes into the store the first one filled: it packs as
  // into a fresh one.
  EXPECT_EQ(intake_of("ZIP ZA-1 ZOO Z\x7FQ zed ZIT\n"), (std::vector<Kept>{{3, 'Z', "ZIP"},
                                                                           {3, 'Z', "ZOO"},
                                                                           {3, 'Z', UNPACKABLE + "Z\x7FQ"},
                                                                           {3, 'Z', COUNTED},
                                                                           {3, 'Z', COUNTED},
                                                                           {4, 'Z', UNPACKABLE + "ZA-1"}}));
  EXPECT_EQ(intake_of("ZIP ZOO ZAP zed ZIT AZAN-AZAN\n"),
            (std::vector<Kept>{{3, 'Z', "ZIP"},
                               {3, 'Z', "ZOO"},
                               {3, 'Z', "ZAP"},
                               {3, 'Z', "ZED"},
                               {3, 'Z', "ZIT"},
                               {9, 'A', UNPACKABLE + "AZAN-AZAN"}}));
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
      // One that cannot be packed keeps its text across the boundary.
      {std::string(READ_CHUNK - 3, ' ') + "JUM-BO", {{6, 'J', UNPACKABLE + "JUM-BO"}}},
      // A token longer than two chunks is one token, too long.
      {"ox " + std::string(2 * READ_CHUNK + 3, 'Q') + " yak", {{2, 'O', "OX"}, {3, 'Y', "YAK"}}},
      // The byte-order mark is skipped before the first chunk is split.
      {"\xEF\xBB\xBF" + std::string(READ_CHUNK - 5, ' ') + "GNU", {{3, 'G', "GNU"}}},
  };
  for (const Chunked& c : cases) EXPECT_EQ(intake_of(c.input), c.kept) << c.input.size();
}

std::string utf8_of(const std::vector<char32_t>& text) {
  std::string bytes;
  for (const char32_t c : text) {
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if (c < 0x800) {
      bytes += static_cast<char>(0xC0 | (c >> 6));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      bytes += static_cast<char>(0xE0 | (c >> 12));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      bytes += static_cast<char>(0xF0 | (c >> 18));
      bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      bytes += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return bytes;
}

// With its byte-order mark; code units below 0x10000 stand for themselves,
// so a lone surrogate can be written too.
std::string utf16_of(const std::vector<char32_t>& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  const auto unit = [&](unsigned u) {
    const char high = static_cast<char>(u >> 8), low = static_cast<char>(u & 0xFF);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  };
  for (const char32_t c : text) {
    if (c < 0x10000) {
      unit(c);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

TEST_F(IntakeTest, AUtf16ListReadsAsTheSameTextInUtf8) {
  // Words of ASCII letters, words with accented letters, other scripts and
  // characters beyond the first 65536 among them, over many reads.
  const std::vector<char32_t> extras = {0xE9, 0xFC, 0x3B1, 0x4E2D, 0x1F600, 0x10348, 0xFEFF, 0x2028};
  std::vector<char32_t> text;
  std::uint32_t state = 3;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  while (text.size() < 3 * READ_CHUNK) {
    const std::uint32_t length = 1 + next(9);
    for (std::uint32_t i = 0; i < length; ++i)
      text.push_back(next(12) == 0 ? extras[next(static_cast<std::uint32_t>(extras.size()))]
                                   : static_cast<char32_t>((next(2) ? 'a' : 'A') + next(26)));
    text.push_back(next(3) == 0 ? U'\r' : next(2) ? U'\n' : U' ');
  }
  collect(utf8_of(text), *store_);
  const std::vector<Kept> expected = contents(*store_);
  ASSERT_GT(expected.size(), 10000u);
  for (const bool big_endian : {false, true}) {
    EXPECT_EQ(intake_of(utf16_of(text, big_endian)), expected) << big_endian;
    // Cut in the middle of a code unit and of a surrogate pair: what is
    // left of them reads as U+FFFD.
    std::string cut = utf16_of({U'o', U'x', U' ', U'y', U'a', U'k', 0x1F600}, big_endian);
    EXPECT_EQ(intake_of(cut.substr(0, cut.size() - 2)), intake_of("ox yak\xEF\xBF\xBD")) << big_endian;
    EXPECT_EQ(intake_of(cut.substr(0, cut.size() - 3)), intake_of("ox yak\xEF\xBF\xBD")) << big_endian;
    EXPECT_EQ(intake_of(cut.substr(0, cut.size() - 1)), intake_of("ox yak\xEF\xBF\xBD\xEF\xBF\xBD"));
    EXPECT_EQ(intake_of(utf16_of({0xD800, U'Q', U'I', U' ', 0xDC00, U'O', U'X'}, big_endian)),
              intake_of("\xEF\xBF\xBDQI \xEF\xBF\xBDOX"));
  }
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
  reset_store(*store_);
  FailingSource source{3 * READ_CHUNK + READ_CHUNK / 2};
  cookie_io_functions_t functions{};
  functions.read = read_until_failure;
  std::FILE* input = fopencookie(&source, "rb", functions);
  ASSERT_NE(input, nullptr);
  errno = 0;
  Skipped skipped;
  ListReader reader(input);
  EXPECT_EQ(collect_words(reader, *store_, skipped), IntakeResult::read_error);
  EXPECT_EQ(errno, EIO);
  std::fclose(input);
}

// A plain reading byte by byte, with packing done bit by bit: what every
// bucket holds, as the writer would write it, and what it skipped.
struct Model {
  std::vector<unsigned char> records[dictformat::BUCKET_COUNT];
  std::string unpackable[dictformat::BUCKET_COUNT];
  int kept[dictformat::BUCKET_COUNT] = {};
  unsigned long long skipped[dictformat::BUCKET_COUNT] = {};
};

void model_word(Model& m, const std::string& word) {
  const int bucket = bucket_index(static_cast<int>(word.size()), dictformat::letter_code(word[0]));
  if (m.kept[bucket] == BUCKET_CAPACITY) {
    ++m.skipped[bucket];
    return;
  }
  ++m.kept[bucket];
  if (!m.unpackable[bucket].empty()) return;
  std::vector<unsigned char> record(
      static_cast<std::size_t>(dictformat::record_size(static_cast<int>(word.size()))));
  for (std::size_t i = 1; i < word.size(); ++i) {
    const int code = dictformat::letter_code(word[i]);
    if (code < 0) {
      m.unpackable[bucket] = word;
      return;
    }
    for (int bit = 0; bit < 5; ++bit) {
      const std::size_t at = 5 * (i - 1) + static_cast<std::size_t>(bit);
      if ((code >> (4 - bit)) & 1) record[at / 8] |= static_cast<unsigned char>(0x80 >> (at % 8));
    }
  }
  m.records[bucket].insert(m.records[bucket].end(), record.begin(), record.end());
}

void model_list(Model& m, const std::string& input) {
  for (std::size_t at = 0; at < input.size();) {
    if (is_separator(static_cast<unsigned char>(input[at]))) {
      ++at;
      continue;
    }
    const std::size_t start = at;
    while (at < input.size() && !is_separator(static_cast<unsigned char>(input[at]))) ++at;
    const std::size_t length = at - start;
    if (length >= 2 && length <= 15 && dictformat::letter_code(input[start]) >= 0)
      model_word(m, input.substr(start, length));
  }
}

TEST_F(IntakeTest, ALongListReadsAsByteByByte) {
  // Many chunks, tokens of every kind across their edges, words that cannot
  // be packed, and buckets that fill up on the way.
  std::string input;
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  while (input.size() < 30 * READ_CHUNK) {
    const std::uint32_t length = next(6) == 0 ? 1 + next(40) : 2 + next(5);
    input += static_cast<char>(next(8) == 0 ? '0' + next(10) : 'A' + next(26));
    for (std::uint32_t i = 1; i < length; ++i)
      input += static_cast<char>(next(4000) == 0 ? '\'' : 'a' + next(3));
    const char* separators[] = {" ", "\n", "\r\n", "  \n"};
    input += separators[next(4)];
  }
  const auto model = std::make_unique<Model>();
  model_list(*model, input);
  collect(input, *store_);
  int unpackable = 0;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    EXPECT_EQ(store_->kept[bucket], model->kept[bucket]) << bucket;
    EXPECT_EQ(store_->skipped[bucket], model->skipped[bucket]) << bucket;
    const std::size_t size = static_cast<std::size_t>(dictformat::record_size(bucket_length(bucket)));
    const std::vector<unsigned char> records(store_->records_of(bucket),
                                             store_->records_of(bucket) + store_->packed[bucket] * size);
    EXPECT_EQ(records, model->records[bucket]) << bucket;
    EXPECT_EQ(store_->has_unpackable(bucket), !model->unpackable[bucket].empty()) << bucket;
    if (store_->has_unpackable(bucket)) {
      ++unpackable;
      EXPECT_EQ(std::string(store_->unpackable[bucket], static_cast<std::size_t>(bucket_length(bucket))),
                model->unpackable[bucket]);
    }
  }
  EXPECT_GT(unpackable, 0);
}

// The writer's records reach a stream that takes only so many bytes. Its
// results and the bytes that arrive must be those of writing the records
// in pieces of a buffer each, one write a piece.
struct Sink {
  std::string bytes;
  std::size_t limit;
};

ssize_t write_until_full(void* cookie, const char* buffer, std::size_t size) {
  auto* sink = static_cast<Sink*>(cookie);
  const std::size_t room = sink->limit - std::min(sink->limit, sink->bytes.size());
  if (room == 0 && size > 0) {
    errno = EFBIG;
    return -1;
  }
  const std::size_t taken = std::min(room, size);
  sink->bytes.append(buffer, taken);
  return static_cast<ssize_t>(taken);
}

// Records are gathered into pieces of 64 KiB, each written at once; a record
// starts in a piece while 32 bytes are left after it.
WordsWritten write_in_pieces(std::FILE* output, const WordStore& store) {
  if (std::fseek(output, dictformat::WORDS_OFFSET, SEEK_SET) != 0) return {WordsResult::seek_failed, 0};
  constexpr std::size_t PIECE = 1 << 16;
  std::vector<unsigned char> piece;
  const auto put_piece = [&] {
    const bool whole = std::fwrite(piece.data(), 1, piece.size(), output) == piece.size();
    piece.clear();
    return whole;
  };
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const std::size_t size = static_cast<std::size_t>(dictformat::record_size(bucket_length(bucket)));
    for (int k = 0; k < store.kept[bucket]; ++k) {
      if (piece.size() > PIECE - 32 && !put_piece()) return {WordsResult::short_write, 0};
      if (k == store.packed[bucket])
        return {put_piece() ? WordsResult::unpackable : WordsResult::unpackable_after_short_write, bucket};
      const unsigned char* record = store.records_of(bucket) + static_cast<std::size_t>(k) * size;
      piece.insert(piece.end(), record, record + size);
    }
  }
  return {put_piece() ? WordsResult::ok : WordsResult::short_write, 0};
}

// The sink holds the word region: it starts at WORDS_OFFSET.
int seek_to_words(void*, off64_t* offset, int whence) {
  return whence == SEEK_SET && *offset == dictformat::WORDS_OFFSET ? 0 : -1;
}

std::FILE* open_sink(Sink& sink) {
  cookie_io_functions_t functions{};
  functions.write = write_until_full;
  functions.seek = seek_to_words;
  std::FILE* output = fopencookie(&sink, "wb", functions);
  EXPECT_NE(output, nullptr);
  return output;
}

TEST_F(IntakeTest, RecordsReachAFailingStreamAsWholePiecesWould) {
  // About a dozen pieces of records, an unpackable word inside the fifth:
  // limits before it, around it and after it.
  std::string list;
  for (int i = 0; i < 1200; ++i)
    for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; bucket += 3) {
      list += static_cast<char>('A' + bucket_letter(bucket));
      list.append(static_cast<std::size_t>(bucket_length(bucket) - 1), static_cast<char>('a' + i % 26));
      list += '\n';
    }
  const std::string bad = list + "WORD-WORD\n";
  for (const std::string* input : {static_cast<const std::string*>(&list), &bad}) {
    collect(*input, *store_);
    for (const std::size_t limit :
         {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{65505},
          std::size_t{65536}, std::size_t{3 * 65536 + 777}, std::size_t{262100}, std::size_t{262150},
          std::size_t{266000}, std::size_t{1} << 30}) {
      Sink sink{"", limit}, expected_sink{"", limit};
      std::FILE* output = open_sink(sink);
      std::FILE* expected_output = open_sink(expected_sink);
      const WordsWritten written = write_words(output, *store_);
      const WordsWritten expected = write_in_pieces(expected_output, *store_);
      ASSERT_NE(expected.result, WordsResult::seek_failed);
      EXPECT_EQ(written.result, expected.result) << limit << " " << input->size();
      EXPECT_EQ(written.bucket, expected.bucket) << limit;
      std::fclose(output);
      std::fclose(expected_output);
      EXPECT_EQ(sink.bytes.size(), expected_sink.bytes.size()) << limit;
      EXPECT_TRUE(sink.bytes == expected_sink.bytes) << limit;
    }
  }
}

}  // namespace

namespace {

std::vector<Token> tokens_of(const std::string& bytes) {
  std::vector<Token> tokens;
  std::vector<std::string> texts;
  std::FILE* input = open_bytes(bytes);
  EXPECT_EQ(scan_tokens(input, true,
                        [&](const Token& token) {
                          texts.emplace_back(token.text, token.length);
                          tokens.push_back(token);
                        }),
            IntakeResult::ok);
  std::fclose(input);
  // The texts live here from now on.
  static std::vector<std::string> kept;
  kept = std::move(texts);
  for (std::size_t i = 0; i < tokens.size(); ++i) tokens[i].text = kept[i].data();
  return tokens;
}

TEST(ScanTokens, EveryByteIsASeparatorALetterOrNeither) {
  for (int value = 0; value < 256; ++value) {
    const auto byte = static_cast<char>(value);
    const std::vector<Token> tokens = tokens_of(std::string("xy") + byte + "z " + byte + byte);
    const std::string context = "byte " + std::to_string(value);
    if (is_separator(static_cast<unsigned char>(value))) {
      ASSERT_EQ(tokens.size(), 2u) << context;
      EXPECT_EQ(std::string(tokens[0].text, tokens[0].length), "xy") << context;
      EXPECT_TRUE(tokens[0].letters && tokens[1].letters) << context;
      continue;
    }
    ASSERT_EQ(tokens.size(), 2u) << context;
    EXPECT_EQ(std::string(tokens[0].text, tokens[0].length), std::string("xy") + byte + "z") << context;
    EXPECT_EQ(tokens[0].letters, is_letter(static_cast<unsigned char>(value))) << context;
    EXPECT_TRUE(tokens[0].any_letter) << context;
    EXPECT_EQ(tokens[1].letters, is_letter(static_cast<unsigned char>(value))) << context;
    EXPECT_EQ(tokens[1].any_letter, is_letter(static_cast<unsigned char>(value))) << context;
  }
}

TEST(ScanTokens, ATokenCutByAReadIsOneWithWhatItHolds) {
  // A token of letters, then one with a digit, each across the end of the first read.
  std::string list(READ_CHUNK - 3, ' ');
  list += "abcdef 12xy" + std::string(READ_CHUNK, 'q') + "1 ";
  const std::vector<Token> tokens = tokens_of(list);
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(std::string(tokens[0].text, tokens[0].length), "abcdef");
  EXPECT_TRUE(tokens[0].letters);
  EXPECT_EQ(tokens[1].length, READ_CHUNK + 5);
  EXPECT_FALSE(tokens[1].letters);
  EXPECT_TRUE(tokens[1].any_letter);
}

}  // namespace
