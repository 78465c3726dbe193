#pragma once
// The set-up editor: a position is built rank by rank from typed words, the
// side to move is chosen, and the editor is left once the position passes
// the validity test.

#include <ostream>

#include "core/board.h"
#include "core/display.h"
#include "core/text_input.h"

namespace kest {

// Empties every square and rebuilds the board; the side to move stays.
template <Edition E>
void clearBoard(Board& board);

// Runs the editor on the board, showing it before every prompt, until
// "exit" finds the position valid or the input ends; at the end of input an
// invalid position gives way to the initial one. On leaving, the game line
// is emptied and starts with castling rights wherever king and rook stand
// at home and no en-passant square. "r" turns the board display round and
// "new" shows it normal again. The caller clears the search's history
// tables.
template <Edition E>
void setupMode(std::ostream& out, TextInput& in, Board& board, BoardOrientation& orientation);

}  // namespace kest
