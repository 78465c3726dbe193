/*
 * Turns an Elo figure into search limits and picks the root move a limited search plays. Levels
 * come from a table checked at compile time, with the figures between two points interpolated. The
 * resulting level first tightens the search's nodes, depth and time, then sets the margin and
 * weights of the draw among the root moves. Nothing is kept between calls except the state of the
 * random generator the caller passes in.
 */
#include "search/strength_limit.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace kest {
namespace {

// The calibrated points, weakest first. The last is the engine's own
// strength, which limits nothing; its figures are those of a move of the
// unlimited search at the calibration's clocks, for the levels just below
// it. scripts/calibrate-levels.py measures the
// levels against rated opponents, and README.md holds its table.
constexpr std::array<StrengthLevel, 7> LEVEL_POINTS = {{
    {.elo = 1000, .maxNodes = 300, .maxDepth = 3, .candidates = 5, .margin = 140, .timePercent = 30},
    {.elo = 1200, .maxNodes = 900, .maxDepth = 5, .candidates = 4, .margin = 90, .timePercent = 35},
    {.elo = 1400, .maxNodes = 4'800, .maxDepth = 7, .candidates = 3, .margin = 52, .timePercent = 45},
    {.elo = 1600, .maxNodes = 14'500, .maxDepth = 9, .candidates = 3, .margin = 32, .timePercent = 55},
    {.elo = 1800, .maxNodes = 30'000, .maxDepth = 12, .candidates = 2, .margin = 20, .timePercent = 65},
    {.elo = 2000, .maxNodes = 120'000, .maxDepth = 16, .candidates = 2, .margin = 12, .timePercent = 80},
    {.elo = MAX_STRENGTH_ELO,
     .maxNodes = 1'500'000,
     .maxDepth = 64,
     .candidates = 1,
     .margin = 0,
     .timePercent = 100},
}};

static_assert(LEVEL_POINTS.front().elo == MIN_STRENGTH_ELO && LEVEL_POINTS.back().elo == MAX_STRENGTH_ELO,
              "the points span the range of levels");

// Strictly rising elo also keeps the divisor in strengthLevel above zero.
constexpr bool pointsRise() {
  for (std::size_t i = 1; i < LEVEL_POINTS.size(); ++i) {
    const StrengthLevel &a = LEVEL_POINTS[i - 1], &b = LEVEL_POINTS[i];
    if (b.elo <= a.elo || b.candidates > a.candidates || b.margin > a.margin || b.timePercent < a.timePercent)
      return false;
    if (b.maxNodes <= a.maxNodes || b.maxDepth < a.maxDepth) return false;
  }
  return true;
}
static_assert(pointsRise(), "a stronger level sees more, chooses among fewer moves and spends more time");
static_assert(LEVEL_POINTS.front().maxDepth >= LEVEL_SURE_DEPTH, "every level may see a mate in one");

// Halves round away from zero, so 5 to 4 candidates at t = 0.5 gives 5.
int linear(int a, int b, double t) { return static_cast<int>(std::lround(a + (b - a) * t)); }

}  // namespace

StrengthLevel strengthLevel(int elo) {
  elo = clampedStrengthElo(elo);
  // Starting at 1 leaves a point below even for the lowest level, and the clamp ensures that the
  // loop stops by the last point.
  std::size_t i = 1;
  while (LEVEL_POINTS[i].elo < elo) ++i;
  const StrengthLevel &lo = LEVEL_POINTS[i - 1], &hi = LEVEL_POINTS[i];
  if (elo == hi.elo) return hi;
  const double t = static_cast<double>(elo - lo.elo) / (hi.elo - lo.elo);
  StrengthLevel level;
  level.elo = elo;
  // For 1500, t is 0.5 between 4800 and 14500 nodes, which gives 8343 nodes, with depth 8 and
  // margin 42.
  const double ratio = static_cast<double>(hi.maxNodes) / static_cast<double>(lo.maxNodes);
  level.maxNodes =
      static_cast<std::uint64_t>(std::llround(static_cast<double>(lo.maxNodes) * std::pow(ratio, t)));
  level.maxDepth = linear(lo.maxDepth, hi.maxDepth, t);
  level.candidates = linear(lo.candidates, hi.candidates, t);
  level.margin = linear(lo.margin, hi.margin, t);
  level.timePercent = linear(lo.timePercent, hi.timePercent, t);
  return level;
}

std::int64_t levelTimeMs(std::int64_t timeMs, const StrengthLevel& level) {
  if (timeMs == NO_TIME_LIMIT || level.timePercent >= 100) return timeMs;
  // Hundreds and remainder are scaled apart so that a large time does not overflow: 250 ms at 45
  // per cent is 90 + 22 = 112.
  return std::max<std::int64_t>(timeMs / 100 * level.timePercent + timeMs % 100 * level.timePercent / 100, 1);
}

void restrictToLevel(SearchLimits& limits, const StrengthLevel& level) {
  // Tighter limits of the caller stay. The time shares multiply, so a second call would shorten
  // the times again.
  limits.maxNodes = std::min(limits.maxNodes, level.maxNodes);
  limits.maxDepth = std::min(limits.maxDepth, level.maxDepth);
  limits.maxTimeMs = levelTimeMs(limits.maxTimeMs, level);
  limits.softTimeMs = levelTimeMs(limits.softTimeMs, level);
}

std::size_t chooseRootMove(std::span<const Score> bestFirst, const StrengthLevel& level, Score mateFound,
                           LevelRandom& random) {
  const Score best = bestFirst[0];
  if (bestFirst.size() == 1 || level.margin <= 0 || best > mateFound) return 0;
  // The moves within the margin; a lost move only when the best is lost.
  const bool bestLoses = best < -mateFound;
  std::uint64_t total = 0;
  std::size_t count = 0;
  // Stopping at the first misfit relies on the descending order. The best move itself always
  // passes, so the total is never zero for the draw.
  for (const Score s : bestFirst) {
    if (best - s > level.margin || (!bestLoses && s < -mateFound)) break;
    total += static_cast<std::uint64_t>(level.margin + 1 - (best - s));
    ++count;
  }
  // With margin 20 and scores 50, 40 and 25 the weights are 21 and 11: draws 0 to 20 pick the
  // first move, 21 to 31 the second.
  std::uint64_t draw = random.below(total);
  for (std::size_t i = 0; i < count; ++i) {
    const auto weight = static_cast<std::uint64_t>(level.margin + 1 - (best - bestFirst[i]));
    if (draw < weight) return i;
    draw -= weight;
  }
  return 0;
}

std::uint64_t runSeed() {
  return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

}  // namespace kest
