// Hand-built dictionary files and word lists for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixtures {

// A dictionary file: the 1792-byte head with the given counts (bucket index,
// count) and total, followed by the given word region bytes.
std::string dictionary(const std::vector<std::pair<int, std::uint16_t>>& counts, const std::string& words,
                       std::uint16_t total);

// The same, with the total that the counts add up to.
std::string dictionary(const std::vector<std::pair<int, std::uint16_t>>& counts, const std::string& words);

// Bucket index of (length, first letter as 'A'..'Z').
int bucket(int length, char letter);

// The header lines Wordsift writes for the lengths from 2 up to and including last.
std::string headers(int last = 15);

// A file made before a run, or expected after it.
struct File {
  std::string name;
  std::string bytes;
};

// A word list of random words in mixed case and mixed separators, the same
// on every host: words_per_bucket words in each of the 364 buckets.
std::string generated_word_list(unsigned seed, int words_per_bucket);

// wordhook's warning after a patch whose dictionary is not beside the game.
std::string not_beside(const std::string& game, const std::string& name);

}  // namespace fixtures
