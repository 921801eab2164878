// The lister's listing of whole word regions against unpack_word, record by
// record; the patterns of --match and the words of --not-in.
#include "lister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictformat/dictformat.h"
#include "pattern.h"
#include "word_set.h"

namespace {

using namespace dictformat;

struct Listed {
  std::string words;
  std::string notes;  // 'H' and the length for a header, '!' for a damaged record
  wordsift::ListResult result;
  unsigned long long lines = 0;  // as list_words counts them
  unsigned long long damaged = 0;
};

// Placed: each note says where in the output it came, "@" and the bytes
// written before it.
Listed list(const std::string& file, bool in_step, const wordsift::Filter& filter = {}, bool placed = false) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  EXPECT_TRUE(input && output);
  std::fwrite(file.data(), 1, file.size(), input);
  std::rewind(input);
  Listed listed;
  const auto counts = wordsift::read_counts(input);
  EXPECT_TRUE(counts);
  struct Shown {
    std::string* notes;
    std::FILE* output;
    bool placed;
  } shown{&listed.notes, output, placed};
  const auto show = [](void* context, wordsift::Note note, int length) {
    const Shown& to = *static_cast<Shown*>(context);
    *to.notes += note == wordsift::Note::header ? 'H' + std::to_string(length) : "!";
    if (to.placed) to.notes->append("@").append(std::to_string(std::ftell(to.output)));
  };
  const wordsift::Notes notes{show, &shown, in_step};
  const wordsift::Listing listing = wordsift::list_words(input, output, *counts, notes, filter);
  listed.result = listing.result;
  listed.lines = listing.words;
  listed.damaged = listing.invalid;
  std::fflush(output);
  std::rewind(output);
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
    listed.words.append(buffer, got);
  std::fclose(output);
  std::fclose(input);
  return listed;
}

// A random dictionary: every length, buckets of 0 to 40 records, some
// records damaged at random, and random spare bits; the reserved block and
// the bytes after the records random too, so that a read past a record
// would show.
struct Region {
  std::string file;
  struct Record {
    int length;
    bool decodes;
    std::string word;  // when it decodes, as unpack_word gives it
  };
  std::vector<Record> records;  // in file order
};

Region random_region(std::uint32_t& state) {
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  Region region;
  std::string& file = region.file;
  file.assign(WORDS_OFFSET, '\0');
  for (std::size_t i = RESERVED_OFFSET; i < file.size(); ++i) file[i] = static_cast<char>(next());
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    const int size = record_size(length);
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned count = next() % 41;
      file[static_cast<std::size_t>(count_offset(length, letter))] = static_cast<char>(count);
      for (unsigned k = 0; k < count; ++k) {
        unsigned char record[MAX_RECORD_SIZE];
        for (int b = 0; b < size; ++b) record[b] = static_cast<unsigned char>(next());
        // Most records words: each code brought into 0 to 25 unless damaged.
        if (next() % 8 != 0) {
          for (int c = 0; c < length - 1; ++c) {
            unsigned code = 0;
            for (int b = 0; b < 5; ++b)
              code = (code << 1) | ((record[(5 * c + b) / 8] >> (7 - (5 * c + b) % 8)) & 1);
            if (code > 25) record[(5 * c) / 8] &= static_cast<unsigned char>(~(0x80 >> ((5 * c) % 8)));
          }
        }
        file.append(reinterpret_cast<const char*>(record), static_cast<std::size_t>(size));
        char text[TEXT_BUFFER_SIZE];
        const bool decodes = unpack_word(record, length - 1, text);
        region.records.push_back(
            {length, decodes, decodes ? static_cast<char>('A' + letter) + std::string(text) : ""});
      }
    }
  }
  for (int i = 0; i < 16; ++i) file += static_cast<char>(next());
  return region;
}

TEST(ListWords, ListsAsUnpackWordDoes) {
  std::uint32_t state = 7;
  for (int round = 0; round < 20; ++round) {
    const Region region = random_region(state);
    std::string words;
    std::string notes;
    int length = MIN_WORD_LENGTH - 1;  // the last length with its header
    for (const Region::Record& record : region.records) {
      for (; length < record.length; ++length) notes += 'H' + std::to_string(length + 1);
      if (record.decodes) {
        words += record.word + '\n';
      } else {
        notes += '!';
      }
    }
    for (; length < MAX_WORD_LENGTH; ++length) notes += 'H' + std::to_string(length + 1);
    // In step, the lines gathered are written out before each note.
    for (const bool in_step : {false, true}) {
      const Listed listed = list(region.file, in_step);
      EXPECT_EQ(listed.result, wordsift::ListResult::done) << round << in_step;
      EXPECT_EQ(listed.notes, notes) << round << in_step;
      EXPECT_EQ(listed.words, words) << round << in_step;
      EXPECT_EQ(listed.lines, static_cast<unsigned long long>(std::count(words.begin(), words.end(), '\n')))
          << round << in_step;
      EXPECT_EQ(listed.damaged, static_cast<unsigned long long>(std::count(notes.begin(), notes.end(), '!')))
          << round << in_step;
    }
  }
}

