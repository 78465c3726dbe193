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
// isolated, backward and lone-on-its-file terms. Per king: on the d or e
// file a penalty per pawnless file among the three around it; elsewhere the
// shelter of the three files of its wing (a-c or f-h), the inner one
// counting half and a pawnless edge file a fixed penalty.
PawnBlock computePawnBlock(const Board& board);

}  // namespace kest
