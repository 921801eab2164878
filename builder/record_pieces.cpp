// Planning the writer's pieces from the counts alone, and packing one piece.
#include "record_pieces.h"

#include <algorithm>
#include <cstring>

namespace wordkiln {

using namespace dictformat;

namespace {

unsigned count_of(const CountTable& count_table, int bucket) {
  return count_table.counts[bucket_length(bucket) - MIN_WORD_LENGTH][bucket_letter(bucket)];
}

// A record goes into a piece while the piece has room for pack_word's
// whole working buffer at its end.
constexpr std::size_t LAST_RECORD_START = PIECE_BYTES - RECORD_BUFFER_SIZE;

}  // namespace

// The records of one bucket all have one size, so the pieces follow from
// the counts a bucket at a time.
void plan_pieces(const CountTable& count_table, PiecePlan& plan) {
  plan.count = 0;
  plan.starts[0] = {0, 0};
  std::size_t used = 0;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const std::size_t size = static_cast<std::size_t>(record_size(bucket_length(bucket)));
    const unsigned count = count_of(count_table, bucket);
    for (unsigned ordinal = 0; ordinal < count;) {
      if (used > LAST_RECORD_START) {
        plan.starts[++plan.count] = {bucket, ordinal};
        used = 0;
      }
      const std::size_t fit = (LAST_RECORD_START - used) / size + 1;
      const auto placed = static_cast<unsigned>(std::min<std::size_t>(count - ordinal, fit));
      used += placed * size;
      ordinal += placed;
    }
  }
  plan.starts[++plan.count] = {BUCKET_COUNT, 0};
}

namespace {

// Starts fetching a word a few records ahead: the words of one bucket lie
// scattered over the copies, in input order.
inline void prefetch(const char* word) {
#if defined(__GNUC__)
  __builtin_prefetch(word);
#else
  (void)word;
#endif
}

}  // namespace

void pack_piece(const CountTable& count_table, const WordTable& word_table, RecordPosition from,
                RecordPosition to, PackedPiece& piece) {
  piece.used = 0;
  piece.failed = nullptr;
  piece.failed_length = 0;
  constexpr unsigned AHEAD = 8;
  for (int bucket = from.bucket; bucket <= to.bucket && bucket < BUCKET_COUNT; ++bucket) {
    const int length = bucket_length(bucket);
    const int letter = bucket_letter(bucket);
    const std::size_t size = static_cast<std::size_t>(record_size(length));
    const unsigned first = bucket == from.bucket ? from.ordinal : 0;
    const unsigned end = bucket == to.bucket ? to.ordinal : count_of(count_table, bucket);
    const auto word = [&](unsigned k) { return word_table.word(length, letter, static_cast<int>(k)); };
    for (unsigned k = first; k < end && k < first + AHEAD; ++k) prefetch(word(k));
    for (unsigned k = first; k < end; ++k) {
      if (k + AHEAD < end) prefetch(word(k + AHEAD));
      // pack_word may touch the whole 32-byte working buffer.
      unsigned char* record = piece.bytes + piece.used;
      std::memset(record, 0, RECORD_BUFFER_SIZE);
      if (!pack_word(word(k), length - 1, record)) {
        piece.failed = word(k);
        piece.failed_length = static_cast<std::size_t>(length);
        return;
      }
      piece.used += size;
    }
  }
}

}  // namespace wordkiln
