// Writes the dictionary layout around the records packed by the intake.
#include "writer.h"

#include <algorithm>
#include <cstring>

#include "cli/cli.h"

namespace wordkiln {

using namespace dictformat;

namespace {

void put_u16(unsigned char* at, unsigned value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

int write_counts(std::FILE* output, const CountTable& count_table) {
  if (!cli::seek(output, COUNTS_OFFSET, SEEK_SET)) return -1;
  unsigned char bytes[COUNTS_SIZE] = {};
  std::uint16_t total = 0;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const unsigned count = count_table.counts[bucket_length(bucket) - MIN_WORD_LENGTH][bucket_letter(bucket)];
    total = static_cast<std::uint16_t>(total + count);
    put_u16(bytes + 2 * bucket, count);
  }
  if (std::fwrite(bytes, 1, sizeof bytes, output) != sizeof bytes) return -1;
  const long long after_counts = cli::tell(output);
  if (after_counts < 0 || !cli::seek(output, TOTAL_OFFSET, SEEK_SET)) return -1;
  unsigned char total_bytes[2];
  put_u16(total_bytes, total);
  if (std::fwrite(total_bytes, 1, 2, output) != 2) return -1;
  // Moving back flushes the total; a failure here would otherwise go unseen.
  if (!cli::seek(output, after_counts, SEEK_SET)) return -1;
  return 0;
}

namespace {

// The records go out in pieces of a buffer each, one write a piece. A piece
// takes records while 32 bytes are left after the last, the rule of the
// times when pack_word's working buffer lay in the piece: the writes stay
// the same, and so do the messages and the file where one falls short.
constexpr std::size_t PIECE_BYTES = std::size_t{1} << 16;
constexpr std::size_t LAST_RECORD_START = PIECE_BYTES - RECORD_BUFFER_SIZE;

struct Pieces {
  std::FILE* output;
  unsigned char* bytes;  // PIECE_BYTES of them
  std::size_t used = 0;
  // While the records of the piece lie back to back in the store (as those
  // of full buckets do), they are written from there, not copied.
  const unsigned char* in_place = nullptr;

  // Writes the piece; false when the write fell short.
  bool put() {
    const unsigned char* from = in_place ? in_place : bytes;
    const bool written = std::fwrite(from, 1, used, output) == used;
    used = 0;
    in_place = nullptr;
    return written;
  }
  // Makes room for the next record: false when the piece it ends fell short.
  bool make_room() { return used <= LAST_RECORD_START || put(); }
  // Adds as many of count records of size bytes as the piece takes; gives how many.
  std::size_t add(const unsigned char* records, std::size_t count, std::size_t size) {
    const std::size_t taken = std::min(count, (LAST_RECORD_START - used) / size + 1);
    if (used == 0) {
      in_place = records;
    } else if (in_place && in_place + used != records) {
      std::memcpy(bytes, in_place, used);
      in_place = nullptr;
    }
    if (!in_place) std::memcpy(bytes + used, records, taken * size);
    used += taken * size;
    return taken;
  }
};

}  // namespace

WordsWritten write_words(std::FILE* output, const WordStore& store) {
  if (!cli::seek(output, WORDS_OFFSET, SEEK_SET)) return {WordsResult::seek_failed, 0};
  // Filled through pieces.add.
  // cppcheck-suppress unassignedVariable
  static unsigned char piece[PIECE_BYTES];
  Pieces pieces{output, piece};
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
    const unsigned char* const records = store.records_of(bucket);
    const std::size_t packed = store.packed[bucket];
    for (std::size_t k = 0; k < packed;) {
      if (!pieces.make_room()) return {WordsResult::short_write, 0};
      k += pieces.add(records + k * size, packed - k, size);
    }
    if (store.has_unpackable(bucket)) {
      // The records before it in its piece still go out.
      if (!pieces.make_room()) return {WordsResult::short_write, 0};
      return {pieces.put() ? WordsResult::unpackable : WordsResult::unpackable_after_short_write, bucket};
    }
  }
  return {pieces.put() ? WordsResult::ok : WordsResult::short_write, 0};
}

}  // namespace wordkiln
