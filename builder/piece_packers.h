// Packing the writer's pieces on threads of their own, handed over in order.
#pragma once

#include <functional>
#include <optional>

#include "record_pieces.h"

namespace wordkiln {

// The most packing threads the writer starts.
inline constexpr int MOST_PACKERS = 4;

// Packs the pieces of plan on up to packers threads (at most MOST_PACKERS)
// and gives each, in order, to write on the calling thread, until write
// gives false or every piece has been given: that last result. Nothing,
// before any piece is given, where no thread or its storage can be had.
std::optional<bool> pack_together(const PiecePlan& plan, const dictformat::CountTable& count_table,
                                  const WordTable& word_table, int packers,
                                  const std::function<bool(const PackedPiece&)>& write);

// The packers for this machine: its processors less the one that writes, at
// most MOST_PACKERS; none below two processors.
int default_packers();

}  // namespace wordkiln
