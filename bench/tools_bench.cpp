// Times Wordkiln and Wordsift, whole processes, on the largest inputs and on
// lists as players have them, side by side with plain reference commands on
// the same files, and checks the speed and memory goals.
// Usage: dct_bench [--runs N] [--keep DIR] [--wordkiln PATH] [--once]
// --wordkiln times another build of Wordkiln beside this one: each row of
// Wordkiln is followed by the same command with that build, run in turn with
// it; the goals hold this build only. --once runs each command once and shows
// the goals without holding the run to them.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <unordered_set>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Timing {
  double seconds = 0;      // median wall time
  double cpu_seconds = 0;  // median processor time, user and system
  double peak_mib = 0;     // largest resident set of any run
  int status = 0;          // exit status of the last run
};

// Runs argv with standard output to out_path (or /dev/null) and returns the
// wall time and peak resident memory of that one run.
Timing run_once(const std::vector<std::string>& args, const std::string& out_path, bool c_locale) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) {
    std::perror("fork");
    std::exit(2);
  }
  if (pid == 0) {
    const int out =
        open(out_path.empty() ? "/dev/null" : out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_RDWR);
    if (out < 0 || null < 0) _exit(126);
    dup2(null, 0);
    dup2(out, 1);
    dup2(null, 2);
    if (c_locale) setenv("LC_ALL", "C", 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const auto end = std::chrono::steady_clock::now();
  Timing t;
  t.seconds = std::chrono::duration<double>(end - start).count();
  const auto seconds_of = [](const timeval& tv) { return static_cast<double>(tv.tv_sec) + tv.tv_usec / 1e6; };
  t.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
  t.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

// A command to time: its arguments, where its standard output goes (or
// /dev/null), the files it writes, removed before each run so that every run
// writes new files as a user's would, and whether it runs in the C locale.
struct Command {
  std::vector<std::string> args;
  std::string out_path;
  std::vector<std::string> written;
  bool c_locale = false;
};

// The commands run in turn, one run of each after the other, so that a
// drift of the machine's speed falls on all alike: median wall and
// processor time of each over runs, after one run each that warms the caches
// (unless warm_up is false).
std::vector<Timing> run_in_turn(const std::vector<Command>& commands, int runs, bool warm_up) {
  std::vector<std::vector<double>> seconds(commands.size()), cpu_seconds(commands.size());
  std::vector<Timing> results(commands.size());
  for (int i = warm_up ? -1 : 0; i < runs; ++i) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const Command& command = commands[c];
      for (const std::string& path : command.written) fs::remove(path);
      if (!command.out_path.empty()) fs::remove(command.out_path);
      const Timing t = run_once(command.args, command.out_path, command.c_locale);
      if (i < 0) continue;
      seconds[c].push_back(t.seconds);
      cpu_seconds[c].push_back(t.cpu_seconds);
      results[c].peak_mib = std::max(results[c].peak_mib, t.peak_mib);
      results[c].status = t.status;
    }
  }
  const auto median = [](std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  for (std::size_t c = 0; c < commands.size(); ++c) {
    results[c].seconds = median(seconds[c]);
    results[c].cpu_seconds = median(cpu_seconds[c]);
  }
  return results;
}

// A fixed pseudo-random sequence: the same inputs on every run and host.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ULL;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

void write_file(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
    std::perror(path.c_str());
    std::exit(2);
  }
}

// (a) 256 MiB of mixed tokens: words of 1 to 18 letters in mixed case, tokens
// that start with a digit or a quote, runs of separators, and long lines.
std::string mixed_list() {
  constexpr std::size_t SIZE = std::size_t{256} << 20;
  std::string text;
  text.reserve(SIZE + 512);
  Random r;
  while (text.size() < SIZE) {
    const unsigned kind = r.below(100);
    if (kind < 2) {
      const unsigned length = 100 + r.below(300);
      for (unsigned i = 0; i < length; ++i) text += static_cast<char>('a' + r.below(26));
    } else if (kind < 7) {
      text += static_cast<char>(kind < 5 ? '0' + r.below(10) : '\'');
      const unsigned length = r.below(10);
      for (unsigned i = 0; i < length; ++i) text += static_cast<char>('A' + r.below(26));
    } else {
      const unsigned length = 1 + r.below(18);
      for (unsigned i = 0; i < length; ++i) text += static_cast<char>((r.below(2) ? 'a' : 'A') + r.below(26));
    }
    const unsigned separator = r.below(10);
    text += separator < 5 ? " " : separator < 8 ? "\n" : separator < 9 ? "\r\n" : "  \r\n\n";
  }
  return text;
}

