#pragma once
// The time of one move under a UCI clock. The engine's own clock, its
// increment and the moves left to the next control (as sent, or an
// estimate) give a target: the clock with the increments to come, less the
// time the interface and the line to it take at every move to come, shared
// out evenly. The search starts no new iteration past the soft limit and
// stops at the hard limit, three times the target (but for the first
// moves out of the book, which get the target at most). Both stay within the clock less that overhead,
// so the engine never loses on time by thinking.

#include <cstdint>
#include <optional>

namespace kest {

// The clock of the side to move as a "go" line gives it.
struct UciClock {
  std::int64_t timeMs = 0;
  std::int64_t incrementMs = 0;
  std::optional<std::int64_t> movesToGo;  // moves to the next control, if any
  int pliesPlayed = 0;                    // in the game so far
  // The moves the engine has searched in this game since the book last
  // answered (or since the game began), when that is known.
  std::optional<int> movesOutOfBook = std::nullopt;
};

// The limits of one move.
struct UciTimeBudget {
  std::int64_t softMs = 0;  // no iteration starts after this
  std::int64_t hardMs = 0;  // the search stops here
};

class UciTimeManager {
 public:
  // Milliseconds held back from every move by default.
  static constexpr std::int64_t DEFAULT_OVERHEAD_MS = 30;
  static constexpr std::int64_t MAX_OVERHEAD_MS = 5000;
  // Moves the clock is spread over at most, and the estimate of the moves
  // left without a control: from ESTIMATE_MOVES at the start down to
  // LEAST_ESTIMATE late in the game.
  static constexpr std::int64_t MOST_MOVES_TO_GO = 50;
  static constexpr std::int64_t ESTIMATE_MOVES = 40;
  static constexpr std::int64_t LEAST_ESTIMATE = 20;
  // The first moves out of the book, searched on a table that knows little
  // of the game yet, take no more than the target: so many of them.
  static constexpr int AVERAGE_SHARE_MOVES = 4;

  // The budget of the move for the clock, holding back `overheadMs`.
  static UciTimeBudget plan(const UciClock& clock, std::int64_t overheadMs);

  // The moves the clock is spread over.
  static std::int64_t movesLeft(const UciClock& clock);
};

}  // namespace kest
