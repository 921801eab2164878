// Writes the dictionary layout around the records packed by the intake.
#include "writer.h"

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

// The records go out in pieces of a buffer each, one write a piece. A piece
// takes records while 32 bytes are left after the last, the rule of the
// times when pack_word's working buffer lay in the piece: the writes stay
// the same, and so do the messages and the file where one falls short.
constexpr std::size_t PIECE_BYTES = std::size_t{1} << 16;
constexpr std::size_t LAST_RECORD_START = PIECE_BYTES - RECORD_BUFFER_SIZE;

WordsWritten write_words(std::FILE* output, const WordStore& store) {
  if (!cli::seek(output, WORDS_OFFSET, SEEK_SET)) return {WordsResult::seek_failed, 0};
  static unsigned char piece[PIECE_BYTES];
  std::size_t used = 0;
  // Writes the piece; false when the write fell short.
  const auto put = [&] {
    const bool written = std::fwrite(piece, 1, used, output) == used;
    used = 0;
    return written;
  };
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
    const unsigned char* record = store.records_of(bucket);
    for (std::size_t k = 0; k < store.packed[bucket]; ++k, record += size) {
      if (used > LAST_RECORD_START && !put()) return {WordsResult::short_write, 0};
      std::memcpy(piece + used, record, size);
      used += size;
    }
    if (store.has_unpackable(bucket)) {
      // The records before it in its piece still go out.
      if (used > LAST_RECORD_START && !put()) return {WordsResult::short_write, 0};
      return {put() ? WordsResult::unpackable : WordsResult::unpackable_after_short_write, bucket};
    }
  }
  return {put() ? WordsResult::ok : WordsResult::short_write, 0};
}

}  // namespace wordkiln