// (b) 728,000 words, every bucket at exactly 2000: distinct words where the
// bucket has room for them, repeats in the short buckets; buckets interleaved.
std::string full_list() {
  std::string text;
  Random r;
  for (int i = 0; i < 2000; ++i) {
    for (int length = 2; length <= 15; ++length) {
      for (int letter = 0; letter < 26; ++letter) {
        std::string word(static_cast<std::size_t>(length), 'A');
        word[0] = static_cast<char>('A' + letter);
        // The ordinal in base 26 after the first letter keeps the words
        // distinct (modulo the bucket's room); random letters fill the rest.
        unsigned n = static_cast<unsigned>(i);
        for (int pos = length - 1; pos >= 1; --pos) {
          if (pos >= length - 3) {
            word[static_cast<std::size_t>(pos)] = static_cast<char>('A' + n % 26);
            n /= 26;
          } else {
            word[static_cast<std::size_t>(pos)] = static_cast<char>('A' + r.below(26));
          }
        }
        text += word;
        text += '\n';
      }
    }
  }
  return text;
}

// (c) The largest dictionary Wordsift reads: every count 65535, every record
// a valid word.
std::string largest_dictionary() {
  std::string file(1792, '\0');
  for (int i = 0; i < 364; ++i)
    file[static_cast<std::size_t>(24 + 2 * i)] = file[static_cast<std::size_t>(25 + 2 * i)] = '\xFF';
  Random r;
  for (int length = 2; length <= 15; ++length) {
    const int size = (5 * length + 2) / 8;
    for (int letter = 0; letter < 26; ++letter) {
      for (int k = 0; k < 65535; ++k) {
        // Random letter codes, five bits each from the record's first bit
        // on; bit by bit, as up to 70 bits are more than one integer holds.
        unsigned char record[9] = {};
        for (int i = 0; i < length - 1; ++i) {
          const unsigned code = r.below(26);
          for (int b = 0; b < 5; ++b) {
            const int bit = 5 * i + b;
            if ((code >> (4 - b)) & 1) record[bit / 8] |= static_cast<unsigned char>(0x80 >> (bit % 8));
          }
        }
        file.append(reinterpret_cast<const char*>(record), static_cast<std::size_t>(size));
      }
    }
  }
  return file;
}

// Picks an index by weight.
struct Weighted {
  std::vector<unsigned> cumulative;
  explicit Weighted(std::initializer_list<unsigned> weights) {
    unsigned sum = 0;
    for (const unsigned w : weights) cumulative.push_back(sum += w);
  }
  unsigned pick(Random& r) const {
    const unsigned at = r.below(cumulative.back());
    return static_cast<unsigned>(std::upper_bound(cumulative.begin(), cumulative.end(), at) -
                                 cumulative.begin());
  }
};

// The shape of a tournament list's words: the lengths of a tournament list
// (2 to 15 letters, most of 7 to 10), the first letters of an English
// dictionary and the letter frequencies of English text after them.
struct WordShape {
  Weighted lengths{127,   1347,  5638,  12972, 23033, 34342, 42150,
                   42933, 37306, 29870, 22176, 15367, 9609,  5684};
  Weighted first{60, 55, 95, 60, 40, 40,  33, 38, 35, 8,  10, 33, 55,
                 25, 30, 85, 5,  55, 115, 55, 30, 15, 22, 1,  3,  3};
  Weighted rest{82, 15, 28, 43, 127, 22, 20, 61, 70, 2,  8, 40, 24,
                67, 75, 19, 1,  60,  63, 91, 28, 10, 24, 2, 20, 1};

  std::string word(Random& r) const {
    std::string word(1, static_cast<char>('A' + first.pick(r)));
    const unsigned length = 2 + lengths.pick(r);
    while (word.size() < length) word += static_cast<char>('A' + rest.pick(r));
    return word;
  }
};

std::string one_a_line(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word + '\n';
  return text;
}

