#pragma once
// The pawn-structure block of the evaluation: pawn scores, passed pawns and
// king shelter. It depends on pawns and kings only, which is why the pawn
// table can cache it under the pawn signature.

#include "core/board.h"
#include "search/pawn_table.h"

namespace kest {

// Computes the block for a position with both kings on the board.
//
// Per pawn: tropism towards the enemy king, passed-pawn bonus (base, square,
// supported, advanced, own king adjacent), doubled (only the rear pawn pays),
// isolated, backward and lone-on-its-file terms. Per king: the shelter of
// the three files around it, or on the d and e files a penalty per file
// without pawns.
PawnBlock computePawnBlock(const Board& board);

}  // namespace kest
