#pragma once
// The bitmap browser: shows any bitboard of the current position, any
// entry of the one-dimensional mask and attack tables, and the sliding
// attack entry that the current occupancy selects for a square.

#include <ostream>

#include "core/board.h"
#include "core/text_input.h"

namespace kest {

// Lists the bitboards on offer, reads a choice and, for the tables, a
// square, and shows the chosen bitboard. A choice or square outside the
// offered range, a word that is not a number, or the end of input ends the
// menu without showing anything. The earlier edition also prints the line
// state of the attack tables. Square pictures are drawn rotated when the
// board is shown rotated.
template <Edition E>
void bitmapMenu(std::ostream& out, TextInput& in, const Board& board, bool rotated);

}  // namespace kest
