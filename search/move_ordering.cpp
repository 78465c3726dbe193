#include "search/move_ordering.h"

#include "core/attack_test.h"
#include "core/piece_tables.h"

namespace kest {

int captureScore(const Board& board, Move m) {
  const int captured = MATERIAL_VALUE[m.capture()];
  const int mover = MATERIAL_VALUE[m.piece()];
  int s = 10 * captured - mover;
  if (m.isPromotion()) s += 10 * MATERIAL_VALUE[m.promote()];
  if (captured < mover && isAttacked(board, colourOf(m.piece()) ^ 1, bit(m.to()))) s -= 10 * mover;
  return s;
}

void BasicMoveOrderer<Edition::Kestx>::orderCaptures(const Board& board, MoveList& moves) {
  sortByScore(
      moves, scored_, [&](Move m) { return captureScore(board, m); }, stableSortDescending);
}

void BasicMoveOrderer<Edition::Kestx>::orderMoves(const Board& board, int ply, MoveList& moves, Move hashMove,
                                                  const SearchHistory& history) {
  good_.clear();
  bad_.clear();
  quiet_.clear();
  killers_.clear();
  bool hashFound = false;
  const bool killersHere = ply < KILLER_PLIES;
  for (Move m : moves) {
    if (!hashMove.isNull() && !hashFound && m == hashMove) {
      hashFound = true;
      continue;
    }
    if (isCaptureOrPromotion(m)) {
      int s = captureScore(board, m);
      (s >= 0 ? good_ : bad_).push_back({m, s});
    } else if (killersHere && (m == history.killer1[ply] || m == history.killer2[ply])) {
      killers_.push_back(m);
    } else {
      quiet_.push_back({m, history.history[m.from()][m.to()]});
    }
  }
  stableSortDescending(good_);
  stableSortDescending(bad_);
  stableSortDescending(quiet_);
  std::size_t n = 0;
  if (hashFound) moves[n++] = hashMove;
  for (const ScoredMove& s : good_) moves[n++] = s.move;
  for (Move m : killers_) moves[n++] = m;
  for (const ScoredMove& s : bad_) moves[n++] = s.move;
  for (const ScoredMove& s : quiet_) moves[n++] = s.move;
}

}  // namespace kest
