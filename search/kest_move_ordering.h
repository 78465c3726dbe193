#pragma once
// Move ordering of the earlier edition's search: one score per move from
// the history table, the tunable weights and the principal-variation list,
// sorted by descending score with a Shell sort. No killers, no table move.

#include <span>
#include <vector>

#include "core/move.h"
#include "search/kest_tunable_weights.h"
#include "search/move_ordering.h"
#include "search/move_ordering_sort.h"
#include "search/search_history.h"

namespace kest {

// Whether two moves go from the same square to the same square (the
// principal-variation list compares moves so).
inline bool sameSquares(Move a, Move b) { return a.from() == b.from() && a.to() == b.to(); }

// The capture terms of a move: for a capture MOVE_SCORE_CAPT plus the
// captured man's value x MOVE_SCORE_VICTIM less the mover's value x
// MOVE_SCORE_ATTACKER; a capturing promotion adds the promoted piece's
// value x MOVE_SCORE_VICTIM and MOVE_SCORE_PROMO. Anything else scores 0.
// Values P 100, N 300, B 300, R 500, Q 900, K 0.
std::int64_t kestCaptureScore(Move m, const TunableWeights& w);

// The principal-variation terms: MOVE_SCORE_PV_MAJOR when the entry at
// position `ply` of the list has the move's from and to squares, and
// MOVE_SCORE_PV_MINOR for every entry of the list that has them.
std::int64_t kestPvScore(Move m, int ply, const MoveList& pv, const TunableWeights& w);

template <>
class BasicMoveOrderer<Edition::Kest> {
 public:
  // The quiescence search's order: the capture terms alone.
  void orderCaptures(std::span<Move> moves, const TunableWeights& weights);

  // The main search's order: history[from][to] plus the capture and the
  // principal-variation terms (ply counted from 0 at the root).
  void orderMoves(int ply, std::span<Move> moves, const MoveList& pv, const HistoryScores& history,
                  const TunableWeights& weights);

 private:
  std::vector<ScoredMove> scored_;
};

using KestMoveOrderer = BasicMoveOrderer<Edition::Kest>;

}  // namespace kest