// (e) A stand-in for a tournament list: 267,751 distinct upper-case words
// of that shape, alphabetical, one a line.
std::string tournament_list() {
  constexpr std::size_t WORDS = 267751;
  const WordShape shape;
  Random r;
  std::unordered_set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < WORDS) {
    std::string word = shape.word(r);
    if (seen.insert(word).second) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  return one_a_line(words);
}

// (h) A list of about 55 MB: random words of the same shape, in no order,
// repeats and all.
std::string large_list() {
  constexpr std::size_t SIZE = 55'000'000;
  const WordShape shape;
  Random r;
  r.state ^= 0x2545F4914F6CDD1DULL;
  std::string text;
  text.reserve(SIZE + 16);
  while (text.size() < SIZE) text += shape.word(r) + '\n';
  return text;
}

// (f) The words of the rank files for (e), best first as in a frequency
// list: every word of the list, and others, 400,000 in all, in lower case,
// shuffled.
std::vector<std::string> rank_words(const std::string& list) {
  std::vector<std::string> words;
  std::unordered_set<std::string> seen;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find('\n', at);
    words.push_back(list.substr(at, end - at));
    seen.insert(words.back());
    at = end + 1;
  }
  Random r;
  r.state ^= 0x5DEECE66DULL;
  while (words.size() < 400000) {
    std::string word;
    const unsigned length = 2 + r.below(14);
    for (unsigned i = 0; i < length; ++i) word += static_cast<char>('A' + r.below(26));
    if (seen.insert(word).second) words.push_back(word);
  }
  for (std::size_t i = words.size() - 1; i > 0; --i)
    std::swap(words[i], words[r.below(static_cast<unsigned>(i + 1))]);
  for (std::string& word : words)
    for (char& c : word) c = static_cast<char>(c - 'A' + 'a');
  return words;
}

// The same words as a frequency list, "word 12345", highest best: each
// word's count as Zipf's law gives it for its place in the plain file (so
// they rank alike, with ties far down, as counts have), the lines in
// another random order.
std::string scored_ranks(const std::vector<std::string>& words) {
  std::vector<std::string> lines;
  lines.reserve(words.size());
  for (std::size_t i = 0; i < words.size(); ++i)
    lines.push_back(words[i] + ' ' + std::to_string(60'000'000 / (i + 1)));
  Random r;
  r.state ^= 0x3C6EF372FE94F82BULL;
  for (std::size_t i = lines.size() - 1; i > 0; --i)
    std::swap(lines[i], lines[r.below(static_cast<unsigned>(i + 1))]);
  return one_a_line(lines);
}

// (i) Words crafted against the fitting's structures: 400,000 of one bucket
// (15 letters, starting with A), alike but for their 10th to 13th letters.
// Their last two letters are alike too, so their records share the ninth
// byte and differ only in the last bits of the first eight: a comparison of
// two of them reads both whole. In decreasing order, in upper case.
std::vector<std::string> crafted_words() {
  constexpr std::size_t WORDS = 400000;
  std::vector<std::string> words;
  for (unsigned n = 0; words.size() < WORDS; ++n) {
    std::string word(15, 'A');
    unsigned digits = n;
    for (std::size_t at = 12; at >= 9; --at) {
      word[at] = static_cast<char>('A' + digits % 26);
      digits /= 26;
    }
    words.push_back(word);
  }
  std::reverse(words.begin(), words.end());
  return words;
}

std::vector<std::string> lower_case(std::vector<std::string> words) {
  for (std::string& word : words)
    for (char& c : word) c = static_cast<char>(c - 'A' + 'a');
  return words;
}

// A plain rank file of random words, as many as words and of their length
// (so of the same size), distinct, in lower case.
std::string random_ranks(const std::vector<std::string>& words) {
  Random r;
  r.state ^= 0x6A09E667F3BCC908ULL;
  std::unordered_set<std::string> seen;
  std::vector<std::string> random;
  while (random.size() < words.size()) {
    std::string word(words[random.size()].size(), 'a');
    for (char& c : word) c = static_cast<char>('a' + r.below(26));
    if (seen.insert(word).second) random.push_back(word);
  }
  return one_a_line(random);
}

