#pragma once
// The UCI "info" lines: the search's progress (depth, the deepest ply
// reached, which of the best lines, score in centipawns or as a mate in
// moves, nodes, speed, the table's use, time and the line in coordinate
// text), the root move being searched on long searches, and the engine's
// messages as "info string".

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/board.h"
#include "search/search_reporter.h"
#include "search/transposition_table.h"

namespace kest {

// Prints "info string " and the text as one line: what the engine tells
// the interface's user (refused input, the book move).
void infoString(std::ostream& out, std::string_view text);

// "cp 35", or "mate 3" / "mate -2" for a score of a mate found (the search
// scores a mate at ply p as 9999 - p for the winner): moves, not plies,
// positive when the side to move mates.
std::string uciScoreText(Score score);

// The same for a score that comes with its line of `linePlies` moves. A
// table record may hand a mate score from another distance to the root,
// so the line decides: when it ends in mate (`lineMates`) the mate is the
// one it shows; otherwise the mate lies beyond the line's end, and a
// shorter distance is not claimed.
std::string uciScoreText(Score score, std::size_t linePlies, bool lineMates);

// Whether the line, played from the position, ends with the side to move
// checkmated. Moves that are not legal end the walk (false).
bool lineEndsInMate(const Board& position, const MoveList& line);

// The line followed on by the table's moves (each legal where it is
// played, at most MATE_LINE_EXTENSION of them) as far as a checkmate: the
// search cuts its line at a table record, which may hold the rest of a
// mate. The line itself when the moves do not end in mate.
MoveList lineToMate(const Board& position, const MoveList& line, const TranspositionTable& table);
inline constexpr std::size_t MATE_LINE_EXTENSION = 32;

// The line followed on by the table's moves (each legal where it is
// played) until it is `plies` long, the game ends, or the table has no move
// for the position reached: the search cuts its line at a table record, so
// that a line at the start of an iteration can be two moves long, though
// the table holds the rest of it.
MoveList lineCompleted(const Board& position, const MoveList& line, const TranspositionTable& table,
                       std::size_t plies);

// Prints one "info" line for every line the search reports, and now and
// then the root move being searched.
class UciReporter : public SearchReporter {
 public:
  // How often the root move is shown, and from when on in a search.
  static constexpr std::int64_t CURRMOVE_FROM_MS = 1000;
  static constexpr std::int64_t CURRMOVE_EVERY_MS = 250;

  // `root` is the position searched, `table` the main table.
  UciReporter(std::ostream& out, const Board& root, const TranspositionTable& table)
      : out_(out), root_(root), table_(table) {}

  // A search starts that reports `multiPv` best lines (the "multipv"
  // field is printed only when it is more than one).
  void searchStarts(int multiPv) {
    multiPv_ = multiPv;
    lastShown_.clear();
  }

  void searchStarted() override {}
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;
  void rootMoveStarted(Move m, int number, int depth, const SearchProgress& progress) override;

 private:
  std::ostream& out_;
  const Board& root_;
  const TranspositionTable& table_;
  int multiPv_ = 1;
  // The last line shown of each of the best lines in this search.
  std::vector<MoveList> lastShown_;
  std::int64_t lastCurrMoveMs_ = -1;  // when the root move was last shown
};

}  // namespace kest
