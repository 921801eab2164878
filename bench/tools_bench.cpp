// Times Wordkiln and Wordsift on the largest inputs and on a realistic list,
// side by side with plain reference commands on the same files, and checks
// the speed and memory goals.
// Usage: dct_bench [--runs N] [--keep DIR]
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
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Timing {
  double seconds = 0;   // median wall time
  double peak_mib = 0;  // largest resident set of any run
  int status = 0;       // exit status of the last run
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
  t.peak_mib = static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports KiB
  t.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

// The median of several runs; any output file is removed before each, so
// every run writes a new file as a user's would.
Timing run(const std::vector<std::string>& args, int runs, const std::string& out_path = "",
           const std::string& written = "", bool c_locale = false) {
  std::vector<double> seconds;
  Timing result;
  run_once(args, out_path, c_locale);  // warms the caches; not counted
  for (int i = 0; i < runs; ++i) {
    if (!written.empty()) fs::remove(written);
    if (!out_path.empty()) fs::remove(out_path);
    const Timing t = run_once(args, out_path, c_locale);
    seconds.push_back(t.seconds);
    result.peak_mib = std::max(result.peak_mib, t.peak_mib);
    result.status = t.status;
  }
  std::sort(seconds.begin(), seconds.end());
  result.seconds = seconds[seconds.size() / 2];
  return result;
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
  Timing t;
  double data_mib;
};

void print_row(const Row& row) {
  std::printf("  %-44s %8.3f s %9.0f MiB/s %8.1f MiB  (status %d)\n", row.what.c_str(), row.t.seconds,
              row.data_mib / row.t.seconds, row.t.peak_mib, row.t.status);
}

int failures = 0;

void goal(const char* what, double value, double limit, const char* unit) {
  const bool met = value <= limit;
  if (!met) ++failures;
  std::printf("  %-64s %7.3f %s (goal at most %.3f)  %s\n", what, value, unit, limit, met ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  std::string keep;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) {
      keep = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--keep DIR]\n", argv[0]);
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
  const std::string kiln = DCT_WORDKILN_PATH;
  const std::string sift = DCT_WORDSIFT_PATH;
  const std::string mixed = dir + "/mixed.txt", full = dir + "/full.txt", largest = dir + "/largest.dct";
  const std::string out_dct = dir + "/out.dct", full_dct = dir + "/full.dct", listing = dir + "/listing.txt";
  const std::string copy = dir + "/copy.txt";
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

  std::printf("\n%d runs each, median wall time; %u cores\n\n", runs,
              std::max(1u, static_cast<unsigned>(sysconf(_SC_NPROCESSORS_ONLN))));
  std::printf("(a) word list of %.0f MiB of mixed tokens\n", mib(mixed));
  const Row dd_a{"dd if=FILE of=/dev/null bs=1M", run({"dd", "if=" + mixed, "of=/dev/null", "bs=1M"}, runs),
                 mib(mixed)};
  const Row wc_a{"LC_ALL=C wc -w FILE", run({"wc", "-w", mixed}, runs, "", "", true), mib(mixed)};
  const Row kiln_a{"Wordkiln FILE out.dct", run({kiln, mixed, out_dct}, runs, "", out_dct), mib(mixed)};
  for (const Row& row : {dd_a, wc_a, kiln_a}) print_row(row);

  std::printf("(b) 728,000 words, every bucket at 2000 (%.1f MiB)\n", mib(full));
  const Row kiln_b{"Wordkiln FILE out.dct", run({kiln, full, out_dct}, runs, "", out_dct), mib(full)};
  const Row sift_b{"Wordsift its dictionary listing.txt", run({sift, full_dct, listing}, runs, "", listing),
                   full_listing_mib};
  for (const Row& row : {kiln_b, sift_b}) print_row(row);

  std::printf("(c) largest dictionary, every count 65535 (%.1f MiB; listing %.1f MiB)\n", mib(largest),
              largest_listing_mib);
  const Row sift_c{"Wordsift FILE listing.txt", run({sift, largest, listing}, runs, "", listing),
                   largest_listing_mib};
  run_once({sift, largest, listing}, "", false);
  const Row cat_c{"cat LISTING > OUT", run({"cat", listing}, runs, copy), largest_listing_mib};
  for (const Row& row : {sift_c, cat_c}) print_row(row);

  // (d) A list as users have them: a few megabytes of dictionary words, many
  // buckets overflowing, where the fixed cost of a run shows.
  std::error_code missing;
  const bool have_realistic = fs::is_regular_file(realistic, missing);
  Row kiln_d{"Wordkiln FILE out.dct", {}, 0}, cp_d{"cp FILE COPY", {}, 0};
  if (have_realistic) {
    std::printf("(d) the letters-only lines of %s (%.1f MiB)\n", system_list.c_str(), mib(realistic));
    kiln_d = {kiln_d.what, run({kiln, realistic, out_dct}, runs, "", out_dct), mib(realistic)};
    cp_d = {cp_d.what, run({"cp", realistic, copy}, runs, "", copy), mib(realistic)};
    for (const Row& row : {kiln_d, cp_d}) print_row(row);
  } else {
    std::printf("(d) realistic list skipped: no %s (Debian's wamerican-huge)\n", system_list.c_str());
  }

  std::printf("\ngoals\n");
  goal("Wordkiln (a) / wc -w (a)", kiln_a.t.seconds / wc_a.t.seconds, 1.0 / 8, "x");
  goal("Wordkiln (a) / dd (a)", kiln_a.t.seconds / dd_a.t.seconds, 8, "x");
  goal("Wordsift (c) / cat of its listing", sift_c.t.seconds / cat_c.t.seconds, 3, "x");
  if (have_realistic) goal("Wordkiln (d) / cp (d)", kiln_d.t.seconds / cp_d.t.seconds, 3, "x");
  goal("Wordkiln peak memory on (a)", kiln_a.t.peak_mib, 13, "MiB");
  goal("Wordkiln peak memory on (b)", kiln_b.t.peak_mib, 13, "MiB");
  if (have_realistic) goal("Wordkiln peak memory on (d)", kiln_d.t.peak_mib, 13, "MiB");
  goal("Wordsift peak memory on (b)", sift_b.t.peak_mib, 4, "MiB");
  goal("Wordsift peak memory on (c)", sift_c.t.peak_mib, 4, "MiB");
  // The programs' own statuses: (a) and (d) overflow their buckets.
  const bool statuses = kiln_a.t.status == 1 && kiln_b.t.status == 0 && sift_b.t.status == 0 &&
                        sift_c.t.status == 0 && (!have_realistic || kiln_d.t.status == 1);
  if (!statuses) ++failures;
  std::printf("  exit statuses (a) 1, (b) 0, 0, (c) 0, (d) 1: %s\n", statuses ? "as expected" : "UNEXPECTED");

  if (keep.empty()) fs::remove_all(dir);
  std::printf("\n%s\n", failures == 0 ? "all goals met" : "some goals missed");
  return failures == 0 ? 0 : 1;
}
