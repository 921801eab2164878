// The lister's decodings, the widest the processor has and the portable one, against unpack_word.
#include "lister.h"

#include <gtest/gtest.h>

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
};

Listed list(const std::string& file, wordsift::Decoder decoder) {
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
  const wordsift::Notes notes{show, &listed.notes, false};
  listed.result = wordsift::list_words(input, output, *counts, notes, decoder).result;
  std::fflush(output);
  std::rewind(output);
  char buffer[65536];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, output)) > 0;)
    listed.words.append(buffer, got);
  std::fclose(output);
  std::fclose(input);
  return listed;
}

// Every length, buckets of 0 to 40 records (every remainder of a round of
// four), some records damaged at random, and random spare bits; the reserved
// block and any bytes after the records random too, as the wide reads
// reach past a record.
TEST(Decoders, BothListAsUnpackWordDoes) {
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
    for (const wordsift::Decoder decoder : {wordsift::Decoder::widest, wordsift::Decoder::portable}) {
      const Listed listed = list(file, decoder);
      EXPECT_EQ(listed.result, wordsift::ListResult::done) << round;
      EXPECT_EQ(listed.notes, notes) << round;
      EXPECT_EQ(listed.words, words) << round
                                     << (decoder == wordsift::Decoder::widest ? " widest" : " portable");
    }
  }
}

}  // namespace
