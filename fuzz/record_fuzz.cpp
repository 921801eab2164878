// pack_word and unpack_word on any bytes and any letter count from 1 to 14.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "dictformat/dictformat.h"
#include "fuzz.h"

using namespace dictformat;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int letters = 1 + data[0] % (MAX_WORD_LENGTH - 1);
  const std::size_t record_bytes = static_cast<std::size_t>(record_size(letters + 1));
  ++data;
  --size;

  // Unpacking reads the record only: it gets exactly its size on the heap.
  if (size >= record_bytes) {
    std::unique_ptr<unsigned char[]> record(new unsigned char[record_bytes]);
    std::memcpy(record.get(), data, record_bytes);
    std::unique_ptr<char[]> text(new char[TEXT_BUFFER_SIZE]);
    if (unpack_word(record.get(), letters, text.get())) {
      FUZZ_CHECK(std::strlen(text.get()) == static_cast<std::size_t>(letters));
      // Packing the decoded letters gives back every code bit of the record.
      char word[TEXT_BUFFER_SIZE + 1] = {'A'};
      std::memcpy(word + 1, text.get(), static_cast<std::size_t>(letters) + 1);
      unsigned char again[RECORD_BUFFER_SIZE] = {};
      FUZZ_CHECK(pack_word(word, letters, again));
      const int code_bits = 5 * letters;
      for (int bit = 0; bit < code_bits; ++bit) {
        const int mask = 0x80 >> (bit % 8);
        FUZZ_CHECK((record[bit / 8] & mask) == (again[bit / 8] & mask));
      }
    }
  }

  // Packing reads word[1] .. word[letters] and writes only the 32-byte buffer.
  const std::size_t word_bytes = static_cast<std::size_t>(letters) + 1;
  if (size >= word_bytes) {
    std::unique_ptr<char[]> word(new char[word_bytes]);
    std::memcpy(word.get(), data, word_bytes);
    std::unique_ptr<unsigned char[]> record(new unsigned char[RECORD_BUFFER_SIZE]());
    bool all_letters = true;
    for (std::size_t i = 1; i < word_bytes; ++i) all_letters = all_letters && letter_code(word[i]) >= 0;
    const bool packed = pack_word(word.get(), letters, record.get());
    FUZZ_CHECK(packed == all_letters);
    if (packed) {
      for (int i = record_size(letters + 1); i < RECORD_BUFFER_SIZE; ++i) FUZZ_CHECK(record[i] == 0);
      char text[TEXT_BUFFER_SIZE];
      FUZZ_CHECK(unpack_word(record.get(), letters, text));
      for (int i = 0; i < letters; ++i) FUZZ_CHECK(text[i] == 'A' + letter_code(word[i + 1]));
    }
  }
  return 0;
}
