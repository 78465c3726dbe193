#pragma once
// What one search may do: how deep it may go, how long it may take, and
// whether it ponders. The caller decides them (from its settings and the
// clocks) and hands them in; the search changes none of the caller's state.

#include <cstdint>
#include <limits>
#include <vector>

#include "core/move.h"

namespace kest {

class StrengthLimit;

inline constexpr std::int64_t NO_TIME_LIMIT = std::numeric_limits<std::int64_t>::max();

// The time limit of a search, counted from its start, once the opponent
// plays the move it pondered on `elapsedMs` into the search: the time it
// may take from then on comes on top of the time already spent, and a sum
// beyond NO_TIME_LIMIT is no limit at all.
constexpr std::int64_t ponderHitTimeLimit(std::int64_t elapsedMs, std::int64_t timeMs) {
  return timeMs > NO_TIME_LIMIT - elapsedMs ? NO_TIME_LIMIT : elapsedMs + timeMs;
}

// Whether an iteration that starts `elapsedMs` into a search can end
// before `maxTimeMs`, taking twice as long as the one before it took
// (`lastIterationMs`): the growth of an iteration over the one before is
// seldom less.
constexpr bool iterationCanEnd(std::int64_t elapsedMs, std::int64_t lastIterationMs, std::int64_t maxTimeMs) {
  return lastIterationMs <= (maxTimeMs - elapsedMs) / 2;
}

// The limits of one search.
struct SearchLimits {
  int maxDepth = 32;                       // deepest iteration, plies
  std::int64_t maxTimeMs = NO_TIME_LIMIT;  // milliseconds for the whole search
  // No new iteration starts once this many milliseconds have passed; the
  // one running goes on until maxTimeMs.
  std::int64_t softTimeMs = NO_TIME_LIMIT;
  // Nodes the search may visit; it looks at the count together with the
  // clock, so it may pass the limit by a few hundred nodes.
  std::uint64_t maxNodes = std::numeric_limits<std::uint64_t>::max();
  // Pondering: the search runs on the opponent's time after the expected
  // reply `ponderMove` (null when there was none and the position itself is
  // searched). What a ponder search does differently is the edition's.
  bool pondering = false;
  Move ponderMove;
  // The search tells its reporter when it starts deepening (the console's
  // column header).
  bool announceStart = false;
  // The number of best root moves each iteration scores exactly and
  // reports, each with its own line (1: only the best).
  int multiPv = 1;
  // Only these root moves are searched (all when empty); moves that are not
  // legal in the position are left out.
  std::vector<Move> searchMoves;
  // The reporter hears of each root move as its search starts.
  bool reportRootMoves = false;
  // A mate the search must prove ("go mate"): it ends once it has found a
  // mate in at most this many moves for the side to move, and a longer
  // mate, or one against it, does not end it. 0: any mate found ends the
  // search, as always.
  int mateMoves = 0;
  // When something stops the search before it ends by itself (the node
  // count, the clock, the interface), its line is reported once more with
  // the nodes searched at the end.
  bool reportsLastLine = false;
  // A move under a clock: an iteration starts only when it can end before
  // maxTimeMs (iterationCanEnd).
  bool startsOnlyIterationsThatCanEnd = false;
  // A level below the engine's own strength to play at (none: full
  // strength). The search plays its move by the level's rules
  // (search/strength_limit.h) within the limits above.
  StrengthLimit* strength = nullptr;
};

}  // namespace kest
