// Writes the dictionary layout around the words collected by the intake.
#include "writer.h"

#include <cstring>

#include "cli/cli.h"
#include "piece_packers.h"
#include "record_pieces.h"

namespace wordkiln {

using namespace dictformat;

namespace {

void put_u16(unsigned char* at, unsigned value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

}  // namespace

int write_counts(std::FILE* output, const CountTable& count_table) {
  if (std::fseek(output, COUNTS_OFFSET, SEEK_SET) != 0) return -1;
  unsigned char bytes[COUNTS_SIZE] = {};
  std::uint16_t total = 0;
  for (int length = MIN_WORD_LENGTH; length <= MAX_WORD_LENGTH; ++length) {
    for (int letter = 0; letter < LETTER_COUNT; ++letter) {
      const unsigned count = count_table.counts[length - MIN_WORD_LENGTH][letter];
      total = static_cast<std::uint16_t>(total + count);
      put_u16(bytes + 2 * bucket_index(length, letter), count);
    }
  }
  if (std::fwrite(bytes, 1, sizeof bytes, output) != sizeof bytes) return -1;
  const long after_counts = std::ftell(output);
  if (after_counts < 0 || std::fseek(output, TOTAL_OFFSET, SEEK_SET) != 0) return -1;
  unsigned char total_bytes[2];
  put_u16(total_bytes, total);
  if (std::fwrite(total_bytes, 1, 2, output) != 2) return -1;
  // Moving back flushes the total; a failure here would otherwise go unseen.
  if (std::fseek(output, after_counts, SEEK_SET) != 0) return -1;
  return 0;
}

namespace {

// The word for a message: each control byte but the tab, NUL included, as
// \xNN, so that none acts on a terminal and the whole word shows; every
// other byte as it was read.
constexpr std::size_t SHOWN_SIZE = 4 * MAX_WORD_LENGTH + 1;

void show_word(const char* word, std::size_t length, char (&shown)[SHOWN_SIZE]) {
  static const char digits[] = "0123456789ABCDEF";
  char* at = shown;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(word[i]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
      *at++ = '\\';
      *at++ = 'x';
      *at++ = digits[byte >> 4];
      *at++ = digits[byte & 0xF];
    } else {
      *at++ = static_cast<char>(byte);
    }
  }
  *at = '\0';
}

// Writes a piece's records; when a word could not be packed, the records
// before it still go out first. False after printing what failed.
bool write_piece(std::FILE* output, const PackedPiece& piece) {
  const bool written = std::fwrite(piece.bytes, 1, piece.used, output) == piece.used;
  if (piece.failed) {
    char shown[SHOWN_SIZE];
    show_word(piece.failed, piece.failed_length, shown);
    cli::report("Could not pack word %s\n", shown);
  }
  if (!written) cli::report("Failed to write word data\n");
  return written && !piece.failed;
}

}  // namespace

int write_words(std::FILE* output, const CountTable& count_table, const WordTable& word_table) {
  if (std::fseek(output, WORDS_OFFSET, SEEK_SET) != 0) {
    cli::report("Failed to seek to word data\n");
    return -1;
  }
  static PiecePlan plan;
  plan_pieces(count_table, plan);
  // One piece gains nothing from threads.
  if (plan.count > 1) {
    const auto write = [output](const PackedPiece& piece) { return write_piece(output, piece); };
    if (const auto written = pack_together(plan, count_table, word_table, default_packers(), write))
      return *written ? 0 : -1;
  }
  static PackedPiece piece;
  for (std::size_t n = 0; n < plan.count; ++n) {
    pack_piece(count_table, word_table, plan.starts[n], plan.starts[n + 1], piece);
    if (!write_piece(output, piece)) return -1;
  }
  return 0;
}

}  // namespace wordkiln
