// Wordkiln's intake on arbitrary bytes: the store stays in bounds, its counts
// agree, and it holds exactly the records and texts that a plain
// byte-by-byte reading with bit-by-bit packing gives.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz.h"
#include "intake.h"
#include "utf16.h"

using namespace wordkiln;

namespace {

// A byte-at-a-time model of the intake, to hold the fast scan and packing to.
struct Model {
  // Packed records end to end, only of words read before the bucket's first unpackable one.
  std::vector<unsigned char> records[dictformat::BUCKET_COUNT];
  // The first kept word with a byte that is not a letter, as read; empty while there is none.
  std::string unpackable[dictformat::BUCKET_COUNT];
  // Counts packed and unpackable words alike, so it can exceed the number of records.
  int kept[dictformat::BUCKET_COUNT];
  unsigned long long skipped[dictformat::BUCKET_COUNT];
};

// Filled by model and then read by check, so the two must run in that order on the same input.
Model expected;
std::size_t text_size;  // of the text the model read: a UTF-16 list's is its UTF-8

bool separator(std::uint8_t c) { return c == ' ' || c == '\r' || c == '\n'; }

int code_of(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a';
  return -1;
}

// Needs a length of 2 to 15 and a letter first, which model_text ensures; otherwise the index
// would leave the arrays. "cab" goes to bucket 1 * 26 + 2 = 28.
void model_word(const std::uint8_t* word, std::size_t length) {
  const int bucket = static_cast<int>(length - 2) * 26 + code_of(word[0]);
  // A full bucket skips a word before its other letters are looked at.
  if (expected.kept[bucket] == BUCKET_CAPACITY) {
    ++expected.skipped[bucket];
    return;
  }
  ++expected.kept[bucket];
  // After the first unpackable word the bucket still counts words but packs no more.
  if (!expected.unpackable[bucket].empty()) return;
  unsigned char record[9] = {};
  for (std::size_t i = 1; i < length; ++i) {
    const int code = code_of(word[i]);
    if (code < 0) {
      // The codes packed so far are dropped with the local record; the bucket keeps the raw text
      // instead.
      expected.unpackable[bucket].assign(reinterpret_cast<const char*>(word), length);
      return;
    }
    for (std::size_t bit = 0; bit < 5; ++bit) {
      const std::size_t at = 5 * (i - 1) + bit;
      // Bit 0 is the code's highest. The second code starts at bit 5, so it puts three bits in
      // byte 0 and two in byte 1.
      if ((code >> (4 - bit)) & 1) record[at / 8] |= static_cast<unsigned char>(0x80 >> (at % 8));
    }
  }
  expected.records[bucket].insert(expected.records[bucket].end(), record, record + (5 * length + 2) / 8);
}

void model_text(const std::uint8_t* data, std::size_t size, bool skip_utf8_mark) {
  text_size = size;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    expected.records[bucket].clear();
    expected.unpackable[bucket].clear();
    expected.kept[bucket] = 0;
    expected.skipped[bucket] = 0;
  }
  std::size_t at =
      skip_utf8_mark && size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
  while (at < size) {
    while (at < size && separator(data[at])) ++at;
    const std::size_t start = at;
    while (at < size && !separator(data[at])) ++at;
    const std::size_t length = at - start;
    // The length is tested first, so data[start] is not read when trailing separators leave start
    // at size.
    if (length >= 2 && length <= 15 && code_of(data[start]) >= 0) model_word(data + start, length);
  }
}

void model(const std::uint8_t* data, std::size_t size) {
  if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
    const std::string text = utf8_of_utf16(data, size);
    // With false, a UTF-8 mark at the start of the converted text would be read as part of a word.
    model_text(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), false);
  } else {
    model_text(data, size, true);
  }
}

void check(const std::uint8_t* data, std::size_t size) {
  // The store is kept from one input to the next, so it has to be reset before each use.
  static WordStore store;
  reset_store(store);
  // An empty input is read from /dev/null because fmemopen may refuse a size of zero.
  std::FILE* input =
      size == 0 ? std::fopen("/dev/null", "rb") : fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  FUZZ_CHECK(input != nullptr);
  Skipped skipped;
  ListReader reader(input);
  FUZZ_CHECK(collect_words(reader, store, skipped) == IntakeResult::ok);
  std::fclose(input);

  const dictformat::CountTable table = count_table_of(store);
  std::size_t kept_bytes = 0;
  for (int bucket = 0; bucket < dictformat::BUCKET_COUNT; ++bucket) {
    const int length = dictformat::bucket_length(bucket);
    const int kept = store.kept[bucket];
    FUZZ_CHECK(kept <= BUCKET_CAPACITY && store.packed[bucket] <= kept);
    FUZZ_CHECK(table.counts[length - dictformat::MIN_WORD_LENGTH][dictformat::bucket_letter(bucket)] == kept);
    FUZZ_CHECK(kept == expected.kept[bucket]);
    FUZZ_CHECK(store.skipped[bucket] == expected.skipped[bucket]);
    // The packed records exactly.
    const std::vector<unsigned char>& records = expected.records[bucket];
    // Uses packed, not kept, as words from the first unpackable one on have no record.
    const std::size_t size_of_records = std::size_t{store.packed[bucket]} * dictformat::record_size(length);
    FUZZ_CHECK(size_of_records == records.size());
    // The empty test comes first because an empty vector's data() may be null, which memcmp must
    // not be given.
    FUZZ_CHECK(records.empty() || std::memcmp(store.records_of(bucket), records.data(), records.size()) == 0);
    FUZZ_CHECK(store.has_unpackable(bucket) == !expected.unpackable[bucket].empty());
    if (store.has_unpackable(bucket))
      FUZZ_CHECK(std::memcmp(store.unpackable[bucket], expected.unpackable[bucket].data(),
                             static_cast<std::size_t>(length)) == 0);
    kept_bytes += static_cast<std::size_t>(kept) * static_cast<std::size_t>(length);
  }
  // Kept words come from separate stretches of the text, so their lengths together cannot exceed
  // it.
  FUZZ_CHECK(kept_bytes <= text_size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  model(data, size);
  check(data, size);
  return 0;
}
