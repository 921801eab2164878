// Builders for test dictionaries and word lists, written from the layout alone.
#include "dictionaries.h"

namespace fixtures {

std::string headers(int last) {
  std::string text;
  for (int length = 2; length <= last; ++length)
    text += "== Words of length " + std::to_string(length) + " ==\n";
  return text;
}

// Lengths start at 2, with 26 letters to each: (3, 'C') gives 26 + 2 = 28, and (15, 'Z') gives
// 363, the last. Only capitals from A to Z give a valid index.
int bucket(int length, char letter) { return (length - 2) * 26 + (letter - 'A'); }

std::string dictionary(const std::vector<std::pair<int, std::uint16_t>>& counts, const std::string& words,
                       std::uint16_t total) {
  std::string file(1792, '\0');
  for (const auto& [index, count] : counts) {
    // Counts are two bytes each, low byte first, from offset 24: bucket 28 lies at 80 and 81. An
    // index given twice keeps its last count.
    file[24 + 2 * index] = static_cast<char>(count & 0xFF);
    file[25 + 2 * index] = static_cast<char>(count >> 8);
  }
  file[22] = static_cast<char>(total & 0xFF);
  file[23] = static_cast<char>(total >> 8);
  return file + words;
}

std::string dictionary(const std::vector<std::pair<int, std::uint16_t>>& counts, const std::string& words) {
  std::uint16_t total = 0;
  // The sum wraps at 65536, and an index given twice is added twice.
  for (const auto& entry : counts) total = static_cast<std::uint16_t>(total + entry.second);
  return dictionary(counts, words, total);
}

std::string generated_word_list(unsigned seed, int words_per_bucket) {
  // A small linear congruential generator: the same list on every host.
  std::uint32_t state = seed;
  auto next = [&state] {
    // Unsigned 32-bit arithmetic wraps alike everywhere; the shift drops the low bits, which
    // repeat soonest. Another draw, or draws in another order, would change every later word.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::string list;
  for (int i = 0; i < words_per_bucket; ++i) {
    for (int length = 2; length <= 15; ++length) {
      for (int letter = 0; letter < 26; ++letter) {
        std::string word(static_cast<std::size_t>(length), 'A');
        word[0] = static_cast<char>((next() % 2 ? 'A' : 'a') + letter);
        for (std::size_t pos = 1; pos < word.size(); ++pos) {
          const char base = next() % 3 == 0 ? 'a' : 'A';
          word[pos] = static_cast<char>(base + next() % 26);
        }
        list += word;
        const unsigned separator = next() % 10;
        // Of ten values, 0 and 1 give CR LF, 2 to 5 a space, 6 to 9 LF.
        list += separator < 2 ? "\r\n" : separator < 6 ? " " : "\n";
      }
    }
  }
  return list;
}

std::string not_beside(const std::string& game, const std::string& name) {
  return "Warning: there is no file " + name + " beside " + game +
         ": the game looks for its dictionary in its own folder, so put " + name +
         " there before you play.\n";
}

}  // namespace fixtures
