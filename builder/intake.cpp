// The intake's reading: the input a chunk at a time, each scanned as it comes.
#include "intake.h"

#include <cstdint>
#include <memory>
#include <new>

#include "chunk_scan.h"

namespace wordkiln {

IntakeResult collect_words(std::FILE* input, WordStore& store) {
  // Aligned by hand: some processors copy a read into a buffer that is not
  // aligned to 32 bytes at a quarter of the speed.
  constexpr std::size_t ALIGN = 64;
  const std::unique_ptr<unsigned char[]> storage(
      new (std::nothrow) unsigned char[READ_CHUNK + WIDE_READ + ALIGN]());
  if (!storage) return IntakeResult::out_of_memory;
  unsigned char* const chunk =
      storage.get() + (ALIGN - reinterpret_cast<std::uintptr_t>(storage.get()) % ALIGN) % ALIGN;
  static ScanMasks masks;
  Carry carry;
  bool first = true;
  for (;;) {
    const std::size_t read = std::fread(chunk, 1, READ_CHUNK, input);
    std::span<const unsigned char> bytes(chunk, read);
    // fread fills the whole chunk unless the input ends, so a byte-order
    // mark is always wholly inside the first one.
    if (first && read >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF)
      bytes = bytes.subspan(3);
    first = false;
    scan_chunk(bytes, carry, store, masks);
    if (read < READ_CHUNK) break;
  }
  if (std::ferror(input)) return IntakeResult::read_error;
  if (carry.open) keep_token(store, carry.bytes, carry.length);
  return IntakeResult::ok;
}

}  // namespace wordkiln
