// Nanoseconds per word of pack_word and unpack_word.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dictformat/dictformat.h"

namespace {

using namespace dictformat;

// Builds repeatable pseudo-random words, packs them into fixed-stride records, and times one word
// per loop iteration. Packing works from the strings; both unpacking benchmarks read the same
// prepared records, so their figures compare directly. All setup happens before the timed loops.
constexpr int WORDS = 4096;

std::vector<std::string> words_of(int length) {
  std::vector<std::string> words;
  // The seed depends only on the length, so every benchmark of one length sees the same words.
  std::uint32_t state = 7u + static_cast<std::uint32_t>(length);
  for (int i = 0; i < WORDS; ++i) {
    std::string word;
    for (int j = 0; j < length; ++j) {
      state = state * 1664525u + 1013904223u;
      // Bit 30 picks the case and bits 8 and up the letter, as the lowest bits of such a generator
      // repeat after short periods.
      word += static_cast<char>(((state >> 30) & 1 ? 'a' : 'A') + (state >> 8) % 26);
    }
    words.push_back(word);
  }
  return words;
}

std::vector<unsigned char> records_of(int length) {
  // The extra PADDED_BYTES let a read of that many bytes from the last record's start stay inside
  // the vector.
  std::vector<unsigned char> records(static_cast<std::size_t>(WORDS) * MAX_RECORD_SIZE + PADDED_BYTES);
  const std::vector<std::string> words = words_of(length);
  for (int i = 0; i < WORDS; ++i) {
    unsigned char record[RECORD_BUFFER_SIZE] = {};
    pack_word(words[static_cast<std::size_t>(i)].c_str(), length - 1, record);
    // Each record starts at a multiple of MAX_RECORD_SIZE whatever its length; the unused bytes of
    // its slot stay zero.
    for (int b = 0; b < record_size(length); ++b)
      records[static_cast<std::size_t>(i * MAX_RECORD_SIZE + b)] = record[b];
  }
  return records;
}

void BM_pack_word(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const std::vector<std::string> words = words_of(length);
  std::size_t i = 0;
  for (auto _ : state) {
    // Cleared inside the loop, so the clearing is part of the measured time.
    unsigned char record[RECORD_BUFFER_SIZE] = {};
    benchmark::DoNotOptimize(pack_word(words[i].c_str(), length - 1, record));
    benchmark::DoNotOptimize(record);
    i = (i + 1) % WORDS;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_unpack_word(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const std::vector<unsigned char> records = records_of(length);
  std::size_t i = 0;
  char text[TEXT_BUFFER_SIZE];
  for (auto _ : state) {
    benchmark::DoNotOptimize(unpack_word(records.data() + i * MAX_RECORD_SIZE, length - 1, text));
    benchmark::DoNotOptimize(text);
    i = (i + 1) % WORDS;
  }
  state.SetItemsProcessed(state.iterations());
}

// The form Wordsift uses: the length fixed at compile time, buffers padded.
template <int LENGTH>
void BM_unpack_word_padded(benchmark::State& state) {
  const std::vector<unsigned char> records = records_of(LENGTH);
  std::size_t i = 0;
  char text[PADDED_BYTES + 1];
  for (auto _ : state) {
    benchmark::DoNotOptimize(unpack_word_padded<LENGTH - 1>(records.data() + i * MAX_RECORD_SIZE, text));
    benchmark::DoNotOptimize(text);
    i = (i + 1) % WORDS;
  }
  state.SetItemsProcessed(state.iterations());
}

// The same four lengths as the padded instantiations below, so the rows pair up.
BENCHMARK(BM_pack_word)->Arg(2)->Arg(5)->Arg(8)->Arg(15);
BENCHMARK(BM_unpack_word)->Arg(2)->Arg(5)->Arg(8)->Arg(15);
BENCHMARK(BM_unpack_word_padded<2>);
BENCHMARK(BM_unpack_word_padded<5>);
BENCHMARK(BM_unpack_word_padded<8>);
BENCHMARK(BM_unpack_word_padded<15>);

}  // namespace
