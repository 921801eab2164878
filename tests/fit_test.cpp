// Fitting a list to the game, held to a model of a few lines of sorting on
// random lists and rank files.
#include "fitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace wordkiln;

std::FILE* open_text(const std::string& text) {
  std::FILE* file = text.empty() ? std::fopen("/dev/null", "rb")
                                 : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(file, nullptr);
  return file;
}

std::string upper(std::string word) {
  for (char& c : word) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  return word;
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The model: every letters-only word of 2 to 15 letters once, by its first
// spelling; in each bucket the first 2000 by the rank files in order (a
// missing word below every word of a file), then by the list's order; kept
// in the list's order. Records as pack_word gives them.
struct Model {
  std::vector<std::string> kept[dictformat::BUCKET_COUNT];
  unsigned long long not_letters = 0, too_long = 0, dropped = 0;
};

Model model(const std::string& list, const std::vector<std::map<std::string, double>>& ranks) {
  Model m;
  std::vector<std::string> tokens;
  std::string token;
  for (const char c : list + " ") {
    if (c == ' ' || c == '\r' || c == '\n') {
      if (!token.empty()) tokens.push_back(token);
      token.clear();
    } else {
      token += c;
    }
  }
  std::set<std::string> seen;
  std::vector<std::pair<std::string, std::size_t>> words[dictformat::BUCKET_COUNT];
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t.size() < 2) continue;
    const bool letters = std::all_of(t.begin(), t.end(), is_letter);
    if (!letters) {
      m.not_letters += std::any_of(t.begin(), t.end(), is_letter);
      continue;
    }
    if (t.size() > 15) {
      ++m.too_long;
      continue;
    }
    if (!seen.insert(upper(t)).second) {
      ++m.dropped;
      continue;
    }
    words[dictformat::bucket_index(static_cast<int>(t.size()), dictformat::letter_code(t[0]))].push_back(
        {t, i});
  }
  const auto worse_value = [](const std::map<std::string, double>& rank, const std::string& word) {
    const auto found = rank.find(upper(word));
    return found == rank.end() ? INFINITY : found->second;
  };
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    auto& candidates = words[bucket];
    std::stable_sort(candidates.begin(), candidates.end(), [&](const auto& a, const auto& b) {
      for (const auto& rank : ranks) {
        const double x = worse_value(rank, a.first), y = worse_value(rank, b.first);
        if (x != y) return x < y;
      }
      return false;
    });
    if (candidates.size() > BUCKET_CAPACITY) {
      m.dropped += candidates.size() - BUCKET_CAPACITY;
      candidates.resize(BUCKET_CAPACITY);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [word, ordinal] : candidates) m.kept[bucket].push_back(upper(word));
  }
  return m;
}

std::string record_text(const WordStore& store, int bucket, int k) {
  const int length = dictformat::bucket_length(bucket);
  char text[dictformat::TEXT_BUFFER_SIZE];
  EXPECT_TRUE(dictformat::unpack_word(
      store.records_of(bucket) + static_cast<std::size_t>(k) * dictformat::record_size(length), length - 1,
      text));
  return static_cast<char>('A' + dictformat::bucket_letter(bucket)) + std::string(text);
}

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<WordStore>();
    ranking_ = std::make_unique<Ranking>();
  }
  // Fits the list with the rank files (their text) into a fresh store.
  LeftOut fit(const std::string& list, const std::vector<std::string>& rank_files) {
    reset_store(*store_);
    for (const std::string& text : rank_files) {
      std::FILE* file = open_text(text);
      long line = 0;
      EXPECT_EQ(ranking_->add_file(file, line), RankResult::ok) << line;
      std::fclose(file);
    }
    Fitter fitter(*store_, *ranking_);
    std::FILE* input = open_text(list);
    EXPECT_EQ(collect_to_fit(input, fitter), IntakeResult::ok);
    std::fclose(input);
    return fitter.left_out();
  }
  std::unique_ptr<WordStore> store_;
  std::unique_ptr<Ranking> ranking_;
};

