// Streams the word region through fixed buffers, whatever the counts promise.
#include "lister.h"

#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "cli/cli.h"

namespace wordsift {

using namespace dictformat;

namespace {

constexpr std::size_t CHUNK = 1 << 16;
// Listings are twice the size of their dictionaries, and the system's cost
// of writing them falls with the size of each write, but little beyond
// 256 KiB.
constexpr std::size_t OUT_CHUNK = 1 << 18;
constexpr std::size_t IN_HEAD = 64;
static_assert(IN_HEAD >= MAX_RECORD_SIZE, "room for the part of a record left over");

// Records are read and lines gathered a chunk at a time: the largest files
// hold tens of millions of records.
struct Streams {
  std::FILE* input = nullptr;
  std::FILE* output = nullptr;
  const Notes* notes = nullptr;
  bool wide = false;  // decoding with AVX2
  int error = 0;      // errno of the write that failed
  // Both buffers have room to spare after their last record or line, for
  // the decoder's wide reads and writes. Reads go to in + IN_HEAD, after
  // the part of a record left over from the chunk before: some processors
  // copy a read into a buffer that is not aligned to 32 bytes at a quarter
  // of the speed.
  alignas(64) unsigned char in[IN_HEAD + CHUNK + PADDED_BYTES] = {};
  std::size_t in_start = 0;
  std::size_t in_end = 0;
  alignas(64) char out[OUT_CHUNK + PADDED_BYTES];
  std::size_t out_used = 0;
};

// Makes at least size bytes available at in + in_start, unless the input ends.
bool fill(Streams& s, std::size_t size) {
  if (s.in_end - s.in_start >= size) return true;
  const std::size_t kept = s.in_end - s.in_start;
  std::memmove(s.in + IN_HEAD - kept, s.in + s.in_start, kept);
  s.in_start = IN_HEAD - kept;
  s.in_end = IN_HEAD + std::fread(s.in + IN_HEAD, 1, CHUNK, s.input);
  return s.in_end - s.in_start >= size;
}

// Writes the lines gathered; false, with the reason kept, if they cannot be.
bool flush(Streams& s) {
  const std::size_t used = s.out_used;
  s.out_used = 0;
  cli::clear_write_error();
  if (std::fwrite(s.out, 1, used, s.output) == used) return true;
  s.error = cli::write_error();
  return false;
}

// Hands a note over, after the words before it where both share a stream.
bool note(Streams& s, Note kind, int length) {
  if (s.notes->in_step) {
    if (!flush(s)) return false;
    cli::clear_write_error();
    if (std::fflush(s.output) != 0) {
      s.error = cli::write_error();
      return false;
    }
  }
  s.notes->show(s.notes->context, kind, length);
  return true;
}

// Moves the input on from offset from to offset to: by a seek where it can
// move, by reading where it cannot (a pipe). A pipe that ends on the way
// is no failure, as a seek past the end of a file is none: the next read
// finds nothing. A read error is.
bool move_forward(std::FILE* input, long from, long to) {
  if (cli::can_seek(input)) return cli::seek(input, to, SEEK_SET);
  unsigned char skipped[RESERVED_SIZE];
  static_assert(COUNTS_OFFSET <= RESERVED_SIZE, "room for the bytes before the counts");
  const std::size_t gap = static_cast<std::size_t>(to - from);
  return std::fread(skipped, 1, gap, input) == gap || !std::ferror(input);
}

}  // namespace

std::optional<CountTable> read_counts(std::FILE* input) {
  if (!move_forward(input, 0, COUNTS_OFFSET)) return std::nullopt;
  unsigned char bytes[COUNTS_SIZE];
  if (std::fread(bytes, 1, sizeof bytes, input) != sizeof bytes) return std::nullopt;
  CountTable table{};
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned char* at = bytes + 2 * bucket_index(length, letter);
      table.counts[length - MIN_WORD_LENGTH][letter] = static_cast<std::uint16_t>(at[0] | (at[1] << 8));
    }
  }
  return table;
}

