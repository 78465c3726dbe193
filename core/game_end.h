#pragma once
// Whether the game on the board is over: mate, stalemate, repetition, the
// fifty-move rule or bare kings.

#include <string_view>

#include "core/board.h"

namespace kest {

// How the game on the board has ended, or None while it goes on.
enum class GameResult {
  None,
  WhiteMates,
  BlackMates,
  Stalemate,
  Repetition,
  FiftyMoveRule,
  InsufficientMaterial
};

// The result of the current position and the repetition count behind it.
// Repetitions count only positions with the same placement, side to move,
// castling rights and en-passant possibility; the board is restored.
//
// The full edition: mate or stalemate; the third occurrence of the
// position since the last pawn move or capture; more than 100 reversible
// plies; bare kings. `occurrences` counts the current position with it.
//
// The earlier edition: mate; the position stood more than twice before
// (`occurrences` counts those earlier times, and is 0 after a mate);
// stalemate; bare kings. It has no fifty-move rule.
struct GameState {
  GameResult result = GameResult::None;
  int occurrences = 0;
};

template <Edition E>
GameState gameState(Board& board);

// The text of a result as the game records keep it, e.g.
// "1-0 {White mates}"; empty for None.
std::string_view resultText(GameResult result);

// The full edition's result alone.
GameResult gameResult(Board& board);

}  // namespace kest
