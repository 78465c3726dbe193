#pragma once
// What each edition's search is made of and the numbers that tell the two
// apart. The search is written once; where the editions differ it asks
// these traits.

#include <cstdint>

#include "core/types.h"
#include "search/evaluation.h"
#include "search/kest_move_ordering.h"
#include "search/kest_tunable_weights.h"
#include "search/move_ordering.h"
#include "search/transposition_table.h"

namespace kest {

template <Edition E>
struct SearchTraits;

// What the full edition's search can be told beyond its limits: nothing.
struct NoSearchOptions {};

// The earlier edition's switches and weights, changed by its commands and
// its tuner between searches.
struct KestSearchOptions {
  bool nullMoveEnabled = true;  // the "nullmove" switch
  TunableWeights weights;       // move ordering and null-move weights
};

// The full edition: depth in quarter plies with a check extension, killers
// and history, a null move for sides with more than 9 points of pieces, and
// draws scored -80.
template <>
struct SearchTraits<Edition::Kestx> {
  using Evaluator = kest::Evaluator;
  using Table = kest::TranspositionTable;
  using Orderer = kest::MoveOrderer;
  using Options = NoSearchOptions;

  static constexpr Depth ONE_PLY = 4;
  static constexpr Score DRAW_SCORE = -80;   // repetition and fifty-move draws
  static constexpr Score MATE_FOUND = 9935;  // deepening stops beyond this
  static constexpr Depth NULL_MOVE_REDUCTION = 12;
  static constexpr int NULL_MOVE_MIN_PIECES = 9;  // more than this, pawns not counted
  // A ponder search has no time limit and does not write its lines to the
  // table.
  static constexpr bool PONDER_HAS_TIME_LIMIT = false;
  static constexpr bool PONDER_STORES_LINES = false;
};

// The earlier edition: depth in whole plies without extensions, the
// tunable ordering against the principal-variation list, a null move
// tried whatever the material, repetitions counted over the whole game,
// draws scored 0 and no fifty-move rule.
template <>
struct SearchTraits<Edition::Kest> {
  using Evaluator = kest::KestEvaluator;
  using Table = kest::KestTranspositionTable;
  using Orderer = kest::KestMoveOrderer;
  using Options = KestSearchOptions;

  static constexpr Depth ONE_PLY = 1;
  static constexpr Score DRAW_SCORE = 0;
  static constexpr Score MATE_FOUND = 9968;
  // A ponder search keeps its (day-long) time limit and stores its lines.
  static constexpr bool PONDER_HAS_TIME_LIMIT = true;
  static constexpr bool PONDER_STORES_LINES = true;
};

}  // namespace kest
