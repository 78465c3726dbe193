#pragma once
// The positions the tuner learns from: extracted from the engine's games
// with the game's result, kept only when quiet, and written one to a line
// as "FEN;result" (1, 0.5 or 0 from white's point of view).

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "core/board.h"

namespace kest {

// The placement and side to move of a position as FEN, with no castling
// rights, no en-passant square and the counters at 0 1 (the evaluation
// reads neither).
std::string fenOf(const Board& board);

// Whether a position is quiet enough to learn from: the side to move is
// not in check and no sequence of captures and promotions changes the
// material balance it has (a quiescence search over material alone finds
// the static balance).
bool isQuiet(Board& board);

// The quiet position at the end of the line of captures and promotions a
// quiescence search over material alone plays from a position (the
// position itself when it is quiet), as FEN; none when the side to move is
// in check or the line ends in check. The board is left as it was.
std::optional<std::string> quietFen(Board& board);

// What the extraction keeps of each game.
struct ExtractionRules {
  int skipPlies = 2;    // plies after the opening line that give no position
  bool resolve = true;  // a position that is not quiet gives the end of its capture line
};

// The counts of an extraction.
struct ExtractionCounts {
  std::int64_t games = 0;
  std::int64_t positions = 0;  // written
  std::int64_t resolved = 0;   // written: the end of a not quiet position's capture line
  std::int64_t notQuiet = 0;   // skipped: in check or not quiet, unresolved
  std::int64_t badGames = 0;   // lines that could not be replayed
};

// Reads games, one to a line: the result (1-0, 0-1 or 1/2-1/2), the number
// of plies of the opening line, then the moves in coordinate form; writes
// the positions the rules keep as "FEN;result" lines. A line whose result
// or moves cannot be read is counted as bad and skipped.
ExtractionCounts extractPositions(std::istream& games, std::ostream& positions, const ExtractionRules& rules);

// The result of a "FEN;result" line and its FEN, or none when the line has
// no result of 0, 0.5 or 1.
struct LabelledFen {
  std::string_view fen;
  double result;
};
std::optional<LabelledFen> splitPositionLine(std::string_view line);

}  // namespace kest