// Keeps the words whose last letter comes before N, and none of the lengths
// that three divides.
bool keep_some(const void* calls, std::string_view word) {
  ++*static_cast<int*>(const_cast<void*>(calls));
  return word.size() % 3 != 0 && word.back() < 'N';
}

// With a filter, only the words it keeps are listed, each header comes just
// before the first word kept of its length (in step: after the words before
// it, at that place in the output), and every damaged record is still noted.
TEST(ListWords, FilterKeepsItsWordsAndHeadersComeBeforeTheFirst) {
  std::uint32_t state = 11;
  for (int round = 0; round < 20; ++round) {
    const Region region = random_region(state);
    int decoded = 0;
    for (const Region::Record& record : region.records) decoded += record.decodes;
    for (const bool in_step : {false, true}) {
      std::string words;
      std::string notes;
      int headed = 0;  // the last length with its header
      int unused = 0;
      // Where a note lies in the output: known in step only.
      const auto at = [&] {
        std::string where;
        if (in_step) where.append("@").append(std::to_string(words.size()));
        return where;
      };
      for (const Region::Record& record : region.records) {
        if (!record.decodes) {
          notes.append("!").append(at());
        } else if (keep_some(&unused, record.word)) {
          if (headed != record.length) notes.append("H").append(std::to_string(record.length)).append(at());
          headed = record.length;
          words += record.word + '\n';
        }
      }
      int calls = 0;
      const Listed listed = list(region.file, in_step, {keep_some, &calls}, in_step);
      EXPECT_EQ(listed.result, wordsift::ListResult::done) << round << in_step;
      EXPECT_EQ(listed.notes, notes) << round << in_step;
      EXPECT_EQ(listed.words, words) << round << in_step;
      EXPECT_EQ(calls, decoded) << round << in_step;
      EXPECT_EQ(listed.lines, static_cast<unsigned long long>(std::count(words.begin(), words.end(), '\n')))
          << round << in_step;
      EXPECT_EQ(listed.damaged, static_cast<unsigned long long>(std::count(notes.begin(), notes.end(), '!')))
          << round << in_step;
    }
  }
}

}  // namespace