// (d) The lines of a system word list that hold letters only: a list as
// users have them. False when there is no such list.
bool letters_only_lines(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::string text, line;
  for (int c; (c = std::fgetc(in)) != EOF;) {
    if (c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    const bool letters = !line.empty() && std::all_of(line.begin(), line.end(), [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    });
    if (letters) text += line + '\n';
    line.clear();
  }
  std::fclose(in);
  write_file(to, text);
  return true;
}

double mib(const std::string& path) { return static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0); }

struct Row {
  std::string what;
  Command command;
  double data_mib;
  int expected_status = 0;
  Timing t = {};
};

// This build of Wordkiln, and the one that --wordkiln names, timed beside it.
std::string kiln, other_kiln;
bool warm_up = true;
// Every row timed, for the check of the exit statuses.
std::vector<const Row*> timed;

// Times the rows of one input in turn and prints them; each row of Wordkiln
// is followed by the same command with the other build, if there is one.
void time_rows(const std::vector<Row*>& rows, int runs) {
  std::vector<Command> commands;
  std::vector<std::size_t> others(rows.size(), 0);
  for (const Row* row : rows) commands.push_back(row->command);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (other_kiln.empty() || rows[i]->command.args[0] != kiln) continue;
    others[i] = commands.size();
    commands.push_back(rows[i]->command);
    commands.back().args[0] = other_kiln;
  }
  const std::vector<Timing> timings = run_in_turn(commands, runs, warm_up);
  const auto print = [](const std::string& what, const Timing& t, double data_mib) {
    std::printf("  %-50s %8.4f s %8.4f s %9.0f MiB/s %7.1f MiB  (status %d)", what.c_str(), t.seconds,
                t.cpu_seconds, data_mib / t.seconds, t.peak_mib, t.status);
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = *rows[i];
    row.t = timings[i];
    timed.push_back(&row);
    print(row.what, row.t, row.data_mib);
    std::printf("\n");
    if (others[i] == 0) continue;
    const Timing& other = timings[others[i]];
    print("  the other build", other, row.data_mib);
    std::printf("  this build / it, wall %.2f\n", row.t.seconds / other.seconds);
  }
}

int failures = 0;

void goal(const std::string& what, double value, double limit, const char* unit) {
  const bool met = value <= limit;
  if (!met) ++failures;
  std::printf("  %-72s %8.3f %-3s (goal at most %.3f)  %s\n", what.c_str(), value, unit, limit,
              met ? "met" : "MISSED");
}

// A figure shown beside the goals, held to none.
void figure(const std::string& what, double value, const char* unit) {
  std::printf("  %-72s %8.3f %-3s (no goal)\n", what.c_str(), value, unit);
}

