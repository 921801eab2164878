// Words read from a dictionary's records or a list's tokens, kept as sorted keys.
#include "word_set.h"

#include <algorithm>
#include <utility>

#include "dictformat/dictformat.h"

namespace wordsift {

using namespace dictformat;

// The dictionary test comes first, since a whole dictionary may hold zero bytes too and would
// otherwise pass for neither. Empty input that is no dictionary counts as a list and adds no
// words.
WordFile word_file_kind(std::string_view bytes) {
  if (is_dictionary(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()))
    return WordFile::dictionary;
  return bytes.find('\0') == std::string_view::npos ? WordFile::list : WordFile::neither;
}

// Needs letters only, few enough for the key's 16 bytes; neither is checked here. The zero bytes
// left over sort AB before ABA.
WordSet::Key WordSet::key_of(std::string_view word) {
  Key key{};
  for (std::size_t i = 0; i < word.size(); ++i) key[i] = static_cast<char>('A' + letter_code(word[i]));
  return key;
}

std::size_t WordSet::add(std::string_view bytes, WordFile kind) {
  std::vector<Key> added;
  if (kind == WordFile::dictionary) {
    // Its records follow the counts exactly.
    std::size_t records = 0;
    // Each count is two bytes, low byte first: 0x2C 0x01 is 300.
    for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket)
      records += static_cast<unsigned char>(bytes[COUNTS_OFFSET + 2 * bucket]) |
                 (static_cast<unsigned char>(bytes[COUNTS_OFFSET + 2 * bucket + 1]) << 8);
    added.reserve(records);
    const auto* record = reinterpret_cast<const unsigned char*>(bytes.data()) + WORDS_OFFSET;
    for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
      const int length = bucket_length(bucket);
      const auto* count = reinterpret_cast<const unsigned char*>(bytes.data()) + COUNTS_OFFSET + 2 * bucket;
      // record runs on from one bucket into the next, so the buckets must be walked in their
      // stored order.
      for (unsigned k = count[0] | (count[1] << 8); k > 0; --k, record += record_size(length)) {
        char word[TEXT_BUFFER_SIZE + 1];
        // The first letter comes from the bucket, so only length - 1 letters are unpacked behind
        // it.
        word[0] = static_cast<char>('A' + bucket_letter(bucket));
        // A whole dictionary's records all decode.
        unpack_word(record, length - 1, word + 1);
        added.push_back(key_of({word, static_cast<std::size_t>(length)}));
      }
    }
  } else if (kind == WordFile::list) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      // Without the min, a last token with no separator after it would give npos, and end + 1
      // would wrap to 0 and start the list again.
      const std::size_t end = std::min(bytes.find_first_of(" \r\n", at), bytes.size());
      const std::string_view token = bytes.substr(at, end - at);
      at = end + 1;
      if (token.size() < MIN_WORD_LENGTH || token.size() > MAX_WORD_LENGTH ||
          !std::all_of(token.begin(), token.end(), [](char c) { return letter_code(c) >= 0; }))
        continue;
      added.push_back(key_of(token));
    }
  }
  std::sort(added.begin(), added.end());
  added.erase(std::unique(added.begin(), added.end()), added.end());
  // Counted before the merge, so words an earlier file already added count too: CD, EF added to
  // AB, CD gives 2, though the set grows by one.
  const std::size_t words = added.size();
  if (keys_.empty()) {
    keys_ = std::move(added);
    return words;
  }
  const std::size_t before = keys_.size();
  keys_.insert(keys_.end(), added.begin(), added.end());
  // Both parts are sorted already, so merging is enough; unique then drops the words they share.
  std::inplace_merge(keys_.begin(), keys_.begin() + static_cast<std::ptrdiff_t>(before), keys_.end());
  keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
  return words;
}

bool WordSet::contains(std::string_view word) const {
  return std::binary_search(keys_.begin(), keys_.end(), key_of(word));
}

}  // namespace wordsift
