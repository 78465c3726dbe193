#pragma once
// The search's progress as UCI "info" lines: depth, score in centipawns or
// as a mate in moves, nodes, speed, time and the line in coordinate text.

#include <ostream>
#include <string>

#include "search/search_reporter.h"

namespace kest {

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