TEST_F(FitTest, RandomListsAndRankFilesAsTheModelFitsThem) {
  std::uint32_t state = 11;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  // Five-letter words of few letters, so that buckets overflow and words
  // come again in other spellings; and tokens of every other kind.
  const auto random_word = [&](bool any_case) {
    std::string word(5, 'A');
    word[0] = static_cast<char>('A' + next(2));
    for (std::size_t i = 1; i < 5; ++i) word[i] = static_cast<char>('A' + next(10));
    if (any_case)
      for (char& c : word)
        if (next(2)) c = static_cast<char>(c + 32);
    return word;
  };
  // Three-letter words of four buckets that never fill, in the lists and
  // the rank files alike: their matches are counted apart from the others'.
  const auto short_word = [&] {
    std::string word = {static_cast<char>('C' + next(4)), static_cast<char>('A' + next(5)),
                        static_cast<char>('a' + next(5))};
    return next(2) ? upper(word) : word;
  };
  for (int round = 0; round < 12; ++round) {
    std::vector<std::string> words;
    const int tokens = 2000 + static_cast<int>(next(12000));
    for (int i = 0; i < tokens; ++i) {
      const std::uint32_t kind = next(40);
      if (kind == 0) {
        words.push_back("don't");
      } else if (kind == 1) {
        // Long enough to run over one or two blocks of 64 bytes.
        words.push_back(std::string(16 + next(150), 'Q'));
      } else if (kind == 2 && next(2)) {
        words.push_back(std::string(40 + next(100), 'z') + "'s");
      } else if (kind == 2) {
        words.push_back("1990");
      } else if (kind == 3) {
        words.push_back("ox");
      } else if (kind == 4) {
        words.push_back(short_word());
      } else {
        words.push_back(random_word(true));
      }
    }
    // Later rounds: a list in alphabetical order, as tournament and system
    // lists are, with its repeats next to each other, then with none.
    const auto before = [](const std::string& x, const std::string& y) { return upper(x) < upper(y); };
    if (round >= 6) std::stable_sort(words.begin(), words.end(), before);
    if (round >= 9)
      words.erase(std::unique(words.begin(), words.end(),
                              [](const std::string& x, const std::string& y) { return upper(x) == upper(y); }),
                  words.end());
    std::string list;
    for (const std::string& word : words) list += word + (next(5) == 0 ? "\r\n" : next(2) ? "\n" : " ");
    // No rank file, one or two, plain or scored with many ties.
    const int files = round % 3;
    std::vector<std::string> texts;
    std::vector<std::map<std::string, double>> ranks;
    for (int f = 0; f < files; ++f) {
      const bool scored = (round + f) % 2 == 1;
      std::string text = "# a rank file\n\n";
      std::map<std::string, double> rank;
      double order = 0;
      for (int i = 0; i < 3000; ++i) {
        const std::string word = i % 5 == 0 ? short_word() : random_word(true);
        const double score = static_cast<double>(next(20));
        text += scored ? word + (i % 2 ? "," : "\t") + std::to_string(static_cast<int>(score)) + "\n"
                       : word + "\n";
        const double value = scored ? -score : order++;
        auto [at, added] = rank.insert({upper(word), value});
        if (!added) at->second = std::min(at->second, value);
      }
      texts.push_back(text);
      ranks.push_back(rank);
    }
    SetUp();
    const LeftOut out = fit(list, texts);
    const Model expected = model(list, ranks);
    for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
      std::vector<std::string> kept;
      for (int k = 0; k < store_->kept[bucket]; ++k) kept.push_back(record_text(*store_, bucket, k));
      ASSERT_EQ(kept, expected.kept[bucket]) << "round " << round << " bucket " << bucket;
      EXPECT_EQ(store_->packed[bucket], store_->kept[bucket]);
    }
    EXPECT_EQ(out.not_letters, expected.not_letters) << round;
    EXPECT_EQ(out.too_long, expected.too_long) << round;
    EXPECT_EQ(out.full_bucket + out.duplicate, expected.dropped) << round;
    // Each file's words, and those of them in the list.
    std::set<std::string> in_list;
    for (const std::string& word : words)
      if (word.size() >= 2 && word.size() <= 15 && std::all_of(word.begin(), word.end(), is_letter))
        in_list.insert(upper(word));
    const auto matches = ranking_->matches();
    ASSERT_EQ(matches.size(), ranks.size());
    for (std::size_t f = 0; f < ranks.size(); ++f) {
      std::size_t matched = 0;
      for (const auto& [word, value] : ranks[f]) matched += in_list.count(word);
      EXPECT_EQ(matches[f], std::make_pair(ranks[f].size(), matched)) << "round " << round << " file " << f;
    }
  }
}

