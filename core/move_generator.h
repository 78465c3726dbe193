#pragma once
// The pseudo-legal move generator: every move the men of one side can make
// by their movement rules, castling and en passant included, onto the
// squares of a target set. The mover's king may be left in check; callers
// make each move and test it.

#include "core/board.h"
#include "core/move.h"
#include "core/move_buffer.h"

namespace kest {

// Empties `list` and appends the moves of `side` whose destination lies in
// `target`. The full edition lists pawns, knights, bishops, rooks, queens,
// king; the earlier edition knights, bishops, rooks, queens, pawns, king.
template <Edition E>
void generateMoves(const Board& pos, int side, Bitboard target, MoveList& list);
// The same into room of a fixed size, for the search and perft.
template <Edition E>
void generateMoves(const Board& pos, int side, Bitboard target, MoveBuffer& list);

// The three target sets in use.
inline Bitboard allTargets(const Board& pos, int side) { return ~pos.sidePieces(side); }
inline Bitboard captureTargets(const Board& pos, int side) { return pos.sidePieces(side ^ 1); }
inline Bitboard quietTargets(const Board& pos) { return ~pos.occupiedSquares000(); }

}  // namespace kest
