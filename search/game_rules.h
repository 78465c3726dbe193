#pragma once
// The rules of the game flow that read the engine's last score: resigning
// and offering a draw.

#include "search/scores.h"

namespace kest {

// Whether the full edition resigns: its last score is at or below the
// threshold but no mate against it (RESIGN_MATED_BOUND or above), and more
// than RESIGN_MIN_CLOCK_MS are left on its clock.
constexpr bool resignRuleHolds(Score lastScore, Score resignThreshold, int ownTimeMs) {
  return lastScore <= resignThreshold && lastScore >= RESIGN_MATED_BOUND && ownTimeMs > RESIGN_MIN_CLOCK_MS;
}

// Whether the engine offers a draw when its opponent asks for one: its
// last score is at or below the draw threshold.
constexpr bool offersDraw(Score lastScore, Score drawThreshold) { return lastScore <= drawThreshold; }

}  // namespace kest
