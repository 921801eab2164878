// The words of --not-in FILE, a word list or a dictionary, looked up one by one.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace wordsift {

// What a file given to --not-in holds, by its bytes.
enum class WordFile {
  dictionary,  // a whole dictionary, as dictformat::is_dictionary finds it
  list,        // no zero byte: words and other tokens between spaces and line ends
  neither,     // zero bytes, yet no whole dictionary: cut short or damaged, UTF-16, a program
};

WordFile word_file_kind(std::string_view bytes);

// Sorted, so a lookup is a binary search: no crafted file can make it slow.
class WordSet {
 public:
  // Adds the words of a file of that kind (none for neither) and gives how
  // many different ones it holds.
  std::size_t add(std::string_view bytes, WordFile kind);

  // True when word (in capitals) is one of the words added.
  bool contains(std::string_view word) const;

 private:
  // A word in capitals, the bytes after it zero.
  using Key = std::array<char, 16>;
  static Key key_of(std::string_view word);
  std::vector<Key> keys_;
};

}  // namespace wordsift
