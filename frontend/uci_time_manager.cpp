#include "frontend/uci_time_manager.h"

#include <algorithm>

namespace kest {
namespace {

// Saturating arithmetic on clock values an interface may send as anything.
std::int64_t clampMs(std::int64_t v) { return std::clamp<std::int64_t>(v, 0, std::int64_t{1} << 50); }

}  // namespace

std::int64_t UciTimeManager::movesLeft(const UciClock& clock) {
  if (clock.movesToGo && *clock.movesToGo > 0) return std::min(*clock.movesToGo, MOST_MOVES_TO_GO);
  const std::int64_t movesPlayed = std::max(clock.pliesPlayed, 0) / 2;
  return std::clamp(ESTIMATE_MOVES - movesPlayed / 2, LEAST_ESTIMATE, ESTIMATE_MOVES);
}

UciTimeBudget UciTimeManager::plan(const UciClock& clock, std::int64_t overheadMs) {
  const std::int64_t time = clampMs(clock.timeMs);
  const std::int64_t overhead = clampMs(overheadMs);
  const std::int64_t available = clampMs(time - overhead);
  const std::int64_t increment = clampMs(clock.incrementMs);
  const std::int64_t moves = movesLeft(clock);
  // Every move to come costs the interface's overhead besides the thinking,
  // and every one but the last before the control brings its increment: what
  // is left for thinking is shared out evenly.
  const std::int64_t thinking = clampMs(time + increment * (moves - 1) - overhead * (moves + 1));
  const std::int64_t target = thinking / moves;
  // However the search goes, the clock keeps half of what is left for the
  // moves after this one (a tenth at the last move before a control).
  const std::int64_t cap = moves == 1 ? available - available / 10 : available / 2;
  UciTimeBudget b;
  const bool firstMoves = clock.movesOutOfBook && *clock.movesOutOfBook < AVERAGE_SHARE_MOVES;
  b.hardMs = std::min(firstMoves ? target : 3 * target, cap);
  // An iteration takes about twice the one before: none starts once two
  // thirds of the target have passed, so that most moves end near it.
  b.softMs = std::min(2 * target / 3, b.hardMs / 2);
  return b;
}

}  // namespace kest
