// Preloaded into a program under test: refuses every allocation of at least
// DCT_FAIL_ALLOC_FROM bytes, or every allocation after the first
// DCT_FAIL_ALLOC_AFTER of the process, so the program's out-of-storage
// paths can be seen: the second as storage that runs out at any point.
#include <cerrno>
#include <cstddef>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);

namespace {

long setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::atol(value) : -1;
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
  static long threshold = -2;
  static long after = -2;
  static long made = 0;
  if (threshold == -2) {
    threshold = setting("DCT_FAIL_ALLOC_FROM");
    after = setting("DCT_FAIL_ALLOC_AFTER");
  }
  if ((threshold >= 0 && size >= static_cast<std::size_t>(threshold)) || (after >= 0 && made >= after)) {
    errno = ENOMEM;
    return nullptr;
  }
  ++made;
  return __libc_malloc(size);
}
