#pragma once
// Move ordering of the earlier edition's search: one score per move from
// the history table, the tunable weights and the principal-variation list,
// sorted by descending score with a Shell sort. No killers, no table move.
// The interface is the full edition's (search/move_ordering.h).

#include <span>
#include <vector>

#include "core/move.h"
#include "search/kest_tunable_weights.h"
#include "search/move_ordering_sort.h"
#include "search/move_picker.h"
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

// The principal-variation list after it takes in a line: the line, then
// the moves of the old list whose squares the line does not have, in their
// order.
MoveList mergedPvList(const MoveList& line, const MoveList& old);

// The earlier edition's order from the history scores it is given and its
// own principal-variation list, under the weights of the moment (the
// tuner changes them between searches).
class KestMoveOrderer {
 public:
  KestMoveOrderer(SearchHistory& history, const TunableWeights& weights)
      : history_(history), weights_(weights) {}
  KestMoveOrderer(const KestMoveOrderer&) = delete;
  KestMoveOrderer& operator=(const KestMoveOrderer&) = delete;

  // A search starts with an empty principal-variation list; the history
  // holds the cut-offs of one iteration only.
  void searchStarts() { pv_.clear(); }
  void iterationStarts() { history_.clearHistory(); }
  // A line the search shows joins the principal-variation list.
  void learnLine(const MoveList& line) { pv_ = mergedPvList(line, pv_); }

  // The main search's order: history[from][to] plus the capture and the
  // principal-variation terms (ply counted from 0 at the root). The table
  // move plays no part.
  void orderMoves(int ply, std::span<Move> moves, Move hashMove);
  // The quiescence search's order: the capture terms alone.
  void orderCaptures(std::span<Move> moves);

  // The same orders, sorted in place and handed out by `picker`.
  void pickMoves(int ply, std::span<Move> moves, Move hashMove, MovePicker& picker) {
    orderMoves(ply, moves, hashMove);
    picker.startInOrder(moves);
  }
  void pickCaptures(std::span<Move> moves, MovePicker& picker) {
    orderCaptures(moves);
    picker.startInOrder(moves);
  }

  // Every cut-off counts, captures included: the history grows by the
  // weighted depth x depth (whole plies).
  void rememberCutoff(int /*ply*/, Depth depth, Move m) {
    history_.history[m.from()][m.to()] += weights_.cutoffBonus(depth);
  }

  const MoveList& pvList() const { return pv_; }

 private:
  SearchHistory& history_;
  const TunableWeights& weights_;
  MoveList pv_;
  std::vector<ScoredMove> scored_;
};

}  // namespace kest
