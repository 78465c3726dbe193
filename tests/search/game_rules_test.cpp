// The rules that read the engine's last score or the clock, at the values
// where their answer changes: resigning, offering a draw, and the time a
// search may take once the move it pondered on is played.

#include "search/game_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "search/search_limits.h"

namespace kest {
namespace {

TEST(ResignRule, HoldsAtOrBelowTheThresholdWithoutAMateAndWithTimeLeft) {
  const struct {
    Score last;
    Score threshold;
    int ownTimeMs;
    bool resigns;
  } cases[] = {
      {-700, -600, 60'001, true},       // below the threshold
      {-600, -600, 60'001, true},       // at it
      {-599, -600, 60'001, false},      // above it
      {-9967, -600, 60'001, true},      // the lowest score that is no mate within 32 plies
      {-9968, -600, 60'001, false},     // a mate against the engine: the board decides
      {-9998, -600, 60'001, false},     // mated next move
      {-700, -600, 60'000, false},      // a minute left is not enough
      {-700, -600, 0, false},           // no clock (the console)
      {-9967, -9967, 60'001, true},     // threshold and bound meet
      {-9000, -99999, 600'000, false},  // the default threshold never resigns
  };
  for (const auto& c : cases)
    EXPECT_EQ(resignRuleHolds(c.last, c.threshold, c.ownTimeMs), c.resigns)
        << c.last << " " << c.threshold << " " << c.ownTimeMs;
  EXPECT_EQ(RESIGN_MATED_BOUND, -9967);
  EXPECT_FALSE(resignRuleHolds(DEFAULT_RESIGN_THRESHOLD, DEFAULT_RESIGN_THRESHOLD, 600'000));
}

TEST(DrawOffer, AtOrBelowTheThreshold) {
  const struct {
    Score last;
    Score threshold;
    bool offers;
  } cases[] = {{-81, -80, true}, {-80, -80, true}, {-79, -80, false},
               {0, 0, true},     {1, 0, false},    {-9998, -80, true}};
  for (const auto& c : cases)
    EXPECT_EQ(offersDraw(c.last, c.threshold), c.offers) << c.last << " " << c.threshold;
}

// "rating own opponent": an eighth of the difference below -80, truncated
// towards zero, for an own rating of 1001 to 3899 against one below 1000.
TEST(DrawOffer, ThresholdFromTheRatings) {
  const struct {
    int own, opponent;
    std::optional<Score> threshold;
  } cases[] = {
      {2100, 0, -342},         {2100, 999, -217},       {1001, 999, -80},  // -2 / 8 truncates to 0
      {1001, 994, -80},        {1001, 993, -81},        {3899, 0, -567},    {2100, 1000, std::nullopt},
      {1000, 0, std::nullopt}, {3900, 0, std::nullopt}, {2100, -800, -442},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ratingDrawThreshold(c.own, c.opponent), c.threshold) << c.own << " " << c.opponent;
}

// The time after a ponder hit is counted from the search's start: what was
// spent pondering comes first.
TEST(PonderHit, TheTimeLeftComesOnTopOfTheTimeSpent) {
  const struct {
    std::int64_t elapsedMs;
    std::int64_t timeMs;
    std::int64_t limit;
  } cases[] = {
      {0, 500, 500},
      {1200, 500, 1700},
      {1200, 0, 1200},
      {10, NO_TIME_LIMIT - 10, NO_TIME_LIMIT},  // exactly the largest limit
      {10, NO_TIME_LIMIT - 9, NO_TIME_LIMIT},   // beyond it: no limit, no overflow
      {10, NO_TIME_LIMIT, NO_TIME_LIMIT},
      {0, NO_TIME_LIMIT, NO_TIME_LIMIT},
      {10, NO_TIME_LIMIT - 11, NO_TIME_LIMIT - 1},  // just below it
  };
  for (const auto& c : cases)
    EXPECT_EQ(ponderHitTimeLimit(c.elapsedMs, c.timeMs), c.limit) << c.elapsedMs << " + " << c.timeMs;
}

// Under a clock an iteration starts only when, taking twice as long as the
// one before, it ends before the hard limit.
TEST(IterationCanEnd, TwiceTheLastIterationMustFitInTheTimeLeft) {
  const struct {
    std::int64_t elapsedMs, lastMs, maxTimeMs;
    bool starts;
  } cases[] = {
      {200, 100, 400, true},   // ends at 400 exactly
      {200, 101, 400, false},  // would end at 402
      {300, 60, 400, false},
      {300, 50, 400, true},
      {0, 0, 0, true},
      {500, 0, 400, false},  // past the limit already
      {1000, 400000, NO_TIME_LIMIT, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(iterationCanEnd(c.elapsedMs, c.lastMs, c.maxTimeMs), c.starts)
        << c.elapsedMs << " + 2 x " << c.lastMs << " / " << c.maxTimeMs;
}

}  // namespace
}  // namespace kest