namespace {

// unpack_word_padded's decoding of one record, giving the codes above 25
// as a mask instead of a verdict, so a run of records can be tested once.
template <int LETTERS>
inline std::uint64_t decode_padded(const unsigned char* record, char* text) {
  constexpr int SIZE = record_size(LETTERS + 1);
  const std::uint64_t head = load_big_endian(record);
  std::uint64_t bad = put_codes<(LETTERS < 8 ? LETTERS : 8), true>(spread_codes(head >> 24), text);
  if constexpr (LETTERS > 8) {
    // Codes 8 on start at bit 40; in a 9-byte record they reach into byte 8.
    const std::uint64_t rest = SIZE > 8 ? load_big_endian(record + 1) << 32 : head << 40;
    bad |= put_codes<(LETTERS > 8 ? LETTERS - 8 : 1), true>(spread_codes(rest >> 24), text + 8);
  }
  return bad;
}

#if defined(__GNUC__)
// Two groups of codes side by side, spread in one go: two records of up to
// nine letters, or both halves of a longer one. The compilers make vector
// instructions of it where the processor has them (SSE2, NEON).
typedef std::uint64_t Pair __attribute__((vector_size(16)));

// spread_codes, but with each code in the byte it takes in memory, so a
// group is stored without a byte swap.
inline Pair spread_in_memory_order(Pair group) {
  if constexpr (std::endian::native == std::endian::little) {
    group = (group >> 20) | ((group & 0xFFFFFULL) << 32);
    group = ((group >> 10) & 0x000003FF000003FFULL) | ((group & 0x000003FF000003FFULL) << 16);
    group = ((group >> 5) & 0x001F001F001F001FULL) | ((group & 0x001F001F001F001FULL) << 8);
  } else {
    group = ((group & 0xFFFFF00000ULL) << 12) | (group & 0xFFFFFULL);
    group = ((group & 0x000FFC00000FFC00ULL) << 6) | (group & 0x000003FF000003FFULL);
    group = ((group & 0x03E003E003E003E0ULL) << 3) | (group & 0x001F001F001F001FULL);
  }
  return group;
}

// The bytes of a group that hold the first count codes, in memory order.
constexpr std::uint64_t first_bytes(int count) {
  const std::uint64_t low = count >= 8 ? ~0ULL : (1ULL << (8 * count)) - 1;
  return std::endian::native == std::endian::little ? low : ~(~0ULL >> (8 * count));
}

// Letters from spread codes, each group's eight where its text goes, and
// the codes above 25 among the first counted of each group.
inline Pair put_pair(Pair spread, Pair counted, char* first, char* second) {
  const Pair letters = spread + 0x4141414141414141ULL;
  if (second == first + 8) {
    std::memcpy(first, &letters, sizeof letters);
  } else {
    const std::uint64_t a = letters[0];
    const std::uint64_t b = letters[1];
    std::memcpy(first, &a, sizeof a);
    std::memcpy(second, &b, sizeof b);
  }
  return (spread + 0x0606060606060606ULL) & 0x2020202020202020ULL & counted;
}
#endif

// The lines of count records as if every one decodes; false if one did not,
// and the lines are then of no use. The decoding also writes where the line
// end and the next line go.
template <int LENGTH>
bool decode_run(const unsigned char* record, std::size_t count, char first, char* line) {
  constexpr int LETTERS = LENGTH - 1;
  constexpr std::size_t SIZE = static_cast<std::size_t>(record_size(LENGTH));
  constexpr std::size_t LINE = LENGTH + 1;
  const unsigned char* const end = record + count * SIZE;
#if defined(__GNUC__)
  Pair bad = {0, 0};
  if constexpr (LETTERS > 8) {
    const Pair counted = {first_bytes(8), first_bytes(LETTERS - 8)};
    for (; record != end; record += SIZE, line += LINE) {
      const std::uint64_t head = load_big_endian(record);
      const std::uint64_t rest = SIZE > 8 ? load_big_endian(record + 1) << 32 : head << 40;
      bad |= put_pair(spread_in_memory_order(Pair{head >> 24, rest >> 24}), counted, line + 1, line + 9);
      line[0] = first;
      line[LENGTH] = '\n';
    }
  } else {
    const Pair counted = {first_bytes(LETTERS), first_bytes(LETTERS)};
    for (; end - record >= static_cast<std::ptrdiff_t>(2 * SIZE); record += 2 * SIZE, line += 2 * LINE) {
      const Pair groups = {load_big_endian(record) >> 24, load_big_endian(record + SIZE) >> 24};
      // The second line's letters go over the end of the first's; the
      // letters and line ends after both.
      bad |= put_pair(spread_in_memory_order(groups), counted, line + 1, line + LINE + 1);
      line[0] = first;
      line[LENGTH] = '\n';
      line[LINE] = first;
      line[LINE + LENGTH] = '\n';
    }
  }
  std::uint64_t bad_rest = bad[0] | bad[1];
#else
  std::uint64_t bad_rest = 0;
#endif
  for (; record != end; record += SIZE, line += LINE) {
    bad_rest |= decode_padded<LETTERS>(record, line + 1);
    line[0] = first;
    line[LENGTH] = '\n';
  }
  return bad_rest == 0;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define DCT_AVX2 1
// Four records of up to nine letters, or two longer ones, at a time, where
// the processor has AVX2: one shuffle puts each group of eight codes into a
// 64-bit lane of its own, the spread of the portable code turns them into
// letters in all four lanes at once, and a second shuffle lays the letters
// out as lines with their first letters and line ends. About three times as
// fast as the portable code, which does the same two groups at a time.

// The shuffles of one length, for one 128-bit half: each half takes its
// records from 16 bytes of its own.
template <int LENGTH>
struct WideShape {
  static constexpr int LETTERS = LENGTH - 1;
  static constexpr int SIZE = record_size(LENGTH);
  static constexpr int LINE = LENGTH + 1;
  // Records a half holds: two groups of one record, or one group each of two.
  static constexpr int PER_HALF = LETTERS > 8 ? 1 : 2;
  // Lines a half's letters make per shuffle: two where both fit 16 bytes.
  static constexpr int LINES_PER_SHUFFLE = PER_HALF == 2 && 2 * LINE <= 16 ? 2 : 1;
  alignas(32) unsigned char gather[32] = {};
  alignas(32) unsigned char counted[32] = {};  // 0xFF at each code that is a letter of the word
  // For each output shuffle of a half (two where a half's two lines do not
  // fit one), where each byte of the lines comes from; 0x80: zero, for the
  // first letter and the line end to go in.
  alignas(32) unsigned char scatter[2][32] = {};
  alignas(32) unsigned char line_end[2][32] = {};
  bool first_letter[2][16] = {};

  constexpr WideShape() {
    for (int half = 0; half < 2; ++half) {
      for (int lane = 0; lane < 2; ++lane) {
        // The lane's group: a record's five bytes from the group's start,
        // most significant first, in its low 40 bits.
        const int start = PER_HALF == 2 ? lane * SIZE : 5 * lane;
        const int end = PER_HALF == 2 ? (lane + 1) * SIZE : SIZE;
        for (int b = 0; b < 8; ++b) {
          const int from = start + 4 - b;
          gather[16 * half + 8 * lane + b] = b < 5 && from < end ? static_cast<unsigned char>(from) : 0x80;
        }
        const int codes = PER_HALF == 2 ? LETTERS : (lane == 0 ? 8 : LETTERS - 8);
        for (int k = 0; k < codes; ++k) counted[16 * half + 8 * lane + k] = 0xFF;
      }
      const int shuffles = PER_HALF == 2 && LINES_PER_SHUFFLE == 1 ? 2 : 1;
      for (int shuffle = 0; shuffle < 2; ++shuffle) {
        for (int o = 0; o < 16; ++o) {
          unsigned char from = 0x80;
          const int line = o / LINE;
          const int at = o % LINE;
          if (shuffle < shuffles && line < LINES_PER_SHUFFLE) {
            // Which lane holds this line's codes: the line's own, or both halves of it.
            const int lane = PER_HALF == 2 ? (LINES_PER_SHUFFLE == 2 ? line : shuffle) : 0;
            if (at >= 1 && at <= LETTERS) from = static_cast<unsigned char>(8 * lane + at - 1);
            if (at == 0) first_letter[shuffle][o] = true;
            if (at == LENGTH) line_end[shuffle][16 * half + o] = '\n';
          }
          scatter[shuffle][16 * half + o] = from;
        }
      }
    }
  }
};

template <int LENGTH>
inline constexpr WideShape<LENGTH> WIDE_SHAPE{};

__attribute__((target("avx2"))) inline __m256i spread_wide(__m256i group) {
  const __m256i m20 = _mm256_set1_epi64x(0xFFFFF);
  const __m256i m10 = _mm256_set1_epi64x(0x000003FF000003FFLL);
  const __m256i m5 = _mm256_set1_epi64x(0x001F001F001F001FLL);
  group = _mm256_or_si256(_mm256_srli_epi64(group, 20), _mm256_slli_epi64(_mm256_and_si256(group, m20), 32));
  group = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(group, 10), m10),
                          _mm256_slli_epi64(_mm256_and_si256(group, m10), 16));
  group = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi64(group, 5), m5),
                          _mm256_slli_epi64(_mm256_and_si256(group, m5), 8));
  return group;
}

