#pragma once
// What the game flow and the front ends call of a search, whatever its
// policy: every MainSearch (search/main_search.h) is one, and SearchChoice
// (search/search_choice.h) hands the calls to the one chosen at run time.

#include <cstdint>

#include "core/move.h"
#include "core/types.h"
#include "search/search_control.h"
#include "search/search_limits.h"
#include "search/search_reporter.h"

namespace kest {

class EngineSearch {
 public:
  virtual ~EngineSearch() = default;

  // Chooses a move for the position within the limits (MainSearch::think).
  virtual Score think(MoveList& line, const SearchLimits& limits) = 0;
  // Sets the move-now flag.
  virtual void stopNow() = 0;
  // Ends pondering in a running search: from now on it may take `timeMs`
  // more milliseconds, and start no new iteration after `softTimeMs` more.
  virtual void ponderHit(std::int64_t timeMs, std::int64_t softTimeMs) = 0;
  // A new game: killers, histories and the last score cleared.
  virtual void newGame() = 0;
  // Killers and histories cleared (leaving set-up mode).
  virtual void clearHistoryTables() = 0;
  // The score of the last line reported; the caller may put back an
  // earlier one.
  virtual Score lastScore() const = 0;
  virtual void setLastScore(Score s) = 0;
  // What the search asks between nodes whether it must stop; the input
  // rule after resetControl. Who hears of its lines.
  virtual void setControl(SearchControl& control) = 0;
  virtual void resetControl() = 0;
  virtual void setReporter(SearchReporter& reporter) = 0;
  // Nodes and milliseconds of the current or last search.
  virtual std::uint64_t nodes() const = 0;
  virtual std::int64_t elapsedMs() const = 0;
};

}  // namespace kest
