// Fitting a list to the game, held to a model of a few lines of sorting on
// random lists and rank files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../fuzz/fit_model.h"
#include "english.h"
#include "fitter.h"
#include "intake.h"
#include "rank_file.h"

namespace {

using namespace wordkiln;

std::FILE* open_text(const std::string& text) {
  std::FILE* file = text.empty() ? std::fopen("/dev/null", "rb")
                                 : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  EXPECT_NE(file, nullptr);
  return file;
}

using fit_model::is_letter;
using fit_model::upper;

std::string record_text(const WordStore& store, int bucket, int k) {
  const int length = dictformat::bucket_length(bucket);
  char text[dictformat::TEXT_BUFFER_SIZE];
  EXPECT_TRUE(dictformat::unpack_word(
      store.records_of(bucket) + static_cast<std::size_t>(k) * dictformat::record_size(length), length - 1,
      text));
  return static_cast<char>('A' + dictformat::bucket_letter(bucket)) + std::string(text);
}

// The lines of the words left out: a token holds no line end.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

struct DroppedLists {
  std::vector<std::string> full_bucket, not_letters, duplicate, too_long;
};

class FitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = std::make_unique<WordStore>();
    ranking_ = std::make_unique<Ranking>();
  }
  // Fits the list with the rank files (their text) into a fresh store,
  // keeping the words left out.
  LeftOut fit(const std::string& list, const std::vector<std::string>& rank_files) {
    reset_store(*store_);
    for (const std::string& text : rank_files) {
      std::FILE* file = open_text(text);
      long line = 0;
      EXPECT_EQ(ranking_->add_file(file, line), RankResult::ok) << line;
      std::fclose(file);
    }
    Fitter fitter(*store_, *ranking_, true);
    std::FILE* input = open_text(list);
    EXPECT_EQ(
        scan_tokens(input, true,
                    [&](const Token& t) { fitter.token(t.text, t.length, t.kept, t.letters, t.any_letter); }),
        IntakeResult::ok);
    fitter.finish();
    std::fclose(input);
    const Dropped& dropped = fitter.dropped();
    std::string full_bucket;
    for (const std::string& words : dropped.full_bucket) full_bucket += words;
    dropped_ = {lines_of(full_bucket), lines_of(dropped.not_letters), lines_of(dropped.duplicate),
                lines_of(dropped.too_long)};
    for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket)
      offered_[bucket] = fitter.offered(bucket);
    return fitter.left_out();
  }
  std::vector<std::string> kept(int bucket) const {
    std::vector<std::string> words;
    for (int k = 0; k < store_->kept[bucket]; ++k) words.push_back(record_text(*store_, bucket, k));
    return words;
  }
  // Everything a fitting gives against the model's.
  void expect_model(const LeftOut& out, const fit_model::Fitted& expected, const std::string& context) {
    for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
      ASSERT_EQ(kept(bucket), expected.kept[bucket]) << context << " bucket " << bucket;
      EXPECT_EQ(store_->packed[bucket], store_->kept[bucket]);
      EXPECT_EQ(offered_[bucket], expected.offered[bucket]) << context << " bucket " << bucket;
    }
    EXPECT_EQ(dropped_.full_bucket, expected.full_bucket) << context;
    EXPECT_EQ(dropped_.duplicate, expected.duplicate) << context;
    EXPECT_EQ(dropped_.not_letters, expected.not_letters) << context;
    EXPECT_EQ(dropped_.too_long, expected.too_long) << context;
    EXPECT_EQ(out.full_bucket, expected.full_bucket.size()) << context;
    EXPECT_EQ(out.duplicate, expected.duplicate.size()) << context;
    EXPECT_EQ(out.not_letters, expected.not_letters.size()) << context;
    EXPECT_EQ(out.too_long, expected.too_long.size()) << context;
  }
  DroppedLists dropped_;
  unsigned long long offered_[dictformat::BUCKET_COUNT] = {};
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
      words.erase(
          std::unique(words.begin(), words.end(),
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
    expect_model(out, fit_model::fit(list, ranks), "round " + std::to_string(round));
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
    expect_model(out, fit_model::fit(list, ranks), "set " + std::to_string(set));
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

// Each line as read_rank_file gives it: the words and their merits, the
// line at fault and why.
TEST(RankFile, LinesWordsAndNumbers) {
  using Given = std::vector<std::pair<std::string, double>>;
  struct Case {
    std::string text;
    RankResult result;
    long line;  // of the fault
    Given words;
  };
  const std::string long_comment =
      "#" + std::string(65533, '-') + "\n";  // the next line crosses the first read's end
  const Case cases[] = {
      {"cat\ndog\n", RankResult::ok, 0, {{"cat", 1}, {"dog", 2}}},
      {"cat\rdog\r\rox", RankResult::ok, 0, {{"cat", 1}, {"dog", 2}, {"ox", 4}}},
      {"cat\r\n\r\ndog\r\n", RankResult::ok, 0, {{"cat", 1}, {"dog", 3}}},
      {"cat\n\rdog\n", RankResult::ok, 0, {{"cat", 1}, {"dog", 3}}},
      {"\xEF\xBB\xBF# comment\ncat\n  emu \nx\ndon't\nabcdefghijklmnop\n",
       RankResult::ok,
       0,
       {{"cat", 2}, {"emu", 3}}},
      {long_comment + "zebra\n", RankResult::ok, 0, {{"zebra", 2}}},
      {"cat 12\ndog;3.5\nox,-2,extra fields\nyak\t1e3\nelk  +.5e1\ngnu\t 7\tnote\nemu;1.\ndon't 9\n",
       RankResult::ok,
       0,
       {{"cat", -12}, {"dog", -3.5}, {"ox", 2}, {"yak", -1000}, {"elk", -5}, {"gnu", -7}, {"emu", -1}}},
      {"cat 1e-999\n", RankResult::ok, 0, {{"cat", 0}}},
      {"cat\ntwo words\ndog\n", RankResult::bad_line, 2, {{"cat", 1}}},
      {"cat\r\n\r\ndog 3\r\n", RankResult::bad_line, 3, {{"cat", 1}}},
      {"cat\rdog\rtwo words\r", RankResult::bad_line, 3, {{"cat", 1}, {"dog", 2}}},
      {long_comment + "two words\n", RankResult::bad_line, 2, {}},
      {"#" + std::string(65534, '-') + "\r\ntwo words\n",
       RankResult::bad_line,
       2,
       {}},  // CR LF across the cut
      {"# first\ncat 12\ndog\n", RankResult::bad_line, 3, {{"cat", -12}}},
      {"cat 12\ndog twelve\n", RankResult::bad_line, 2, {{"cat", -12}}},
      {"cat;\n", RankResult::bad_line, 1, {}},
      {"cat 12abc\n", RankResult::bad_line, 1, {}},
      {"the 1,234\n", RankResult::bad_line, 1, {}},
      {"cat 0x10\n", RankResult::bad_line, 1, {}},
      {"cat inf\n", RankResult::bad_line, 1, {}},
      {"cat nan\n", RankResult::bad_line, 1, {}},
      {"cat .\n", RankResult::bad_line, 1, {}},
      {"cat 1e\n", RankResult::bad_line, 1, {}},
      {"cat 2\ndog 1e999\nemu 3\n", RankResult::out_of_range, 2, {{"cat", -2}}},
      {"cat -1e999\n", RankResult::out_of_range, 1, {}},
  };
  for (const Case& c : cases) {
    std::FILE* file = open_text(c.text);
    long line = 0;
    Given words;
    const RankResult result =
        read_rank_file(file, line, [&](const char* word, std::size_t length, double merit) {
          words.push_back({std::string(word, length), merit});
        });
    std::fclose(file);
    const std::string shown = c.text.substr(0, 60);
    EXPECT_EQ(result, c.result) << shown;
    if (c.result != RankResult::ok) {
      EXPECT_EQ(line, c.line) << shown;
    }
    EXPECT_EQ(words, c.words) << shown;
  }
}

// Words given as packed records, source by source: each once, with its
// best merit in a source, ranked source after source.
TEST(Ranking, SourcesOfPackedRecords) {
  const auto record_of = [](const std::string& word) {
    std::vector<unsigned char> record(32, 0);
    EXPECT_TRUE(dictformat::pack_word(word.c_str(), static_cast<int>(word.size()) - 1, record.data()));
    return record;
  };
  const int bucket = dictformat::bucket_index(4, dictformat::letter_code('C'));
  const auto key = [&](const std::string& word) { return key_of(bucket, record_of(word).data()); };
  Ranking ranking;
  ranking.begin_source();
  ranking.add(key("CALF"), 3);
  ranking.add(key("COLT"), 1);
  ranking.add(key("calf"), 1);  // its best merit counts
  ranking.add(key("CRAB"), 2);
  ranking.begin_source();
  ranking.add(key("CALF"), 7);
  ranking.add(key("CLAM"), 1);
  ranking.add(key("COLT"), 9);
  ranking.begin_source();  // a source with no word
  // Only the words looked up are the list's.
  EXPECT_NE(ranking.find(key("COLT")), Ranking::NONE);
  EXPECT_NE(ranking.find(key("CLAM")), Ranking::NONE);
  EXPECT_EQ(ranking.find(key("CLAW")), Ranking::NONE);
  const std::vector<std::pair<std::size_t, std::size_t>> matches = {{3, 1}, {3, 2}, {0, 0}};
  EXPECT_EQ(ranking.matches(), matches);
  // CALF and COLT tie in the first source and the second decides; CLAM,
  // only in the second, comes after every word of the first.
  const std::vector<std::string> order = {"CALF", "COLT", "CRAB", "CLAM", "CLAW"};
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = 0; j < order.size(); ++j) {
      const int expected = i < j ? -1 : i > j ? 1 : 0;
      const int got = ranking.compare(ranking.find(key(order[i])), ranking.find(key(order[j])));
      EXPECT_EQ((got > 0) - (got < 0), expected) << order[i] << " " << order[j];
    }
}

// The words a fitting leaves out, as listed: a full bucket's best first,
// each with its own text, repeats of them again, and the rest by cause.
TEST_F(FitTest, TheWordsLeftOutKnownAnswers) {
  // Five-letter words of bucket (5, Q), in increasing order, spelt qAAAb, qAAAc, ...
  const auto filler = [](int n) {
    std::string word = "q";
    for (int i = 3; i >= 0; --i, n /= 26) word.insert(1, 1, static_cast<char>('A' + n % 26));
    return word;
  };
  const auto fillers = [&](int count) {
    std::vector<std::string> words;
    for (int i = 0; i < count; ++i) words.push_back(filler(i));
    return words;
  };
  const auto joined = [](const std::vector<std::string>& words, const std::string& after) {
    std::string text;
    for (const std::string& word : words) text += word + after;
    return text;
  };
  const std::vector<std::string> f = fillers(2002);
  const std::vector<std::string> first(f.begin(), f.begin() + 2000), most(f.begin(), f.begin() + 1999);
  struct Case {
    std::string label;
    std::string list;
    std::vector<std::string> ranks;
    std::vector<std::string> kept_after;  // the bucket's words after its fillers kept, in upper case
    std::size_t fillers_kept;
    std::vector<std::string> full_bucket, duplicate, not_letters, too_long;
  };
  const Case cases[] = {
      {"no rank file: the first 2000, the rest in list order, a repeat of one left out listed again",
       joined(f, "\n") + f[2000] + " " + upper(f[5]) + " 1st ABCDEFGHIJKLMNOP\n",
       {},
       {},
       2000,
       {f[2000], f[2001], f[2000]},
       {upper(f[5])},
       {"1st"},
       {"ABCDEFGHIJKLMNOP"}},
      {"ranked: those left out best first, not in list order",
       joined(first, "\n") + "qzzza qzzzb qzzzc\n",
       {joined(first, "\n") + "qzzzc\nqzzzd\nqzzzb\nqzzza\n"},
       {},
       2000,
       {"qzzzc", "qzzzb", "qzzza"},
       {},
       {},
       {}},
      {"an evicted word listed as it was read, and again when it comes back",
       joined(first, "\n") + "QZZZZ " + upper(f[1999]) + " " + f[0] + "\n",
       {"qzzzz\n" + joined(first, "\n")},
       {"QZZZZ"},
       1999,
       {f[1999], upper(f[1999])},
       {f[0]},
       {},
       {}},
      {"scored: higher is better",
       joined(most, "\n") + "qzzzy\nqzzzx\n",
       {joined(most, ";100\n") + "qzzzy;5\nqzzzx;9\n"},
       {"QZZZX"},
       1999,
       {"qzzzy"},
       {},
       {},
       {}},
  };
  for (const Case& c : cases) {
    SetUp();
    const LeftOut out = fit(c.list, c.ranks);
    const int bucket = dictformat::bucket_index(5, dictformat::letter_code('Q'));
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < c.fillers_kept; ++i) expected.push_back(upper(f[i]));
    expected.insert(expected.end(), c.kept_after.begin(), c.kept_after.end());
    EXPECT_EQ(kept(bucket), expected) << c.label;
    EXPECT_EQ(dropped_.full_bucket, c.full_bucket) << c.label;
    EXPECT_EQ(dropped_.duplicate, c.duplicate) << c.label;
    EXPECT_EQ(dropped_.not_letters, c.not_letters) << c.label;
    EXPECT_EQ(dropped_.too_long, c.too_long) << c.label;
    EXPECT_EQ(out.full_bucket, c.full_bucket.size()) << c.label;
    EXPECT_EQ(out.duplicate, c.duplicate.size()) << c.label;
    EXPECT_EQ(offered_[bucket], 2000 + c.full_bucket.size()) << c.label;
  }
}

