// A model of the fitting, for the fit test and the fit fuzzer: a plain
// reading of the tokens and, per bucket, an ordered set of the words held.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "dictformat/dictformat.h"

namespace fit_model {

// Per rank file: each word, in upper case, and its best merit (lower is better).
using Ranks = std::vector<std::map<std::string, double>>;

struct Fitted {
  std::vector<std::string> kept[dictformat::BUCKET_COUNT];  // upper case, in list order
  unsigned long long offered[dictformat::BUCKET_COUNT] = {};
  // The words left out, as read: by cause; full buckets' by bucket, best first.
  std::vector<std::string> full_bucket, not_letters, duplicate, too_long;
};

inline bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return word;
}

// The list as UTF-8 text, its byte-order mark left out. A repeat of a word
// held is a duplicate; a word offered to a full bucket takes the place of
// the worst word held when it ranks above it, and is left out otherwise; a
// repeat of a word left out is offered again.
inline Fitted fit(const std::string& list, const Ranks& ranks) {
  Fitted m;
  struct Word {
    std::vector<double> merits;  // per rank file; a missing word is below all
    unsigned long long ordinal;
    std::string key, text;
    bool operator<(const Word& other) const {
      return std::tie(merits, ordinal) < std::tie(other.merits, other.ordinal);
    }
  };
  std::set<Word> held[dictformat::BUCKET_COUNT];
  std::set<std::string> held_keys[dictformat::BUCKET_COUNT];
  std::vector<std::pair<int, Word>> left;
  std::string token;
  for (const char c : list + " ") {
    if (c != ' ' && c != '\r' && c != '\n') {
      token += c;
      continue;
    }
    const std::string t = token;
    token.clear();
    if (t.size() < 2) continue;
    if (!std::all_of(t.begin(), t.end(), is_letter)) {
      if (std::any_of(t.begin(), t.end(), is_letter)) m.not_letters.push_back(t);
      continue;
    }
    if (t.size() > 15) {
      m.too_long.push_back(t);
      continue;
    }
    const int bucket = dictformat::bucket_index(static_cast<int>(t.size()), dictformat::letter_code(t[0]));
    std::set<Word>& in = held[bucket];
    const std::string key = upper(t);
    if (held_keys[bucket].count(key) != 0) {
      m.duplicate.push_back(t);
      continue;
    }
    Word word{{}, m.offered[bucket]++, key, t};
    for (const auto& rank : ranks) {
      const auto found = rank.find(key);
      word.merits.push_back(found == rank.end() ? std::numeric_limits<double>::infinity() : found->second);
    }
    if (in.size() < 2000) {
      in.insert(word);
      held_keys[bucket].insert(key);
    } else if (word < *in.rbegin()) {
      left.push_back({bucket, *in.rbegin()});
      held_keys[bucket].erase(in.rbegin()->key);
      in.erase(std::prev(in.end()));
      in.insert(word);
      held_keys[bucket].insert(key);
    } else {
      left.push_back({bucket, word});
    }
  }
  std::sort(left.begin(), left.end());
  for (const auto& [bucket, word] : left) m.full_bucket.push_back(word.text);
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    std::vector<Word> words(held[bucket].begin(), held[bucket].end());
    std::sort(words.begin(), words.end(), [](const Word& x, const Word& y) { return x.ordinal < y.ordinal; });
    for (const Word& w : words) m.kept[bucket].push_back(w.key);
  }
  return m;
}

}  // namespace fit_model
