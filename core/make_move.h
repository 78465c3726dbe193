#pragma once
// Making and taking back moves with incremental updates of every field of
// the position, and the game history they keep.
//
// The full edition's makeMove also hands the move to the other side and
// records the signature after the move; the earlier edition's leaves the
// side to its callers (switchSide) and records the signature before it.

#include "core/move.h"
#include "core/board.h"

namespace kest {

// Plays a move generated for the current position. No legality test.
template <Edition E>
void makeMove(Board& pos, Move m);

// Takes back the last move made, which must be m.
template <Edition E>
void unmakeMove(Board& pos, Move m);

// Hands the move to the other side: the side to move and its key in the
// signature (in the earlier edition also in the pawn signature).
template <Edition E>
inline void switchSide(Board& pos) {
  pos.sideToMove ^= 1;
  pos.signature ^= pos.keys->KEY_BLACK_TO_MOVE;
  if constexpr (E == Edition::Kest) pos.psignature ^= pos.keys->KEY_BLACK_TO_MOVE;
}

// The earlier edition's callers switch sides around every move; these do
// both for code that serves either edition.
template <Edition E>
inline void playMove(Board& pos, Move m) {
  makeMove<E>(pos, m);
  if constexpr (E == Edition::Kest) switchSide<E>(pos);
}

template <Edition E>
inline void takeBack(Board& pos, Move m) {
  if constexpr (E == Edition::Kest) switchSide<E>(pos);
  unmakeMove<E>(pos, m);
}

}  // namespace kest
