// Preloaded into a program under test: refuses every allocation of at least
// DCT_FAIL_ALLOC_FROM bytes, so the program's out-of-storage path can be seen.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

extern "C" void* malloc(std::size_t size) {
  static long threshold = -2;
  if (threshold == -2) {
    const char* value = std::getenv("DCT_FAIL_ALLOC_FROM");
    threshold = value ? std::atol(value) : -1;
  }
  if (threshold >= 0 && size >= static_cast<std::size_t>(threshold)) {
    errno = ENOMEM;
    return nullptr;
  }
  return __libc_malloc(size);
}
