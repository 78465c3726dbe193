/*
 * Gives each move a single sum of history, capture and principal-variation terms and sorts the
 * list by it in place. The weights are read at each call, so a change to them affects the next
 * sort.
 */
#include "search/kest_move_ordering.h"

#include <algorithm>

#include "core/piece_tables.h"

namespace kest {
std::int64_t kestCaptureScore(Move m, const TunableWeights& w) {
  if (!m.isCapture()) return 0;
  // A pawn taking a queen scores MOVE_SCORE_CAPT + 900 x MOVE_SCORE_VICTIM - 100 x
  // MOVE_SCORE_ATTACKER.
  std::int64_t s = w.MOVE_SCORE_CAPT + MATERIAL_VALUE[m.capture()] * w.MOVE_SCORE_VICTIM -
                   MATERIAL_VALUE[m.piece()] * w.MOVE_SCORE_ATTACKER;
  if (m.isPromotion()) s += MATERIAL_VALUE[m.promote()] * w.MOVE_SCORE_VICTIM + w.MOVE_SCORE_PROMO;
  return s;
}

std::int64_t kestPvScore(Move m, int ply, const MoveList& pv, const TunableWeights& w) {
  std::int64_t s = 0;
  if (ply >= 0 && static_cast<std::size_t>(ply) < pv.size() && sameSquares(pv[ply], m))
    s += w.MOVE_SCORE_PV_MAJOR;
  // The entry at `ply` is counted here again, so a match there earns both bonuses.
  for (Move p : pv)
    if (sameSquares(p, m)) s += w.MOVE_SCORE_PV_MINOR;
  return s;
}

MoveList mergedPvList(const MoveList& line, const MoveList& old) {
  MoveList merged = line;
  for (Move o : old) {
    // Promotions to different pieces share their squares and count as the same move here.
    const bool inLine = std::any_of(line.begin(), line.end(), [&](Move m) { return sameSquares(m, o); });
    if (!inLine) merged.push_back(o);
  }
  return merged;
}

void KestMoveOrderer::orderCaptures(std::span<Move> moves) {
  sortByScore(
      moves, scored_, [&](Move m) { return kestCaptureScore(m, weights_); }, shellSortDescending);
}

void KestMoveOrderer::orderMoves(int ply, std::span<Move> moves, Move /*hashMove*/) {
  sortByScore(
      moves, scored_,
      [&](Move m) {
        return history_.history[m.from()][m.to()] + kestCaptureScore(m, weights_) +
               kestPvScore(m, ply, pv_, weights_);
      },
      shellSortDescending);
}

}  // namespace kest
