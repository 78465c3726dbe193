#pragma once
// What each edition's search is made of and the numbers that tell the two
// apart. The search is written once; where the editions differ it asks
// these traits.

#include <cstdint>

#include "core/types.h"
#include "search/evaluation.h"
#include "search/move_ordering.h"
#include "search/transposition_table.h"

namespace kest {

template <Edition E>
struct SearchTraits;

// The full edition: depth in quarter plies with a check extension, killers
// and history, a null move for sides with more than 9 points of pieces, and
// draws scored -80.
template <>
struct SearchTraits<Edition::Kestx> {
  using Evaluator = kest::Evaluator;
  using Table = kest::TranspositionTable;
  using Orderer = kest::MoveOrderer;

  static constexpr Depth ONE_PLY = 4;
  static constexpr Score DRAW_SCORE = -80;     // repetition and fifty-move draws
  static constexpr Score MATE_FOUND = 9935;    // deepening stops beyond this
  static constexpr Depth NULL_MOVE_REDUCTION = 12;
  static constexpr int NULL_MOVE_MIN_PIECES = 9;  // more than this, pawns not counted
  // A ponder search has no time limit and does not write its lines to the
  // table.
  static constexpr bool PONDER_HAS_TIME_LIMIT = false;
  static constexpr bool PONDER_STORES_LINES = false;
};

}  // namespace kest
