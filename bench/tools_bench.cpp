// Times Wordkiln and Wordsift, whole processes, on the largest inputs and on
// lists as players have them, side by side with plain reference commands on
// the same files, and checks the speed and memory goals.
// Usage: dct_bench [--runs N] [--keep DIR] [--wordkiln PATH] [--once]
// --wordkiln times another build of Wordkiln in the same table; --once runs
// each command once and shows the goals without holding the run to them.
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
// /dev/null), the file it writes, removed before each run so that every run
// writes a new file as a user's would, and whether it runs in the C locale.
struct Command {
  std::vector<std::string> args;
  std::string out_path;
  std::string written;
  bool c_locale = false;
};

// The commands run in turn, one run of each after the other, so that a
// drift of the machine's speed falls on all alike: median wall and
// processor time of each over runs, after one run each that warms the caches.
std::vector<Timing> run_in_turn(const std::vector<Command>& commands, int runs) {
  std::vector<std::vector<double>> seconds(commands.size()), cpu_seconds(commands.size());
  std::vector<Timing> results(commands.size());
  for (int i = -1; i < runs; ++i) {
    for (std::size_t c = 0; c < commands.size(); ++c) {
      const Command& command = commands[c];
      if (!command.written.empty()) fs::remove(command.written);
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
    return static_cast<unsigned>(std::upper_bound(cumulative.begin(), cumulative.end(), at) - cumulative.begin());
  }
};

// (e) A stand-in for a tournament list: 267,751 distinct upper-case words,
// alphabetical, one a line, made of random letters with the lengths of a
// tournament list (words of 2 to 15 letters, most of 7 to 10), the first
// letters of an English dictionary and the letter frequencies of English
// text after them.
std::string tournament_list() {
  constexpr std::size_t WORDS = 267751;
  const Weighted lengths{127, 1347, 5638, 12972, 23033, 34342, 42150, 42933, 37306, 29870, 22176, 15367, 9609, 5684};
  const Weighted first{60, 55, 95, 60, 40, 40, 33, 38, 35, 8, 10, 33, 55, 25, 30, 85, 5, 55, 115, 55, 30, 15, 22, 1, 3, 3};
  const Weighted rest{82, 15, 28, 43, 127, 22, 20, 61, 70, 2, 8, 40, 24, 67, 75, 19, 1, 60, 63, 91, 28, 10, 24, 2, 20, 1};
  Random r;
  std::unordered_set<std::string> seen;
  std::vector<std::string> words;
  while (words.size() < WORDS) {
    std::string word(1, static_cast<char>('A' + first.pick(r)));
    const unsigned length = 2 + lengths.pick(r);
    while (word.size() < length) word += static_cast<char>('A' + rest.pick(r));
    if (seen.insert(word).second) words.push_back(word);
  }
  std::sort(words.begin(), words.end());
  std::string text;
  for (const std::string& word : words) text += word + '\n';
  return text;
}

// A rank file for (e): 400,000 words one a line, in lower case, best first
// as in a frequency list: every word of the list, and others, shuffled.
std::string rank_list(const std::string& list) {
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
  for (std::size_t i = words.size() - 1; i > 0; --i) std::swap(words[i], words[r.below(static_cast<unsigned>(i + 1))]);
  std::string text;
  for (std::string& word : words) {
    for (char& c : word) c = static_cast<char>(c - 'A' + 'a');
    text += word + '\n';
  }
  return text;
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
  Timing t = {};
};

// Times the rows of one input in turn and prints them.
void time_rows(std::vector<Row*> rows, int runs) {
  std::vector<Command> commands;
  for (const Row* row : rows) commands.push_back(row->command);
  const std::vector<Timing> timings = run_in_turn(commands, runs);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Row& row = *rows[i];
    row.t = timings[i];
    std::printf("  %-40s %8.4f s %8.4f s %9.0f MiB/s %7.1f MiB  (status %d)\n", row.what.c_str(), row.t.seconds,
                row.t.cpu_seconds, row.data_mib / row.t.seconds, row.t.peak_mib, row.t.status);
  }
}

int failures = 0;

void goal(const std::string& what, double value, double limit, const char* unit) {
  const bool met = value <= limit;
  if (!met) ++failures;
  std::printf("  %-56s %8.3f %s (goal at most %.3f)  %s\n", what.c_str(), value, unit, limit, met ? "met" : "MISSED");
}

}  // namespace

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

