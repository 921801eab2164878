// Packing and unpacking of word records, most significant bit first.
#include "dictformat/dictformat.h"

namespace dictformat {

namespace {

// Up to eight codes, the first in the top bits of a 40-bit group; the codes'
// lookups are ORed into bad, which turns negative at any byte not a letter.
template <int COUNT>
std::uint64_t gather_codes(const char* letters, int& bad) {
  static_assert((COUNT >= 1) && (COUNT <= 8), "a group holds one to eight codes");
  std::uint64_t group = 0;
  for (int i = 0; i < COUNT; ++i) {
    const int code = LETTER_CODES.code[static_cast<unsigned char>(letters[i])];
    // A failed lookup is -1, all bits set, so a single one makes bad negative and no later OR can
    // clear the sign.
    bad |= code;
    // The mask turns -1 into 31, which keeps a bad code from overwriting the codes already
    // gathered.
    group = (group << 5) | static_cast<unsigned>(code & 31);
  }
  // Moves a short group up so that code 0 sits in bits 39 to 35 whatever COUNT is; two codes take
  // 10 bits and are shifted by 30.
  return group << (5 * (8 - COUNT));
}

// ORs the top BYTES bytes of a 40-bit group into record.
template <int BYTES>
void put_group(std::uint64_t group, unsigned char* record) {
  // Byte 0 takes bits 39 to 32 and byte 4 bits 7 to 0. Because bytes are ORed in, anything left in
  // the record would mix with the new codes.
  for (int i = 0; i < BYTES; ++i) record[i] |= static_cast<unsigned char>(group >> (32 - 8 * i));
}

// pack_word with the letter count fixed: eight codes make five whole bytes.
template <int LETTERS>
bool pack_fixed(const char* word, unsigned char* record) {
  // The argument is the whole word's length, one more than the letters packed: three packed
  // letters need 15 bits, and record_size(4) gives 2 bytes.
  constexpr int SIZE = record_size(LETTERS + 1);
  int bad = 0;
  if constexpr (LETTERS <= 8) {
    put_group<(SIZE < 5 ? SIZE : 5)>(gather_codes<(LETTERS < 8 ? LETTERS : 8)>(word + 1, bad), record);
  } else {
    // Packing starts at word + 1, as the first letter is not in the record. Letters 1 to 8 fill
    // bytes 0 to 4 exactly, so letter 9 begins on a byte boundary at record + 5. For 14 letters
    // the second group has six codes, 30 bits in 4 bytes, for 9 bytes in all.
    put_group<5>(gather_codes<8>(word + 1, bad), record);
    // (The guarded counts keep the templates valid where this branch is discarded.)
    put_group<(SIZE > 5 ? SIZE - 5 : 1)>(gather_codes<(LETTERS > 8 ? LETTERS - 8 : 1)>(word + 9, bad),
                                         record + 5);
  }
  // The verdict comes after all the lookups and writes, so a bad letter does not shorten the read
  // of word, and the record has been written to even on false.
  return bad >= 0;
}

}  // namespace

bool pack_word(const char* word, int letters, unsigned char* record) {
  // Turns the run-time count into a template argument, so that the shifts and loop bounds in
  // pack_fixed are constants.
  switch (letters) {
    case 0:
      return true;
    case 1:
      return pack_fixed<1>(word, record);
    case 2:
      return pack_fixed<2>(word, record);
    case 3:
      return pack_fixed<3>(word, record);
    case 4:
      return pack_fixed<4>(word, record);
    case 5:
      return pack_fixed<5>(word, record);
    case 6:
      return pack_fixed<6>(word, record);
    case 7:
      return pack_fixed<7>(word, record);
    case 8:
      return pack_fixed<8>(word, record);
    case 9:
      return pack_fixed<9>(word, record);
    case 10:
      return pack_fixed<10>(word, record);
    case 11:
      return pack_fixed<11>(word, record);
    case 12:
      return pack_fixed<12>(word, record);
    case 13:
      return pack_fixed<13>(word, record);
    case 14:
      return pack_fixed<14>(word, record);
    default:
      return false;
  }
}

bool unpack_word(const unsigned char* record, int letters, char* text) {
  switch (letters) {
    case 0:
      text[0] = '\0';
      return true;
    case 1:
      return unpack_word<1>(record, text);
    case 2:
      return unpack_word<2>(record, text);
    case 3:
      return unpack_word<3>(record, text);
    case 4:
      return unpack_word<4>(record, text);
    case 5:
      return unpack_word<5>(record, text);
    case 6:
      return unpack_word<6>(record, text);
    case 7:
      return unpack_word<7>(record, text);
    case 8:
      return unpack_word<8>(record, text);
    case 9:
      return unpack_word<9>(record, text);
    case 10:
      return unpack_word<10>(record, text);
    case 11:
      return unpack_word<11>(record, text);
    case 12:
      return unpack_word<12>(record, text);
    case 13:
      return unpack_word<13>(record, text);
    case 14:
      return unpack_word<14>(record, text);
    default:
      return false;
  }
}

bool is_dictionary(const unsigned char* bytes, std::size_t size) {
  // The header must be there in full before the loops below read the counts and the reserved
  // block.
  if (size < static_cast<std::size_t>(WORDS_OFFSET)) return false;
  for (long at = 0; at < TOTAL_OFFSET; ++at)
    if (bytes[at] != 0) return false;
  for (long at = RESERVED_OFFSET; at < WORDS_OFFSET; ++at)
    if (bytes[at] != 0) return false;
  // Where the records should end, summed from the counts alone; no record is read yet.
  std::size_t end = static_cast<std::size_t>(WORDS_OFFSET);
  unsigned total = 0;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    // Counts are stored low byte first, two bytes for each bucket.
    const unsigned count = bytes[COUNTS_OFFSET + 2 * bucket] |
                           (static_cast<unsigned>(bytes[COUNTS_OFFSET + 2 * bucket + 1]) << 8);
    total += count;
    end += static_cast<std::size_t>(count) * static_cast<std::size_t>(record_size(bucket_length(bucket)));
  }
  const unsigned stored = bytes[TOTAL_OFFSET] | (static_cast<unsigned>(bytes[TOTAL_OFFSET + 1]) << 8);
  // The stored total keeps 16 bits only: 70000 words are stored as 4464. The match of end with
  // size must come before the second loop, since it is what keeps the record pointer inside bytes.
  if ((total & 0xFFFF) != stored || end != size) return false;
  // Records lie end to end in bucket order, so one pointer runs on through all the buckets.
  const unsigned char* record = bytes + WORDS_OFFSET;
  for (int bucket = 0; bucket < BUCKET_COUNT; ++bucket) {
    const int length = bucket_length(bucket);
    const int size_of_record = record_size(length);
    const unsigned count = bytes[COUNTS_OFFSET + 2 * bucket] |
                           (static_cast<unsigned>(bytes[COUNTS_OFFSET + 2 * bucket + 1]) << 8);
    // The bits of the last byte that no code fills.
    const unsigned spare = (1u << (8 * size_of_record - 5 * (length - 1))) - 1;
    for (unsigned k = 0; k < count; ++k, record += size_of_record) {
      char text[TEXT_BUFFER_SIZE];
      // A word of 4 letters has 15 code bits in 2 bytes, so spare is 1; one of 9 letters fills its
      // 5 bytes and spare is 0. There are at most 7 spare bits, so the last byte holds them all.
      if (!unpack_word(record, length - 1, text) || (record[size_of_record - 1] & spare) != 0) return false;
    }
  }
  return true;
}

}  // namespace dictformat