// A bucket with more rank entries than a 16-bit index holds, words read
// twice in the rank files, and words no rank file has that ranked words
// push out and that then come again.
TEST_F(FitTest, ABucketOfManyRankEntriesAndWordsPushedOut) {
  std::uint32_t state = 7;
  const auto next = [&state](std::uint32_t n) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % n;
  };
  const auto word_of = [](std::uint32_t n) {  // a five-letter word of bucket (5, A)
    std::string word = "A";
    for (int i = 0; i < 4; ++i, n /= 26) word += static_cast<char>('a' + n % 26);
    return word;
  };
  // Plain: 70,000 words, some twice (the first counts); scored: fewer,
  // with ties, some twice (the best counts).
  std::string plain, scored;
  std::map<std::string, double> plain_rank, scored_rank;
  double order = 0;
  const auto add_plain = [&](const std::string& word) {
    plain += word + "\n";
    plain_rank.insert({upper(word), order++});
  };
  for (std::uint32_t i = 0; i < 70000; ++i) {
    add_plain(word_of(i * 7919u % 456976u));
    if (i % 9 == 0) add_plain(word_of(next(70000) * 7919u % 456976u));
  }
  for (std::uint32_t i = 0; i < 8000; ++i) {
    const std::string word = word_of(next(140000) * 7919u % 456976u);
    const double score = static_cast<double>(next(50));
    scored += word + " " + std::to_string(static_cast<int>(score)) + "\n";
    auto [at, added] = scored_rank.insert({upper(word), -score});
    if (!added) at->second = std::min(at->second, -score);
  }
  // The list: first words that no rank file has, enough to fill the
  // bucket, then ranked ones that push them out, and the first ones again.
  std::string list;
  for (std::uint32_t i = 0; i < 2500; ++i) list += word_of(456975u - i) + " ";
  for (std::uint32_t i = 0; i < 6000; ++i) list += word_of(next(140000) * 7919u % 456976u) + "\n";
  for (std::uint32_t i = 0; i < 2500; ++i) list += word_of(456975u - i) + " ";
  std::set<std::string> in_list;
  for (std::size_t at = 0; at < list.size(); at += 6) in_list.insert(upper(list.substr(at, 5)));
  const std::vector<std::vector<std::string>> file_sets = {{plain}, {scored, plain}, {plain, scored}};
  for (std::size_t set = 0; set < file_sets.size(); ++set) {
    std::vector<std::map<std::string, double>> ranks;
    for (const std::string& text : file_sets[set]) ranks.push_back(text == plain ? plain_rank : scored_rank);
    SetUp();
    const LeftOut out = fit(list, file_sets[set]);
    const Model expected = model(list, ranks);
    const int bucket = dictformat::bucket_index(5, 0);
    std::vector<std::string> kept;
    for (int k = 0; k < store_->kept[bucket]; ++k) kept.push_back(record_text(*store_, bucket, k));
    ASSERT_EQ(kept, expected.kept[bucket]) << "set " << set;
    EXPECT_EQ(out.full_bucket + out.duplicate, expected.dropped) << set;
    const auto matches = ranking_->matches();
    ASSERT_EQ(matches.size(), ranks.size());
    for (std::size_t f = 0; f < ranks.size(); ++f) {
      std::size_t matched = 0;
      for (const auto& [word, value] : ranks[f]) matched += in_list.count(word);
      EXPECT_EQ(matches[f], std::make_pair(ranks[f].size(), matched)) << set << " " << f;
    }
  }
}

TEST_F(FitTest, RankFileLinesThatFitNeitherForm) {
  struct Case {
    std::string text;
    long line;  // 0: no fault
  };
  const Case cases[] = {
      {"cat\ndog\n", 0},
      {"\xEF\xBB\xBF# comment\r\n\r\ncat\r\ndog\r\n", 0},
      {"cat 12\ndog;3.5\nox,-2,extra fields\nyak\t1e3\n", 0},
      {"cat\ntwo words\n", 2},
      {"# first\ncat 12\ndog\n", 3},
      {"cat 12\ndog twelve\n", 2},
      {"cat;\n", 1},
  };
  for (const Case& c : cases) {
    Ranking ranking;
    std::FILE* file = open_text(c.text);
    long line = 0;
    EXPECT_EQ(ranking.add_file(file, line), c.line == 0 ? RankResult::ok : RankResult::bad_line) << c.text;
    if (c.line != 0) {
      EXPECT_EQ(line, c.line) << c.text;
    }
    std::fclose(file);
  }
}

}  // namespace
