// The word region in the pieces Wordkiln writes it in: where each piece
// begins, and the packing of one, with no threads and no I/O.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dictformat/dictformat.h"
#include "word_store.h"

namespace wordkiln {

// Records are gathered into pieces of this size and each piece is written
// at once; a piece ends where the next record might not fit, as pack_word
// may touch RECORD_BUFFER_SIZE bytes.
inline constexpr std::size_t PIECE_BYTES = std::size_t{1} << 16;

// A record in the write order: its bucket's index in bucket order (up to
// BUCKET_COUNT, the end) and its ordinal in that bucket.
struct RecordPosition {
  int bucket;
  unsigned ordinal;
};

// The records of the most any CountTable can count.
constexpr std::size_t most_record_bytes() {
  std::size_t bytes = 0;
  for (int length = dictformat::MIN_WORD_LENGTH; length <= dictformat::MAX_WORD_LENGTH; ++length)
    bytes += std::size_t{UINT16_MAX} * dictformat::LETTER_COUNT *
             static_cast<std::size_t>(dictformat::record_size(length));
  return bytes;
}

// Every piece but the last holds more than PIECE_BYTES - RECORD_BUFFER_SIZE bytes.
inline constexpr std::size_t MOST_PIECES =
    most_record_bytes() / (PIECE_BYTES - dictformat::RECORD_BUFFER_SIZE) + 1;

// Where each piece begins; starts[count] is the end of the records. Even
// no records at all make one piece, an empty one.
struct PiecePlan {
  std::size_t count;
  RecordPosition starts[MOST_PIECES + 1];
};

void plan_pieces(const dictformat::CountTable& count_table, PiecePlan& plan);

// One piece's records, and the word it stopped at if one could not be packed.
struct PackedPiece {
  unsigned char bytes[PIECE_BYTES];
  std::size_t used;    // bytes of records, all before any failing word
  const char* failed;  // the word that could not be packed, or null
  std::size_t failed_length;
};

// Packs the records from from up to to, where plan_pieces put them, and
// stops at the first word that cannot be packed.
void pack_piece(const dictformat::CountTable& count_table, const WordTable& word_table, RecordPosition from,
                RecordPosition to, PackedPiece& piece);

}  // namespace wordkiln
