#pragma once
// The rules of the game flow that read the engine's last score: resigning
// and offering a draw.

#include <cstdint>
#include <optional>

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

// The draw threshold that "rating" sets from the two ratings, or nothing
// when the ratings leave it as it is. The difference is divided with
// truncation towards zero.
constexpr std::optional<Score> ratingDrawThreshold(int own, int opponent) {
  if (own < MIN_RATED_OWN || own > MAX_RATED_OWN || opponent > MAX_RATED_OPPONENT) return std::nullopt;
  return static_cast<Score>((static_cast<std::int64_t>(opponent) - own) / 8 + DEFAULT_DRAW_THRESHOLD);
}

}  // namespace kest
