#pragma once
// The UCI "position" command: the initial position or a FEN, then the moves
// played from it in coordinate text. Everything is checked on a copy of the
// board first, so a refused line leaves the position as it was.

#include <string_view>

#include "core/board.h"
#include "core/move.h"
#include "core/result.h"

namespace kest {

// A position set from a "position" line.
struct UciPosition {
  // Plies of the game before the FEN's position, from its move number and
  // side to move (0 for the initial position); the time allocation counts
  // them with the moves played since.
  int earlierPlies = 0;
};

// Sets `board` from the arguments of a "position" line ("startpos" or "fen"
// and its fields, then optionally "moves" and the moves). A refused line
// fails with what is wrong and leaves the board unchanged.
Result<UciPosition> setUciPosition(Board& board, std::string_view args);

// The legal move of the board whose coordinate text is `word` (the
// promotion letter in either case), or a null move; `scratch` takes the
// legal moves.
Move legalMoveOfText(Board& board, std::string_view word, MoveList& scratch);

}  // namespace kest