template <int LENGTH>
__attribute__((target("avx2"))) bool decode_run_wide(const unsigned char* record, std::size_t count,
                                                     char first, char* line) {
  using Shape = WideShape<LENGTH>;
  const Shape& shape = WIDE_SHAPE<LENGTH>;
  constexpr std::size_t SIZE = Shape::SIZE;
  constexpr std::size_t LINE = Shape::LINE;
  constexpr std::size_t PER_HALF = Shape::PER_HALF;
  constexpr std::size_t STEP = 2 * PER_HALF;  // records a round
  const __m256i gather = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.gather));
  const __m256i counted = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.counted));
  const __m256i letter_a = _mm256_set1_epi8('A');
  const __m256i above_25 = _mm256_set1_epi8(6);  // makes 26 to 31 reach 32
  const __m256i bit_32 = _mm256_set1_epi8(0x20);
  __m256i scatter[2];
  __m256i fixed[2];  // the first letter and the line end of the lines of a shuffle
  for (int shuffle = 0; shuffle < 2; ++shuffle) {
    alignas(32) unsigned char bytes[32];
    for (int o = 0; o < 32; ++o)
      bytes[o] = shape.first_letter[shuffle][o % 16] ? static_cast<unsigned char>(first)
                                                     : shape.line_end[shuffle][o];
    scatter[shuffle] = _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.scatter[shuffle]));
    fixed[shuffle] = _mm256_load_si256(reinterpret_cast<const __m256i*>(bytes));
  }
  __m256i bad = _mm256_setzero_si256();
  const unsigned char* const end = record + count * SIZE;
  for (; static_cast<std::size_t>(end - record) >= STEP * SIZE; record += STEP * SIZE, line += STEP * LINE) {
    const __m256i bytes = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(record))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(record + PER_HALF * SIZE)), 1);
    const __m256i codes = _mm256_and_si256(spread_wide(_mm256_shuffle_epi8(bytes, gather)), counted);
    bad = _mm256_or_si256(bad, _mm256_and_si256(_mm256_add_epi8(codes, above_25), bit_32));
    const __m256i letters = _mm256_add_epi8(codes, letter_a);
    // Each half's lines, the second half's over the end of the first's.
    if constexpr (Shape::LINES_PER_SHUFFLE == 2 || PER_HALF == 1) {
      const __m256i text = _mm256_or_si256(_mm256_shuffle_epi8(letters, scatter[0]), fixed[0]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line), _mm256_castsi256_si128(text));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + PER_HALF * LINE), _mm256_extracti128_si256(text, 1));
    } else {
      const __m256i text0 = _mm256_or_si256(_mm256_shuffle_epi8(letters, scatter[0]), fixed[0]);
      const __m256i text1 = _mm256_or_si256(_mm256_shuffle_epi8(letters, scatter[1]), fixed[1]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line), _mm256_castsi256_si128(text0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + LINE), _mm256_castsi256_si128(text1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 2 * LINE), _mm256_extracti128_si256(text0, 1));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + 3 * LINE), _mm256_extracti128_si256(text1, 1));
    }
  }
  std::uint64_t bad_rest = _mm256_testz_si256(bad, bad) ? 0 : 1;
  for (; record != end; record += SIZE, line += LINE) {
    bad_rest |= decode_padded<LENGTH - 1>(record, line + 1);
    line[0] = first;
    line[LENGTH] = '\n';
  }
  return bad_rest == 0;
}