int main(int argc, char** argv) {
  int runs = 5;
  bool once = false;
  std::string keep, kiln = DCT_WORDKILN_PATH;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = argv[++i];
    } else if (std::strcmp(argv[i], "--wordkiln") == 0 && i + 1 < argc) {
      kiln = argv[++i];
    } else if (std::strcmp(argv[i], "--once") == 0) {
      once = true;
      runs = 0;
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
  const std::string copy = dir + "/copy.txt", tournament = dir + "/tournament.txt", ranks = dir + "/ranks.txt";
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
    const std::string rank_text = rank_list(list);
    write_file(ranks, rank_text);
    split_ranks(rank_text, dir, 1000);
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
  const int small_runs = once ? 1 : 4 * runs + 1;
  runs = std::max(runs, 1);
  std::vector<std::string> rank_files;
  for (int i = 0; i < 1000; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/ranks-%04d.txt", i);
    rank_files.push_back(dir + name);
  }

  std::printf("\nwhole processes, run in turn; median wall and processor (user + system) time; %u cores\n",
              std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))));
  std::printf("  %-40s %10s %10s %15s %11s\n", "", "wall", "processor", "throughput", "peak");
  std::printf("(a) word list of %.0f MiB of mixed tokens, %d runs\n", mib(mixed), runs);
  Row wc_a{"LC_ALL=C wc -w FILE", {{"wc", "-w", mixed}, "", "", true}, mib(mixed)};
  Row kiln_a{"Wordkiln FILE out.dct", {{kiln, mixed, out_dct}, "", out_dct}, mib(mixed)};
  time_rows({&wc_a, &kiln_a}, runs);

  std::printf("(b) 728,000 words, every bucket at 2000 (%.1f MiB), %d runs\n", mib(full), small_runs);
  Row cp_b{"cp FILE COPY", {{"cp", full, copy}, "", copy}, mib(full)};
  Row kiln_b{"Wordkiln FILE out.dct", {{kiln, full, out_dct}, "", out_dct}, mib(full)};
  Row sift_b{"Wordsift its dictionary listing.txt", {{sift, full_dct, listing}, "", listing}, full_listing_mib};
  time_rows({&cp_b, &kiln_b, &sift_b}, small_runs);

  std::printf("(c) largest dictionary, every count 65535 (%.1f MiB; listing %.1f MiB), %d runs\n", mib(largest),
              largest_listing_mib, runs);
  // The copy reads the listing that the run of Wordsift just before it wrote.
  Row sift_c{"Wordsift FILE listing.txt", {{sift, largest, listing}, "", listing}, largest_listing_mib};
  Row cat_c{"cat LISTING > OUT", {{"cat", listing}, copy, ""}, largest_listing_mib};
  time_rows({&sift_c, &cat_c}, runs);

  // Lists as players have them: a few megabytes of dictionary words, many
  // buckets overflowing, where the fixed cost of a run shows.
  std::error_code missing;
  const bool have_realistic = fs::is_regular_file(realistic, missing);
  Row kiln_d{"Wordkiln FILE out.dct", {{kiln, realistic, out_dct}, "", out_dct}, 0};
  Row cp_d{"cp FILE COPY", {{"cp", realistic, copy}, "", copy}, 0};
  if (have_realistic) {
    std::printf("(d) the letters-only lines of %s (%.1f MiB), %d runs\n", system_list.c_str(), mib(realistic),
                small_runs);
    kiln_d.data_mib = cp_d.data_mib = mib(realistic);
    time_rows({&cp_d, &kiln_d}, small_runs);
  } else {
    std::printf("(d) skipped: no %s (Debian's wamerican-huge)\n", system_list.c_str());
  }
  std::printf("(e) a stand-in for a tournament list, 267,751 words (%.1f MiB), %d runs\n", mib(tournament),
              small_runs);
  Row cp_e{"cp FILE COPY", {{"cp", tournament, copy}, "", copy}, mib(tournament)};
  Row kiln_e{"Wordkiln FILE out.dct", {{kiln, tournament, out_dct}, "", out_dct}, mib(tournament)};
  time_rows({&cp_e, &kiln_e}, small_runs);
  std::printf("(f) --rank: (e) with a rank file of 400,000 words (%.1f MiB), and the same in 1,000 files; "
              "--english on (e); %d runs\n",
              mib(ranks), small_runs);
  Row cat_f{"cat LIST RANKS > COPY", {{"cat", tournament, ranks}, copy, ""}, mib(tournament) + mib(ranks)};
  Row fit_f{"Wordkiln --rank RANKS FILE out.dct", {{kiln, "--rank", ranks, tournament, out_dct}, "", out_dct},
            mib(tournament) + mib(ranks)};
  Row many_f{"Wordkiln --rank R1 ... --rank R1000 FILE out.dct", {{kiln}, "", out_dct}, mib(tournament) + mib(ranks)};
  for (const std::string& path : rank_files) many_f.command.args.insert(many_f.command.args.end(), {"--rank", path});
  many_f.command.args.insert(many_f.command.args.end(), {tournament, out_dct});
  // The built-in ranking, read where it lies, against cat of the list alone.
  Row cat_e{"cat LIST > COPY", {{"cat", tournament}, copy, ""}, mib(tournament)};
  Row english_f{"Wordkiln --english FILE out.dct", {{kiln, "--english", tournament, out_dct}, "", out_dct},
                mib(tournament)};
  time_rows({&cat_f, &fit_f, &many_f, &cat_e, &english_f}, small_runs);
  std::printf("(g) --fit without a rank file on (a), %d runs, and (b), (d), (e), %d runs\n", runs, small_runs);
  Row fit_a{"Wordkiln --fit (a) out.dct", {{kiln, "--fit", mixed, out_dct}, "", out_dct}, mib(mixed)};
  time_rows({&fit_a}, runs);
  Row fit_b{"Wordkiln --fit (b) out.dct", {{kiln, "--fit", full, out_dct}, "", out_dct}, mib(full)};
  Row fit_d{"Wordkiln --fit (d) out.dct", {{kiln, "--fit", realistic, out_dct}, "", out_dct}, kiln_d.data_mib};
  Row fit_e{"Wordkiln --fit (e) out.dct", {{kiln, "--fit", tournament, out_dct}, "", out_dct}, mib(tournament)};
  std::vector<Row*> fit_rows = {&fit_b, &fit_e};
  if (have_realistic) fit_rows.insert(fit_rows.begin() + 1, &fit_d);
  time_rows(fit_rows, small_runs);

  std::printf("\ngoals\n");
  goal("Wordkiln (a) / wc -w (a)", kiln_a.t.seconds / wc_a.t.seconds, 0.2, "x");
  std::vector<std::pair<std::string, std::pair<const Row*, const Row*>>> lists = {{"(b)", {&kiln_b, &cp_b}},
                                                                                    {"(e)", {&kiln_e, &cp_e}}};
  if (have_realistic) lists.insert(lists.begin() + 1, {"(d)", {&kiln_d, &cp_d}});
  for (const auto& [name, rows] : lists) {
    const Timing& k = rows.first->t;
    goal("Wordkiln " + name + " / cp " + name + ", wall", k.seconds / rows.second->t.seconds, 2.5, "x");
    goal("Wordkiln " + name + ", processor / wall", k.cpu_seconds / k.seconds, 1.1, "x");
    goal("Wordkiln " + name + ", peak memory", k.peak_mib, 6, "MiB");
  }
  goal("Wordkiln (a), peak memory", kiln_a.t.peak_mib, 6, "MiB");
  goal("Wordkiln --rank (f) / cat of the list and the rank file, wall", fit_f.t.seconds / cat_f.t.seconds, 8, "x");
  goal("Wordkiln --rank with 1,000 rank files / with one, wall", many_f.t.seconds / fit_f.t.seconds, 2, "x");
  goal("Wordkiln --english (e) / cat of the list, wall", english_f.t.seconds / cat_e.t.seconds, 8, "x");
  // What --fit needs beyond the plain run grows with the game's capacity, not with the list.
  std::vector<std::pair<std::string, std::pair<const Row*, const Row*>>> fits = {
      {"(a)", {&fit_a, &kiln_a}}, {"(b)", {&fit_b, &kiln_b}}, {"(e)", {&fit_e, &kiln_e}}};
  if (have_realistic) fits.insert(fits.begin() + 2, {"(d)", {&fit_d, &kiln_d}});
  for (const auto& [name, rows] : fits) {
    goal("Wordkiln --fit " + name + ", processor / wall", rows.first->t.cpu_seconds / rows.first->t.seconds, 1.1, "x");
    goal("Wordkiln --fit " + name + ", peak memory, less the plain run's", rows.first->t.peak_mib - rows.second->t.peak_mib,
         1.6, "MiB");
  }
  goal("Wordsift (c) / cat of its listing, wall", sift_c.t.seconds / cat_c.t.seconds, 1.5, "x");
  goal("Wordsift (b), peak memory", sift_b.t.peak_mib, 4, "MiB");
  goal("Wordsift (c), peak memory", sift_c.t.peak_mib, 4, "MiB");
  // The programs' own statuses: (a), (d) and (e) overflow their buckets; --fit succeeds.
  const bool statuses = kiln_a.t.status == 1 && kiln_b.t.status == 0 && sift_b.t.status == 0 &&
                        sift_c.t.status == 0 && (!have_realistic || kiln_d.t.status == 1) && kiln_e.t.status == 1 &&
                        fit_f.t.status == 0 && many_f.t.status == 0 && english_f.t.status == 0 && fit_a.t.status == 0 && fit_b.t.status == 0 &&
                        (!have_realistic || fit_d.t.status == 0) && fit_e.t.status == 0;
  if (!statuses) ++failures;
  std::printf("  exit statuses (a) 1, (b) 0, 0, (c) 0, (d) 1, (e) 1, (f) 0, 0, 0, (g) 0: %s\n",
              statuses ? "as expected" : "UNEXPECTED");

  if (keep.empty()) fs::remove_all(dir);
  std::printf("\n%s\n", failures == 0 ? "all goals met" : "some goals missed");
  // One run is for seeing that every command still works: its figures are no measure.
  if (once) return statuses ? 0 : 1;
  return failures == 0 ? 0 : 1;
}
