// The lister's listing of whole word regions against unpack_word, record by record.
#include "lister.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dictformat/dictformat.h"

namespace {

using namespace dictformat;

struct Listed {
  std::string words;
  std::string notes;  // 'H' and the length for a header, '!' for a damaged record
  wordsift::ListResult result;
  unsigned long long lines = 0;  // as list_words counts them
  unsigned long long damaged = 0;
};

Listed list(const std::string& file, bool in_step) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  EXPECT_TRUE(input && output);
  std::fwrite(file.data(), 1, file.size(), input);
  std::rewind(input);
  Listed listed;
  const auto counts = wordsift::read_counts(input);
  EXPECT_TRUE(counts);
  const auto show = [](void* context, wordsift::Note note, int length) {
    *static_cast<std::string*>(context) +=
        note == wordsift::Note::header ? 'H' + std::to_string(length) : "!";
  };
  const wordsift::Notes notes{show, &listed.notes, in_step};
  const wordsift::Listing listing = wordsift::list_words(input, output, *counts, notes);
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

// Every length, buckets of 0 to 40 records, some records damaged at random,
// and random spare bits; the reserved block and the bytes after the
// records random too, so that a read past a record would show.
TEST(ListWords, ListsAsUnpackWordDoes) {
  std::uint32_t state = 7;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  for (int round = 0; round < 20; ++round) {
    std::string file(WORDS_OFFSET, '\0');
    for (std::size_t i = RESERVED_OFFSET; i < file.size(); ++i) file[i] = static_cast<char>(next());
    std::string words;
    std::string notes;
    for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
      notes += 'H' + std::to_string(length);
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
          if (unpack_word(record, length - 1, text)) {
            words += static_cast<char>('A' + letter);
            words += text;
            words += '\n';
          } else {
            notes += '!';
          }
        }
      }
    }
    for (int i = 0; i < 16; ++i) file += static_cast<char>(next());
    // In step, the lines gathered are written out before each note.
    for (const bool in_step : {false, true}) {
      const Listed listed = list(file, in_step);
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

}  // namespace
