// Threads of Wordkiln's intake and packers: how many to start, starting one, and waiting on a counter.
#pragma once

#if DCT_THREADS
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

// This machine's processors less busy, at most most.
inline int spare_processors(int busy, int most) {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - busy, 0, most);
}

// Waits until done(value) holds for the value of x, and gives that value.
// Work comes every few microseconds, and waking a blocked thread costs more
// than that, so it first spins, then yields, for a fraction of a
// millisecond; then it blocks until x changes, so that a slow input costs
// no processor time. Whoever changes x notifies.
template <class Done>
std::size_t wait_for(const std::atomic<std::size_t>& x, Done done) {
  std::size_t seen = x.load(std::memory_order_acquire);
  for (int i = 0; i < 64 && !done(seen); ++i) {
#if defined(__SSE2__) || defined(_M_X64)
    _mm_pause();
#endif
    seen = x.load(std::memory_order_acquire);
  }
  for (int i = 0; i < 256 && !done(seen); ++i) {
    std::this_thread::yield();
    seen = x.load(std::memory_order_acquire);
  }
  while (!done(seen)) {
    x.wait(seen, std::memory_order_acquire);
    seen = x.load(std::memory_order_acquire);
  }
  return seen;
}

// Starts a thread running f(args...); false if none can be had.
template <class... Args>
bool start_thread(std::thread& thread, void (*f)(Args&...), Args&... args) {
  try {
    thread = std::thread(f, std::ref(args)...);
    return true;
  } catch (const std::exception&) {  // no thread, or no storage for one
    return false;
  }
}

}  // namespace wordkiln
#endif