bool have_avx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

// The records of one word length, all 26 buckets, with the length fixed at
// compile time so the decoding of each record is straight-line code.
template <int LENGTH>
ListResult list_length(Streams& s, const CountTable& count_table) {
  constexpr std::size_t SIZE = static_cast<std::size_t>(record_size(LENGTH));
  constexpr std::size_t LINE = LENGTH + 1;
  if (!note(s, Note::header, LENGTH)) return ListResult::write_failed;
  for (int letter = 0; letter < LETTER_COUNT; ++letter) {
    const char first = static_cast<char>('A' + letter);
    const unsigned count = count_table.counts[LENGTH - MIN_WORD_LENGTH][letter];
    std::size_t left = count;
    while (left > 0) {
      if (s.in_end - s.in_start < SIZE && !fill(s, SIZE))
        return flush(s) ? ListResult::cut_short : ListResult::write_failed;
      if (OUT_CHUNK - s.out_used < LINE && !flush(s)) return ListResult::write_failed;
      // As many records as both buffers hold.
      std::size_t run = (s.in_end - s.in_start) / SIZE;
      if (run > left) run = left;
      if (run > (OUT_CHUNK - s.out_used) / LINE) run = (OUT_CHUNK - s.out_used) / LINE;
      const unsigned char* record = s.in + s.in_start;
      s.in_start += run * SIZE;
      left -= run;
#if DCT_AVX2
      const bool decoded = s.wide ? decode_run_wide<LENGTH>(record, run, first, s.out + s.out_used)
                                  : decode_run<LENGTH>(record, run, first, s.out + s.out_used);
#else
      const bool decoded = decode_run<LENGTH>(record, run, first, s.out + s.out_used);
#endif
      if (decoded) {
        s.out_used += run * LINE;
        continue;
      }
      // Damaged records are rare: the run again, one record at a time.
      for (const unsigned char* end = record + run * SIZE; record != end; record += SIZE) {
        char* line = s.out + s.out_used;
        if (unpack_word_padded<LENGTH - 1>(record, line + 1)) {
          line[0] = first;
          line[LENGTH] = '\n';
          s.out_used += LINE;
        } else if (!note(s, Note::invalid_word, LENGTH)) {
          return ListResult::write_failed;
        }
      }
    }
  }
  return ListResult::done;
}

