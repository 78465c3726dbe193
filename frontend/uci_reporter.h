#pragma once
// The UCI "info" lines: the search's progress (depth, score in centipawns
// or as a mate in moves, nodes, speed, time and the line in coordinate
// text) and the engine's messages as "info string".

#include <ostream>
#include <string>
#include <string_view>

#include "search/search_reporter.h"

namespace kest {

// Prints "info string " and the text as one line: what the engine tells
// the interface's user (refused input, the book move).
void infoString(std::ostream& out, std::string_view text);

// "cp 35", or "mate 3" / "mate -2" for a score of a mate found (the search
// scores a mate at ply p as 9999 - p for the winner): moves, not plies,
// positive when the side to move mates.
std::string uciScoreText(Score score);

// Prints one "info" line for every line the search reports.
class UciReporter : public SearchReporter {
 public:
  explicit UciReporter(std::ostream& out) : out_(out) {}

  void searchStarted() override {}
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;

 private:
  std::ostream& out_;
};

}  // namespace kest
