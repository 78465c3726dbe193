#pragma once
// The attack test: does a side attack at least one square of a set? Every
// legality, check and castling test of the engine goes through it.

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/board.h"

namespace kest {

// Whether any man of `side` attacks square t, by reverse lookups from t.
inline bool isSquareAttacked(const Board& pos, int side, Square t) {
  const Bitboard* men = pos.piecesOf(side);
  const Bitboard straight = men[ROOK] | men[QUEEN];
  const Bitboard diagonal = men[BISHOP] | men[QUEEN];
  // The line lookups only matter when a slider stands on one of t's lines.
  if (straight & ROOK_RAYS[t]) {
    if (rankAttacks(pos.occupiedSquares000(), t) & straight) return true;
    if (fileAttacks(pos.occupiedSquares090(), t) & straight) return true;
  }
  if (diagonal & BISHOP_RAYS[t]) {
    if (diagA8H1Attacks(pos.occupiedSquares045(), t) & diagonal) return true;
    if (diagA1H8Attacks(pos.occupiedSquares315(), t) & diagonal) return true;
  }
  if (KNIGHT_ATTACKS[t] & men[KNIGHT]) return true;
  const Bitboard pawnReach = side == WHITE_SIDE ? BLACK_PAWN_ATTACKS[t] : WHITE_PAWN_ATTACKS[t];
  if (pawnReach & men[PAWN]) return true;
  return (KING_ATTACKS[t] & men[KING]) != 0;
}

// Whether `side` attacks any square of `targets`; an empty set gives false.
inline bool isAttacked(const Board& pos, int side, Bitboard targets) {
  while (targets) {
    if (isSquareAttacked(pos, side, popFirst(targets))) return true;
  }
  return false;
}

// Whether a man of the other side attacks the king of `side`.
inline bool kingAttacked(const Board& pos, int side) {
  return isAttacked(pos, side ^ 1, pos.pieces(makePiece(side, KING)));
}

// Every square that `side` attacks.
inline Bitboard squaresAttackedBy(const Board& pos, int side) {
  Bitboard attacked = 0;
  for (Square s = 0; s < 64; ++s)
    if (isSquareAttacked(pos, side, s)) attacked |= bit(s);
  return attacked;
}

// The side to move is in check.
inline bool inCheck(const Board& pos) { return kingAttacked(pos, pos.sideToMove()); }

}  // namespace kest
