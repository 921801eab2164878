// A model of the fitting, for the fit test and the fit fuzzer: a plain
// reading of the tokens and, per bucket, an ordered set of the words held.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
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

// A word as the words left out show it: control bytes but the tab, and DEL, as \xNN.
inline std::string shown(const std::string& word) {
  std::string out;
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

inline std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return word;
}

// [+-]?(D+(.D*)?|.D+)([eE][+-]?D+)?, D a digit, as a table of states: the
// whole text or nothing.
inline bool is_number(const std::string& text) {
  // States: 0 start, 1 sign, 2 digits, 3 dot after digits, 4 dot first,
  // 5 fraction, 6 e, 7 exponent sign, 8 exponent digits; 2, 3, 5, 8 end a number.
  int state = 0;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    const bool sign = c == '+' || c == '-';
    const bool dot = c == '.';
    const bool e = c == 'e' || c == 'E';
    switch (state) {
      case 0:
        state = sign ? 1 : digit ? 2 : dot ? 4 : -1;
        break;
      case 1:
        state = digit ? 2 : dot ? 4 : -1;
        break;
      case 2:
        state = digit ? 2 : dot ? 3 : e ? 6 : -1;
        break;
      case 3:
      case 5:
        state = digit ? 5 : e ? 6 : -1;
        break;
      case 4:
        state = digit ? 5 : -1;
        break;
      case 6:
        state = sign ? 7 : digit ? 8 : -1;
        break;
      case 7:
      case 8:
        state = digit ? 8 : -1;
        break;
      default:
        return false;
    }
    if (state < 0) return false;
  }
  return state == 2 || state == 3 || state == 5 || state == 8;
}

// A rank file's text (UTF-8, its byte-order mark left out) as the words it
// ranks, read line by line with a grammar of its own: each word once, upper
// case, with its best merit; false at a line that is neither a word nor a
// word and a number, or whose number is too large.
inline bool read_ranks(const std::string& text, std::map<std::string, double>& ranks) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
      if (i < text.size() || !line.empty()) lines.push_back(line);
      line.clear();
      if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n') ++i;
    } else {
      line += text[i];
    }
  }
  const auto letters = [](const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), is_letter);
  };
  const auto take = [&ranks, &letters](const std::string& word, double merit) {
    if (word.size() < 2 || word.size() > 15 || !letters(word)) return;
    const auto [at, added] = ranks.insert({upper(word), merit});
    if (!added) at->second = std::min(at->second, merit);
  };
  const auto trim = [](std::string t) {
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.erase(0, 1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
    return t;
  };
  enum { unknown, plain, scored } form = unknown;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const double place = static_cast<double>(n + 1);
    if (letters(lines[n]) && form != scored) {
      form = plain;
      take(lines[n], place);
      continue;
    }
    const std::string t = trim(lines[n]);
    if (t.empty() || t[0] == '#') continue;
    const std::size_t split = t.find_first_of(";, \t");
    if (form == unknown) form = split == std::string::npos ? plain : scored;
    if (form == plain) {
      if (split != std::string::npos) return false;
      take(t, place);
      continue;
    }
    if (split == std::string::npos) return false;
    std::string rest = trim(t.substr(split + 1));
    rest = trim(rest.substr(0, rest.find(t[split])));
    if (!is_number(rest)) return false;
    const double value = std::strtod(rest.c_str(), nullptr);
    if (std::isinf(value)) return false;
    take(t.substr(0, split), -value);
  }
  return true;
}

// The list as UTF-8 text, its byte-order mark left out. A repeat of a word
// held is a duplicate; a word offered to a full bucket takes the place of
// the worst word held when it ranks above it, and is left out otherwise; a
// repeat of a word left out is offered again.
inline constexpr std::size_t MAX_RANKS = 4;

inline Fitted fit(const std::string& list, const Ranks& ranks) {
  Fitted m;
  if (ranks.size() > MAX_RANKS) std::abort();
  // At most MAX_RANKS rank files: fixed merits keep the model quick enough to fuzz with.
  struct Word {
    std::array<double, MAX_RANKS> merits;  // per rank file; a missing word is below all, a missing file ties
    unsigned long long ordinal;
    std::string key, text;
    bool operator<(const Word& other) const {
      return std::tie(merits, ordinal) < std::tie(other.merits, other.ordinal);
    }
  };
  std::set<Word> held[dictformat::BUCKET_COUNT];
  std::set<std::string> held_keys[dictformat::BUCKET_COUNT];
  std::vector<std::pair<int, Word>> left;
  const auto separator = [](char c) { return c == ' ' || c == '\r' || c == '\n'; };
  for (std::size_t at = 0, end = 0; at < list.size(); at = end + 1) {
    end = at;
    while (end < list.size() && !separator(list[end])) ++end;
    if (end - at < 2) continue;
    const std::string t = list.substr(at, end - at);
    if (!std::all_of(t.begin(), t.end(), is_letter)) {
      if (std::any_of(t.begin(), t.end(), is_letter)) m.not_letters.push_back(shown(t));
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
    for (std::size_t r = 0; r < ranks.size(); ++r) {
      const auto found = ranks[r].find(key);
      word.merits[r] = found == ranks[r].end() ? std::numeric_limits<double>::infinity() : found->second;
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
