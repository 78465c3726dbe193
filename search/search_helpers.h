#pragma once
// Threads that search beside the main search of a position: they start
// when it starts deepening, share its transposition table, and stop when it
// ends. Only the main search reads the input and the clock, reports, and
// decides the move; the helpers' work reaches it through the table.

#include <cstdint>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"
#include "search/search_limits.h"

namespace kest {

class SearchHelpers {
 public:
  virtual ~SearchHelpers() = default;

  // The helpers start searching copies of `board` within `limits` (those
  // of the main search; a helper runs until stop whatever their time).
  virtual void start(const Board& board, const SearchLimits& limits) = 0;

  // Tells every helper to stop and waits until all of them are idle.
  virtual void stop() = 0;

  // Nodes the helpers have searched since the last start: while they run,
  // as far as each has told (every few hundred microseconds); after stop,
  // exactly.
  virtual std::uint64_t nodes() const = 0;

  // The deepest iteration any helper has completed in the current search,
  // as far as they have told (0 for none).
  virtual int deepestCompleted() const = 0;

  // After stop: when a helper completed an iteration deeper than `depth`,
  // the line and score of the deepest one (the first helper of that
  // depth) into `line` and `score`, and its depth; otherwise 0, and both
  // stay as they were.
  virtual int deeperLine(int depth, MoveList& line, Score& score) const = 0;
};

// Runs the helpers for as long as it lives; none when `helpers` is null.
class HelpersRunning {
 public:
  HelpersRunning(SearchHelpers* helpers, const Board& board, const SearchLimits& limits) : helpers_(helpers) {
    if (helpers_ != nullptr) helpers_->start(board, limits);
  }
  ~HelpersRunning() {
    if (helpers_ != nullptr) helpers_->stop();
  }
  HelpersRunning(const HelpersRunning&) = delete;
  HelpersRunning& operator=(const HelpersRunning&) = delete;

 private:
  SearchHelpers* helpers_;
};

}  // namespace kest
