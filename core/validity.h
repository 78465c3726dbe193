#pragma once
// The validity test of a position that is about to go into play.

#include "core/board.h"
#include "core/result.h"

namespace kest {

// Success when the position is valid, else the first failing test as its
// message ("No white king found", ..., "There is a black pawn on the 8th
// rank", and last "The side not to move is in check").
Result<> checkPosition(const Board& board);

// Hands the move to the other side without a move ("white", "black" at the
// console), unless the side to move is in check: the other side could then
// take the king: that refusal fails with "The side not to move is in
// check".
template <Edition E>
Result<> handOverMove(Board& board);

}  // namespace kest
