#pragma once
// How the search tells its front end about progress. The search never
// formats protocol text itself; each program prints its own lines.

#include <cstdint>
#include <ostream>

#include "core/move.h"
#include "core/types.h"
#include "search/search_settings.h"

namespace kest {

// Where the search stands when it reports a line.
struct SearchProgress {
  std::uint64_t nodes = 0;
  std::int64_t elapsedMs = 0;
  bool pondering = false;
  Move ponderMove;   // the opponent's reply pondered on; null for none
  int selDepth = 0;  // the deepest ply the search has reached
  // Which of the best root moves the line is for: 1 for the best, 2 for
  // the second best, and so on.
  int pvIndex = 1;

  // Nodes per millisecond (thousands a second); 0 before the first
  // millisecond.
  std::uint64_t knps() const { return elapsedMs < 1 ? 0 : nodes / static_cast<std::uint64_t>(elapsedMs); }
};

// The receiver of the search's progress reports.
class SearchReporter {
 public:
  virtual ~SearchReporter() = default;

  // A search is about to start deepening and asked to say so.
  virtual void searchStarted() = 0;

  // A line to show: the retrieved line, a new best line at the root, or the
  // line of a completed iteration.
  virtual void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) = 0;

  // The search of root move `m`, number `number` (from 1) in this
  // iteration's order, starts; asked for by the limits.
  virtual void rootMoveStarted(Move m, int number, int depth, const SearchProgress& progress) {
    (void)m, (void)number, (void)depth, (void)progress;
  }
};

// A reporter that prints nothing, for measurements.
class SilentReporter : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList&, int, Score, const SearchProgress&) override {}
};

// A reporter that prints to a program's output in the form its settings
// ask for (console or xboard, post on or off); each program has its own
// lines.
class PrintingReporter : public SearchReporter {
 protected:
  PrintingReporter(std::ostream& out, const SearchSettings& settings) : out_(out), settings_(settings) {}

  std::ostream& out_;
  const SearchSettings& settings_;
};

}  // namespace kest