template <int... LENGTHS>
ListResult list_lengths(Streams& s, const CountTable& count_table, std::integer_sequence<int, LENGTHS...>) {
  ListResult result = ListResult::done;
  // Left to right, stopping at the first length that does not finish.
  static_cast<void>(
      ((result = list_length<LENGTHS + MIN_WORD_LENGTH>(s, count_table), result == ListResult::done) && ...));
  return result;
}

}  // namespace

Listing list_words(std::FILE* input, std::FILE* output, const CountTable& count_table, const Notes& notes,
                   Decoder decoder) {
  if (!move_forward(input, RESERVED_OFFSET, WORDS_OFFSET)) return {ListResult::no_words, 0};
  static Streams s;  // over 256 KiB: too large for some hosts' stacks
  s.input = input;
  s.output = output;
  s.notes = &notes;
#if DCT_AVX2
  s.wide = decoder == Decoder::widest && have_avx2();
#else
  static_cast<void>(decoder);
#endif
  s.error = 0;
  s.in_start = s.in_end = s.out_used = 0;
  ListResult result = list_lengths(s, count_table, std::make_integer_sequence<int, LENGTH_COUNT>{});
  if (result == ListResult::done && !flush(s)) result = ListResult::write_failed;
  return {result, result == ListResult::write_failed ? s.error : 0};
}

}  // namespace wordsift
