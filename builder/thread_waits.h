// Threads of Wordkiln's intake and packers: how many to start, starting one, and waiting on a counter.
#pragma once

#if DCT_THREADS
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace wordkiln {

// This machine's processors less busy, at most most.
inline int spare_processors(int busy, int most) {
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - busy, 0, most);
}

// A count that threads wait on, and whoever changes it wakes them. The
// standard library's own waiting on an atomic has missed wake-ups in some
// toolchains (GCC 12's for Windows left Wordkiln asleep for good), so a
// sleeper waits on a condition variable; the lock is taken only when
// someone sleeps.
struct Progress {
  Progress() : value(0) {}
  explicit Progress(std::size_t start) : value(start) {}
  std::atomic<std::size_t> value;
  std::atomic<int> sleepers{0};
  std::mutex lock;
  std::condition_variable changed;
};

inline void wake(Progress& p) {
  // Both this load and a sleeper's count are sequentially consistent with
  // the change of value: either the sleeper sees the new value or it is
  // counted here.
  if (p.sleepers.load() == 0) return;
  { const std::lock_guard<std::mutex> guard(p.lock); }
  p.changed.notify_all();
}

inline void advance(Progress& p, std::size_t value) {
  p.value.store(value);
  wake(p);
}

inline void count_one(Progress& p) {
  p.value.fetch_add(1);
  wake(p);
}

// Waits until done(value) holds for the value of p, and gives that value.
// Work comes every few microseconds, and waking a sleeping thread costs
// more than that, so it first spins, then yields, for a fraction of a
// millisecond; then it sleeps until woken, so that a slow input costs no
// processor time.
template <class Done>
std::size_t wait_for(Progress& p, Done done) {
  std::size_t seen = p.value.load(std::memory_order_acquire);
  for (int i = 0; i < 64 && !done(seen); ++i) {
#if defined(__SSE2__) || defined(_M_X64)
    _mm_pause();
#endif
    seen = p.value.load(std::memory_order_acquire);
  }
  for (int i = 0; i < 256 && !done(seen); ++i) {
    std::this_thread::yield();
    seen = p.value.load(std::memory_order_acquire);
  }
  if (done(seen)) return seen;
  p.sleepers.fetch_add(1);
  {
    std::unique_lock<std::mutex> guard(p.lock);
    p.changed.wait(guard, [&] {
      seen = p.value.load();
      return done(seen);
    });
  }
  p.sleepers.fetch_sub(1);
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