// The rank file split, in order, into files ranks-0000.txt and on of as
// many lines each.
void split_ranks(const std::string& ranks, const std::string& dir, int files) {
  std::vector<std::string> paths;
  std::size_t lines = static_cast<std::size_t>(std::count(ranks.begin(), ranks.end(), '\n'));
  const std::size_t each = (lines + static_cast<std::size_t>(files) - 1) / static_cast<std::size_t>(files);
  for (std::size_t at = 0; at < ranks.size();) {
    std::size_t end = at;
    for (std::size_t n = 0; n < each && end < ranks.size(); ++n) end = ranks.find('\n', end) + 1;
    char name[32];
    std::snprintf(name, sizeof name, "/ranks-%04zu.txt", paths.size());
    paths.push_back(dir + name);
    write_file(paths.back(), ranks.substr(at, end - at));
    at = end;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  bool once = false;
  std::string keep;
  kiln = DCT_WORDKILN_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = argv[++i];
    } else if (std::strcmp(argv[i], "--wordkiln") == 0 && i + 1 < argc) {
      other_kiln = argv[++i];
    } else if (std::strcmp(argv[i], "--once") == 0) {
      once = true;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--keep DIR] [--wordkiln PATH] [--once]\n", argv[0]);
      return 2;
    }
  }
  std::string dir = keep;
  if (dir.empty()) {
    std::string pattern = (fs::temp_directory_path() / "dct-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      return 2;
    }
    dir = pattern;
  } else {
    fs::create_directories(dir);
  }
  const std::string sift = DCT_WORDSIFT_PATH;
  const std::string mixed = dir + "/mixed.txt", full = dir + "/full.txt", largest = dir + "/largest.dct";
  const std::string out_dct = dir + "/out.dct", full_dct = dir + "/full.dct", listing = dir + "/listing.txt";
  const std::string copy = dir + "/copy.txt", tournament = dir + "/tournament.txt",
                    ranks = dir + "/ranks.txt";
  const std::string scored = dir + "/scored.txt", large = dir + "/large.txt", dropped = dir + "/dropped.txt";
  const std::string crafted_list = dir + "/crafted-list.txt", crafted = dir + "/crafted.txt";
  const std::string crafted_last = dir + "/crafted-best-last.txt", random_crafted = dir + "/random-15.txt";
  const std::string system_list = REALISTIC_LIST, realistic = dir + "/realistic.txt";

  std::printf("generating inputs in %s ...\n", dir.c_str());
  std::fflush(stdout);
  // In a child of its own: a forked program starts with its parent's
  // resident pages, so the parent stays small for the memory figures.
  const pid_t maker = fork();
  if (maker == 0) {
    write_file(mixed, mixed_list());
    write_file(full, full_list());
    write_file(largest, largest_dictionary());
    const std::string list = tournament_list();
    write_file(tournament, list);
    const std::vector<std::string> words = rank_words(list);
    const std::string rank_text = one_a_line(words);
    write_file(ranks, rank_text);
    split_ranks(rank_text, dir, 1000);
    write_file(scored, scored_ranks(words));
    std::vector<std::string> against = crafted_words();
    write_file(crafted_list, list + one_a_line(against));
    against = lower_case(against);
    write_file(crafted, one_a_line(against));
    write_file(random_crafted, random_ranks(against));
    std::reverse(against.begin(), against.end());
    write_file(crafted_last, one_a_line(against));
    write_file(large, large_list());
    if (!letters_only_lines(system_list, realistic)) fs::remove(realistic);
    _exit(0);
  }
  int made = 0;
  if (maker < 0 || waitpid(maker, &made, 0) < 0 || !WIFEXITED(made) || WEXITSTATUS(made) != 0) {
    std::fprintf(stderr, "could not generate the inputs\n");
    return 2;
  }
  // Written back now, so the disk's work does not fall into the timings.
  sync();
  // Wordsift's listings, made once, for the reference copy and the sizes.
  run_once({kiln, full, full_dct}, "", false);
  run_once({sift, full_dct, listing}, "", false);
  const double full_listing_mib = mib(listing);
  run_once({sift, largest, listing}, "", false);
  const double largest_listing_mib = mib(listing);
  // Lists of a few megabytes take milliseconds: more runs for a steady median.
  // Once is once: no run to warm the caches either.
  const int small_runs = once ? 1 : 4 * runs + 1;
  if (once) {
    runs = 1;
    warm_up = false;
  }
  std::vector<std::string> rank_files;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/ranks-%04d.txt", i);
    rank_files.push_back(dir + name);
  }
  std::error_code missing;
  const bool have_realistic = fs::is_regular_file(realistic, missing);
  const auto kiln_row = [&](std::string what, std::vector<std::string> options, const std::string& list,
                            int status) {
    Row row{std::move(what), {{kiln}, "", {out_dct}}, mib(list), status};
    row.command.args.insert(row.command.args.end(), options.begin(), options.end());
    row.command.args.insert(row.command.args.end(), {list, out_dct});
    if (std::find(options.begin(), options.end(), "--dropped") != options.end())
      row.command.written.push_back(dropped);
    return row;
  };
  const auto cat_row = [&](std::string what, std::vector<std::string> files) {
    double size = 0;
    for (const std::string& file : files) size += mib(file);
    Row row{std::move(what), {{"cat"}, copy, {}}, size};
    row.command.args.insert(row.command.args.end(), files.begin(), files.end());
    return row;
  };
  const auto cp_row = [&](const std::string& list) {
    return Row{"cp FILE COPY", {{"cp", list, copy}, "", {copy}}, mib(list)};
  };

  std::printf("\nwhole processes, run in turn; median wall and processor (user + system) time; %u cores\n",
              std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))));
  std::printf("  %-50s %10s %10s %15s %11s\n", "", "wall", "processor", "throughput", "peak");
  std::printf("(a) word list of %.0f MiB of mixed tokens, %d runs\n", mib(mixed), runs);
  Row wc_a{"LC_ALL=C wc -w FILE", {{"wc", "-w", mixed}, "", {}, true}, mib(mixed)};
  Row cat_a = cat_row("cat FILE > COPY", {mixed});
  Row kiln_a = kiln_row("Wordkiln FILE out.dct", {}, mixed, 1);
  Row fit_a = kiln_row("(g) Wordkiln --fit FILE out.dct", {"--fit"}, mixed, 0);
  Row fit_dropped_a =
      kiln_row("(g) Wordkiln --fit --dropped D FILE out.dct", {"--fit", "--dropped", dropped}, mixed, 0);
  time_rows({&wc_a, &cat_a, &kiln_a, &fit_a, &fit_dropped_a}, runs);

  std::printf("(b) 728,000 words, every bucket at 2000 (%.1f MiB), %d runs\n", mib(full), small_runs);
  Row cp_b = cp_row(full);
  Row cat_b = cat_row("cat FILE > COPY", {full});
  Row kiln_b = kiln_row("Wordkiln FILE out.dct", {}, full, 0);
  Row fit_b = kiln_row("(g) Wordkiln --fit FILE out.dct", {"--fit"}, full, 0);
  Row fit_dropped_b =
      kiln_row("(g) Wordkiln --fit --dropped D FILE out.dct", {"--fit", "--dropped", dropped}, full, 0);
  Row sift_b{
      "Wordsift its dictionary listing.txt", {{sift, full_dct, listing}, "", {listing}}, full_listing_mib};
  time_rows({&cp_b, &cat_b, &kiln_b, &fit_b, &fit_dropped_b, &sift_b}, small_runs);

  std::printf("(c) largest dictionary, every count 65535 (%.1f MiB; listing %.1f MiB), %d runs\n",
              mib(largest), largest_listing_mib, runs);
  // The copy reads the listing that the run of Wordsift just before it wrote.
  Row sift_c{"Wordsift FILE listing.txt", {{sift, largest, listing}, "", {listing}}, largest_listing_mib};
  Row cat_c{"cat LISTING > OUT", {{"cat", listing}, copy, {}}, largest_listing_mib};
  time_rows({&sift_c, &cat_c}, runs);

  // Lists as players have them: a few megabytes of dictionary words, many
  // buckets overflowing, where the fixed cost of a run shows.
  std::vector<Row> realistic_rows;
  if (have_realistic) {
    std::printf("(d) the letters-only lines of %s (%.1f MiB), %d runs\n", system_list.c_str(), mib(realistic),
                small_runs);
    realistic_rows = {cp_row(realistic), cat_row("cat FILE > COPY", {realistic}),
                      kiln_row("Wordkiln FILE out.dct", {}, realistic, 1),
                      kiln_row("(g) Wordkiln --fit FILE out.dct", {"--fit"}, realistic, 0),
                      kiln_row("(g) Wordkiln --fit --dropped D FILE out.dct", {"--fit", "--dropped", dropped},
                               realistic, 0)};
    std::vector<Row*> rows;
    for (Row& row : realistic_rows) rows.push_back(&row);
    time_rows(rows, small_runs);
  } else {
    std::printf("(d) skipped: no %s (Debian's wamerican-huge)\n", system_list.c_str());
  }

  std::printf("(e) a stand-in for a tournament list, 267,751 words (%.1f MiB), %d runs\n", mib(tournament),
              small_runs);
  Row cp_e = cp_row(tournament);
  Row cat_e = cat_row("cat FILE > COPY", {tournament});
  Row kiln_e = kiln_row("Wordkiln FILE out.dct", {}, tournament, 1);
  Row fit_e = kiln_row("(g) Wordkiln --fit FILE out.dct", {"--fit"}, tournament, 0);
  Row fit_dropped_e =
      kiln_row("(g) Wordkiln --fit --dropped D FILE out.dct", {"--fit", "--dropped", dropped}, tournament, 0);
  // The built-in ranking, read where it lies, against cat of the list alone.
  Row english_e = kiln_row("Wordkiln --english FILE out.dct", {"--english"}, tournament, 0);
  time_rows({&cp_e, &cat_e, &kiln_e, &fit_e, &fit_dropped_e, &english_e}, small_runs);

  std::printf(
      "(f) --rank on (e): 400,000 words one a line (%.1f MiB), the same in 1,000 files, and with "
      "counts (%.1f MiB); %d runs\n",
      mib(ranks), mib(scored), small_runs);
  Row cat_f = cat_row("cat LIST RANKS > COPY", {tournament, ranks});
  Row rank_f = kiln_row("Wordkiln --rank RANKS FILE out.dct", {"--rank", ranks}, tournament, 0);
  rank_f.data_mib = cat_f.data_mib;
  std::vector<std::string> many;
  for (const std::string& path : rank_files) many.insert(many.end(), {"--rank", path});
  Row many_f = kiln_row("Wordkiln --rank R1 ... --rank R1000 FILE out.dct", many, tournament, 0);
  many_f.data_mib = cat_f.data_mib;
  Row cat_scored = cat_row("cat LIST COUNTS > COPY", {tournament, scored});
  Row rank_scored = kiln_row("Wordkiln --rank COUNTS FILE out.dct", {"--rank", scored}, tournament, 0);
  rank_scored.data_mib = cat_scored.data_mib;
  time_rows({&cat_f, &rank_f, &many_f, &cat_scored, &rank_scored}, small_runs);

  std::printf(
      "(i) crafted: (e) and 400,000 words of one bucket (%.1f MiB), ranked by them in decreasing and "
      "increasing order, and by random words (%.1f MiB each); %d runs\n",
      mib(crafted_list), mib(crafted), small_runs);
  Row rank_crafted = kiln_row("Wordkiln --rank CRAFTED LIST out.dct", {"--rank", crafted}, crafted_list, 0);
  Row rank_crafted_last =
      kiln_row("Wordkiln --rank CRAFTED-BEST-LAST LIST out.dct", {"--rank", crafted_last}, crafted_list, 0);
  Row rank_random =
      kiln_row("Wordkiln --rank RANDOM LIST out.dct", {"--rank", random_crafted}, crafted_list, 0);
  time_rows({&rank_crafted, &rank_crafted_last, &rank_random}, small_runs);

  std::printf("(h) %.1f MiB of random words of (e)'s shape, %d runs\n", mib(large), runs);
  Row cat_h = cat_row("cat FILE > COPY", {large});
  Row kiln_h = kiln_row("Wordkiln FILE out.dct", {}, large, 1);
  Row fit_dropped_h =
      kiln_row("Wordkiln --fit --dropped D FILE out.dct", {"--fit", "--dropped", dropped}, large, 0);
  Row english_dropped_h =
      kiln_row("Wordkiln --english --dropped D FILE out.dct", {"--english", "--dropped", dropped}, large, 0);
  time_rows({&cat_h, &kiln_h, &fit_dropped_h, &english_dropped_h}, runs);

  std::printf("\ngoals\n");
  const Row* const realistic_cp = have_realistic ? &realistic_rows[0] : nullptr;
  const Row* const realistic_cat = have_realistic ? &realistic_rows[1] : nullptr;
  const Row* const kiln_d = have_realistic ? &realistic_rows[2] : nullptr;
  const Row* const fit_d = have_realistic ? &realistic_rows[3] : nullptr;
  const Row* const fit_dropped_d = have_realistic ? &realistic_rows[4] : nullptr;
  // Each list: its name, the plain run, cp and cat of the list, --fit, --fit --dropped.
  struct List {
    const char* name;
    const Row *kiln, *cp, *cat, *fit, *fit_dropped;
  };
  std::vector<List> lists = {{"(a)", &kiln_a, nullptr, &cat_a, &fit_a, &fit_dropped_a},
                             {"(b)", &kiln_b, &cp_b, &cat_b, &fit_b, &fit_dropped_b},
                             {"(e)", &kiln_e, &cp_e, &cat_e, &fit_e, &fit_dropped_e}};
  if (have_realistic)
    lists.insert(lists.begin() + 2, {"(d)", kiln_d, realistic_cp, realistic_cat, fit_d, fit_dropped_d});
  goal("Wordkiln (a) / wc -w (a), wall", kiln_a.t.seconds / wc_a.t.seconds, 0.2, "x");
  for (const List& list : lists)
    if (list.cp)
      goal("Wordkiln " + std::string(list.name) + " / cp, wall", list.kiln->t.seconds / list.cp->t.seconds, 3,
           "x");
  for (const List& list : lists)
    if (list.cp)
      goal("Wordkiln " + std::string(list.name) + ", processor / wall",
           list.kiln->t.cpu_seconds / list.kiln->t.seconds, 1.1, "x");
  for (const List& list : lists)
    goal("Wordkiln " + std::string(list.name) + ", peak memory", list.kiln->t.peak_mib, 6, "MiB");
  for (const List& list : lists) {
    const std::string what = "Wordkiln --fit " + std::string(list.name) + " / cat, wall";
    const double ratio = list.fit->t.seconds / list.cat->t.seconds;
    if (list.kiln == &kiln_e)
      goal(what, ratio, 6, "x");
    else
      figure(what, ratio, "x");
  }
  for (const List& list : lists)
    goal("Wordkiln --fit " + std::string(list.name) + ", processor / wall",
         list.fit->t.cpu_seconds / list.fit->t.seconds, 1.1, "x");
  // What --fit needs beyond the plain run grows with the game's capacity, not with the list.
  for (const List& list : lists)
    goal("Wordkiln --fit " + std::string(list.name) + ", peak memory less the plain run's",
         list.fit->t.peak_mib - list.kiln->t.peak_mib, 1.6, "MiB");
  // The words left out are kept as bytes: at most twice the list beyond the plain run.
  const auto beyond_plain = [](const Row& run, const Row& plain) {
    return (run.t.peak_mib - plain.t.peak_mib) / plain.data_mib;
  };
  for (const List& list : lists)
    goal("Wordkiln --fit --dropped " + std::string(list.name) + ", peak beyond the plain run's / list size",
         beyond_plain(*list.fit_dropped, *list.kiln), 2, "x");
  goal("Wordkiln --fit --dropped (h), peak beyond the plain run's / list size",
       beyond_plain(fit_dropped_h, kiln_h), 2, "x");
  figure("Wordkiln --english --dropped (h), peak beyond the plain run's / list size",
         beyond_plain(english_dropped_h, kiln_h), "x");
  figure("Wordkiln --english --dropped (h) / cat, wall", english_dropped_h.t.seconds / cat_h.t.seconds, "x");
  figure("Wordkiln --fit --dropped (h) / cat, wall", fit_dropped_h.t.seconds / cat_h.t.seconds, "x");
  goal("Wordkiln --rank COUNTS (f) / cat of the list and the rank file, wall",
       rank_scored.t.seconds / cat_scored.t.seconds, 12, "x");
  goal("Wordkiln --rank RANKS (f) / cat of the list and the rank file, wall",
       rank_f.t.seconds / cat_f.t.seconds, 12, "x");
  goal("Wordkiln --rank with 1,000 rank files / with one, wall", many_f.t.seconds / rank_f.t.seconds, 2, "x");
  goal("Wordkiln --english (e) / cat of the list, wall", english_e.t.seconds / cat_e.t.seconds, 12, "x");
  goal("Wordkiln --rank CRAFTED (i) / --rank RANDOM, wall", rank_crafted.t.seconds / rank_random.t.seconds, 2,
       "x");
  goal("Wordkiln --rank CRAFTED-BEST-LAST (i) / --rank RANDOM, wall",
       rank_crafted_last.t.seconds / rank_random.t.seconds, 2, "x");
  goal("Wordsift (c) / cat of its listing, wall", sift_c.t.seconds / cat_c.t.seconds, 1.5, "x");
  goal("Wordsift (b), peak memory", sift_b.t.peak_mib, 4, "MiB");
  goal("Wordsift (c), peak memory", sift_c.t.peak_mib, 4, "MiB");
  // The programs' own statuses: a plain run whose buckets overflow ends in 1; --fit, the others, in 0.
  bool statuses = true;
  for (const Row* row : timed) {
    if (row->t.status == row->expected_status) continue;
    statuses = false;
    std::printf("  exit status of %s: %d, not %d\n", row->what.c_str(), row->t.status, row->expected_status);
  }
  if (!statuses) ++failures;
  std::printf("  exit statuses: %s\n", statuses ? "as expected" : "UNEXPECTED");

  if (keep.empty()) fs::remove_all(dir);
  std::printf("\n%s\n", failures == 0 ? "all goals met" : "some goals missed");
  // One run is for seeing that every command still works: its figures are no measure.
  if (once) return statuses ? 0 : 1;
  return failures == 0 ? 0 : 1;
}