// Tokens left out as read, whole, wherever the reads of the list cut them.
TEST_F(FitTest, WordsLeftOutAcrossReadsStayWhole) {
  for (const std::size_t at :
       {std::size_t{65536 - 40}, std::size_t{65536 - 1}, std::size_t{65536}, std::size_t{2 * 65536 - 7}}) {
    std::string list(at, ' ');
    const std::string too_long = "Q" + std::string(100, 'w'), not_letters = std::string(70, 'x') + "1";
    list += too_long + "\n" + not_letters + " " + too_long + "\r\n";
    SetUp();
    const LeftOut out = fit(list, {});
    EXPECT_EQ(dropped_.too_long, (std::vector<std::string>{too_long, too_long})) << at;
    EXPECT_EQ(dropped_.not_letters, std::vector<std::string>{not_letters}) << at;
    EXPECT_EQ(out.too_long + out.not_letters, 3u) << at;
  }
}

// The common English words ranked first: no bucket has as many of them as
// the game holds, so every one the list has stays, in the list's order,
// however late it comes and however rare it is; the rest fall to the
// list's order.
TEST_F(FitTest, CommonEnglishWordsOfAFullBucketAllStay) {
  int bucket = 0;
  for (int b = 0; b < dictformat::BUCKET_COUNT; ++b) {
    EXPECT_LT(english_bucket_words(b), BUCKET_CAPACITY) << "bucket " << b;
    if (english_bucket_words(b) > english_bucket_words(bucket)) bucket = b;
  }
  const int length = dictformat::bucket_length(bucket);
  const char letter = static_cast<char>('A' + dictformat::bucket_letter(bucket));
  std::vector<std::string> english;
  EnglishReader reader = english_reader(bucket);
  unsigned char record[dictformat::RECORD_BUFFER_SIZE];
  int tier = 0;
  while (english_next(reader, record, tier)) english.push_back(reader.text);
  std::reverse(english.begin(), english.end());  // the rarest first
  // Words no English list has (a first letter, then ZZ), enough to fill the bucket and leave 300 out.
  std::vector<std::string> rare;
  for (int n = 0; n < BUCKET_CAPACITY - static_cast<int>(english.size()) + 300; ++n) {
    std::string word(static_cast<std::size_t>(length), 'Z');
    word[0] = letter;
    for (int k = length - 1, m = n; k >= 3; --k, m /= 26)
      word[static_cast<std::size_t>(k)] = static_cast<char>('A' + m % 26);
    rare.push_back(word);
  }
  std::string list;
  for (const std::string& word : rare) list += word + "\n";
  for (const std::string& word : english) list += word + "\n";
  add_english(*ranking_);
  const LeftOut out = fit(list, {});
  std::vector<std::string> expected(rare.begin(), rare.end() - 300);
  expected.insert(expected.end(), english.begin(), english.end());
  EXPECT_EQ(kept(bucket), expected);
  EXPECT_EQ(dropped_.full_bucket, std::vector<std::string>(rare.end() - 300, rare.end()));
  EXPECT_EQ(out.full_bucket, 300u);
  const auto matches = ranking_->matches();
  ASSERT_EQ(matches.size(), 1u);
  EXPECT_EQ(matches[0].first, static_cast<std::size_t>(english_word_count()));
  EXPECT_EQ(matches[0].second, english.size());
}

}  // namespace
