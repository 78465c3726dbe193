#pragma once
// Whether the game on the board is over: mate, stalemate, repetition, the
// fifty-move rule or bare kings.

#include "core/board.h"

namespace kest {

// How the game on the board has ended, or None while it goes on.
enum class GameResult { None, WhiteMates, BlackMates, Stalemate, Repetition, FiftyMoveRule, InsufficientMaterial };

// The result of the current position. Repetitions count only positions
// with the same placement, side to move, castling rights and en-passant
// possibility; the board is restored.
GameResult gameResult(Board& board);

}  // namespace kest
