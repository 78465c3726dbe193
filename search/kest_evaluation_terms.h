#pragma once
// The terms of the earlier edition's evaluation beyond its pawn block. A
// routine templated on a side returns its value as good for that side; the
// evaluation adds white's and subtracts black's.

#include "core/board.h"
#include "core/geometry.h"
#include "search/evaluation_terms.h"
#include "search/kest_evaluation_weights.h"

namespace kest {

// Closeness of one side's pawns, knights, bishops, rooks and queens to the
// enemy king. Pawns count here at every evaluation: the pawn table does not
// keep their tropism.
template <int Us>
int kestTropism(const Board& b) {
  const auto& distance = DISTANCE[b.kingLocation(Us ^ 1)];
  return sumTropism(b.pieces(makePiece(Us, PAWN)), KEST_PAWN_TROPISM, distance) +
         sumTropism(b.pieces(makePiece(Us, KNIGHT)), KEST_KNIGHT_TROPISM, distance) +
         sumTropism(b.pieces(makePiece(Us, BISHOP)), KEST_BISHOP_TROPISM, distance) +
         sumTropism(b.pieces(makePiece(Us, ROOK)), KEST_ROOK_TROPISM, distance) +
         sumTropism(b.pieces(makePiece(Us, QUEEN)), KEST_QUEEN_TROPISM, distance);
}

// King placement, not blended: the middlegame table while the opponent's
// material (pawns included) exceeds 1200, else the endgame table.
template <int Us>
int kestKingPlacement(const Board& b) {
  const Square k = relativeSquare<Us>(b.kingLocation(Us));
  return b.valMat(Us ^ 1) > KEST_KING_MIDDLEGAME_MATERIAL ? KEST_KING_MIDDLEGAME_TABLE[k]
                                                          : KING_ENDGAME_TABLE[k];
}

// Material imbalance, white minus black, from the counts of minors and
// majors (rooks and queens, a queen counting one), always applied: a queen
// against none with equal counts; more minors with equal majors; two
// minors or more against one major, three or more against two.
inline int kestMaterialImbalance(const Board& b) {
  constexpr int U = KEST_IMBALANCE;
  const int wm = b.minors(WHITE_SIDE);
  const int bm = b.minors(BLACK_SIDE);
  const int wj = b.pieceCount(WHITE_ROOK) + b.pieceCount(WHITE_QUEEN);
  const int bj = b.pieceCount(BLACK_ROOK) + b.pieceCount(BLACK_QUEEN);
  if (wm == bm) {
    if (wj != bj) return 0;
    const bool whiteQueen = b.pieceCount(WHITE_QUEEN) > 0;
    const bool blackQueen = b.pieceCount(BLACK_QUEEN) > 0;
    return whiteQueen == blackQueen ? 0 : whiteQueen ? U : -U;
  }
  const int majorGap = wj > bj ? wj - bj : bj - wj;
  if (majorGap == 0) return wm > bm ? U : -U;
  if (majorGap > 2) return 0;
  // One major unit is worth two minors more, two are worth three more.
  const int minorsNeeded = majorGap + 1;
  if (wm >= bm + minorsNeeded) return U;
  if (bm >= wm + minorsNeeded) return -U;
  return 0;
}

}  // namespace kest
