#pragma once
// Whether the game on the board is over: mate, stalemate, repetition, the
// fifty-move rule or bare kings.

#include <string>
#include <string_view>

#include "core/board.h"

namespace kest {

// How the game on the board has ended, or None while it goes on.
enum class GameResult { None, WhiteMates, BlackMates, Stalemate, Repetition, FiftyMoveRule, InsufficientMaterial };

// The result of the current position. Repetitions count only positions
// with the same placement, side to move, castling rights and en-passant
// possibility; the board is restored.
GameResult gameResult(Board& board);

// The text written to the game file, e.g. "1-0 {White mates}".
std::string_view resultText(GameResult result);

// The text claimed on standard output, e.g. "1-0 {White mates (Kest)}".
std::string announcedText(GameResult result);

}  // namespace kest
