// The writer's packing threads: each packs the next piece into a free slot,
// and the calling thread writes the slots in the order of the pieces.
#include "piece_packers.h"

#include <algorithm>
#include <memory>
#include <new>

#if DCT_THREADS
#include <atomic>
#include <thread>
#endif

#include "thread_waits.h"

namespace wordkiln {

#if DCT_THREADS
namespace {

struct Slot {
  PackedPiece piece;
  // One more than the number of the piece last packed here.
  Progress packed;
};

// Piece n goes into slot n % slots, which belongs to the packer that
// claimed n from when written counts past n - slots until its packed number
// is set, and then to the writing thread until written counts past n.
struct Packing {
  const PiecePlan& plan;
  const dictformat::CountTable& count_table;
  const WordTable& word_table;
  Slot* const slots;
  const std::size_t slot_count;
  std::atomic<std::size_t> claimed{0};  // pieces claimed by a packer
  Progress written{};                   // pieces written, or all once the writing stops
  std::atomic<bool> stopped{false};     // the writing stopped before the last piece
};

void pack_pieces(Packing& p) {
  for (;;) {
    const std::size_t n = p.claimed.fetch_add(1);
    if (n >= p.plan.count) return;
    wait_for(p.written, [&p, n](std::size_t written) { return written + p.slot_count > n; });
    if (p.stopped.load(std::memory_order_acquire)) return;
    Slot& slot = p.slots[n % p.slot_count];
    pack_piece(p.count_table, p.word_table, p.plan.starts[n], p.plan.starts[n + 1], slot.piece);
    advance(slot.packed, n + 1);
  }
}

void publish_written(Packing& p, std::size_t written) { advance(p.written, written); }

}  // namespace

std::optional<bool> pack_together(const PiecePlan& plan, const dictformat::CountTable& count_table,
                                  const WordTable& word_table, int packers,
                                  const std::function<bool(const PackedPiece&)>& write) {
  packers = std::min(packers, MOST_PACKERS);
  if (packers <= 0) return std::nullopt;
  // A slot for the piece being written and one more than the packers, so
  // that none waits while a piece is written.
  const auto slot_count = static_cast<std::size_t>(packers) + 2;
  const std::unique_ptr<Slot[]> slots(new (std::nothrow) Slot[slot_count]);
  if (!slots) return std::nullopt;
  Packing p{plan, count_table, word_table, slots.get(), slot_count};
  std::thread threads[MOST_PACKERS];
  int started = 0;
  while (started < packers && start_thread(threads[started], pack_pieces, p)) ++started;
  if (started == 0) return std::nullopt;
  bool all_written = true;
  for (std::size_t n = 0; n < plan.count; ++n) {
    Slot& slot = slots[n % slot_count];
    wait_for(slot.packed, [n](std::size_t packed) { return packed == n + 1; });
    if (!write(slot.piece)) {
      all_written = false;
      p.stopped.store(true, std::memory_order_release);
      publish_written(p, plan.count);
      break;
    }
    publish_written(p, n + 1);
  }
  for (int i = 0; i < started; ++i) threads[i].join();
  return all_written;
}
#else
std::optional<bool> pack_together(const PiecePlan&, const dictformat::CountTable&, const WordTable&, int,
                                  const std::function<bool(const PackedPiece&)>&) {
  return std::nullopt;
}
#endif

int default_packers() {
#if DCT_THREADS
  return spare_processors(1, MOST_PACKERS);
#else
  return 0;
#endif
}

}  // namespace wordkiln