namespace {

// One pattern against one word: ? one letter, * any run (none too), going
// back to the last star as often as a word needs.
TEST(Matches, KnownAnswers) {
  struct Row {
    const char* pattern;
    const char* word;
    bool matches;
  };
  const Row rows[] = {
      {"QI", "QI", true},
      {"QI", "QIS", false},
      {"QIS", "QI", false},
      {"Q?", "QI", true},
      {"Q?", "QAT", false},
      {"??", "ZA", true},
      {"???", "ZA", false},
      {"*", "ZA", true},
      {"*ING", "ING", true},
      {"*ING", "EATING", true},
      {"*ING", "INGS", false},
      {"ING*", "INGS", true},
      {"*ING*", "RUNNINGS", true},
      {"?A*", "ZA", true},
      {"?A*", "EATING", true},
      {"?A*", "AA", true},
      {"?A*", "AB", false},
      {"*A", "BANANA", true},
      {"*A", "BANANAS", false},
      // The first run tried for a star is too short.
      {"*ANA", "BANANA", true},
      {"B*NA*S", "BANANAS", true},
      {"B*NA*S", "BANANA", false},
      {"*Z*Z*Z*", "ZYZZYVAS", true},
      {"*Z*Z*Z*Z*", "ZYZZYVAS", false},
      {"Z*ZY*S", "ZYZZYVAS", true},
      {"Z*YY*S", "ZYZZYVAS", false},
      {"*?", "QI", true},
      {"?*?*?", "QI", false},
      {"A*B", "AXXXXXXXXXXXXXB", true},
      {"A*B", "AXXXXXXXXXXXXXC", false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(wordsift::matches(row.pattern, row.word), row.matches) << row.pattern << " " << row.word;
}

// Patterns as given: case-blind, any of several, runs of stars as one, and
// refused when a character is no letter, ? or *.
TEST(Patterns, AnyOfSeveralInEitherCase) {
  struct Row {
    std::vector<const char*> patterns;
    const char* word;
    bool matches;
  };
  const Row rows[] = {
      {{"qi"}, "QI", true},
      {{"Qi"}, "QI", true},
      {{"q?"}, "QI", true},
      {{"*ing"}, "EATING", true},
      {{"**a**"}, "ZA", true},
      {{"QI", "ZA"}, "ZA", true},
      {{"QI", "ZA"}, "QI", true},
      {{"QI", "ZA"}, "XU", false},
      {{"X*", "*U"}, "XU", true},
      // More letters than the word, with and without a star.
      {{"ABCDEFGHIJKLMNOP*"}, "ABCDEFGHIJKLMNO", false},
      {{"ABCDEFGHIJKLMNO*"}, "ABCDEFGHIJKLMNO", true},
      {{"ABCDEFGHIJKLMN?"}, "ABCDEFGHIJKLMNO", true},
  };
  for (const Row& row : rows) {
    wordsift::Patterns patterns;
    for (const char* pattern : row.patterns) EXPECT_TRUE(patterns.add(pattern)) << pattern;
    EXPECT_FALSE(patterns.empty());
    EXPECT_EQ(patterns.match(row.word), row.matches) << row.patterns[0] << " " << row.word;
  }
  for (const char* refused : {"", "Q1", "QI,ZA", "[A-Z]*", "Q I", "\xC3\x89T\xC3\x89", "-"}) {
    wordsift::Patterns patterns;
    EXPECT_FALSE(patterns.add(refused)) << refused;
    EXPECT_TRUE(patterns.empty()) << refused;
  }
}

// A pattern of every length of stars and letters answers at once: the
// letters turn most words down before any matching, and a star's tries are
// bounded by the word.
TEST(Patterns, LongPatternsOfStarsAreCheap) {
  std::string pattern;
  for (int i = 0; i < 100000; ++i) pattern += "*A";
  wordsift::Patterns patterns;
  ASSERT_TRUE(patterns.add(pattern));
  EXPECT_FALSE(patterns.match("AAAAAAAAAAAAAAA"));
  EXPECT_TRUE(wordsift::matches("*A*A*A*A*A*A*A*A*A*A*A*A*A*A*B", "AAAAAAAAAAAAAAB"));
}

using namespace std::string_literals;

// The words of a word list: 2 to 15 letters between spaces and line ends,
// any case; every other token is none.
TEST(WordSet, ListTokensBetweenSpacesAndLineEnds) {
  const std::string list = "qi ZA\r\nCat\n\nDON'T A 1234 ABCDEFGHIJKLMNOP tab\tbed ZZ  abcdefghijklmno\rQI";
  ASSERT_EQ(wordsift::word_file_kind(list), wordsift::WordFile::list);
  wordsift::WordSet set;
  EXPECT_EQ(set.add(list, wordsift::WordFile::list), 5u);  // QI twice
  for (const char* word : {"QI", "ZA", "CAT", "ZZ", "ABCDEFGHIJKLMNO"})
    EXPECT_TRUE(set.contains(word)) << word;
  for (const char* word : {"DON", "A", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN", "TAB", "BED", "Q", "QIS", "Z"})
    EXPECT_FALSE(set.contains(word)) << word;
}

// A whole dictionary gives its records' words; a file with zero bytes that
// is no whole dictionary is neither kind.
TEST(WordSet, DictionaryRecordsAndFilesOfNeitherKind) {
  // ZZ, then CAT and CAB, then QUIZ: (2, Z), (3, C) twice, (4, Q).
  std::string dictionary(WORDS_OFFSET, '\0');
  dictionary[static_cast<std::size_t>(count_offset(2, 25))] = 1;
  dictionary[static_cast<std::size_t>(count_offset(3, 2))] = 2;
  dictionary[static_cast<std::size_t>(count_offset(4, 16))] = 1;
  dictionary[TOTAL_OFFSET] = 4;
  dictionary += "\xC8\x04\xC0\x00\x40\xA2\x32"s;
  ASSERT_EQ(wordsift::word_file_kind(dictionary), wordsift::WordFile::dictionary);
  wordsift::WordSet set;
  EXPECT_EQ(set.add(dictionary, wordsift::WordFile::dictionary), 4u);
  for (const char* word : {"ZZ", "CAT", "CAB", "QUIZ"}) EXPECT_TRUE(set.contains(word)) << word;
  for (const char* word : {"AA", "CA", "QUI", "ZZZ"}) EXPECT_FALSE(set.contains(word)) << word;
  // A second file adds its words to the first's.
  EXPECT_EQ(set.add("AA zz\n", wordsift::WordFile::list), 2u);
  for (const char* word : {"AA", "ZZ", "CAT", "QUIZ"}) EXPECT_TRUE(set.contains(word)) << word;

  for (const std::string& neither :
       {dictionary.substr(0, dictionary.size() - 1), dictionary + "X", "Q\0I\0\n\0"s, std::string(1, '\0')})
    EXPECT_EQ(wordsift::word_file_kind(neither), wordsift::WordFile::neither) << neither.size();
  EXPECT_EQ(wordsift::word_file_kind(""), wordsift::WordFile::list);
}

}  // namespace
