// The time of a move under a UCI clock: what the budget is for typical
// controls, and the bounds it keeps for any clock an interface sends.

#include "frontend/uci_time_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace kest {
namespace {

struct BudgetCase {
  std::int64_t time, increment;
  std::optional<std::int64_t> movesToGo;
  int plies;
  std::int64_t overhead;
  std::int64_t soft, hard;  // expected
};

// The first moves out of the book get the target at most: 40 moves in
// 20 s give 469 ms, half of it before the last iteration starts.
TEST(UciTimeManagerTest, TheFirstMovesOutOfTheBookTakeTheTargetAtMost) {
  const std::vector<std::pair<std::optional<int>, UciTimeBudget>> cases = {
      {0, {234, 469}},
      {3, {234, 469}},
      {4, {312, 1407}},
      {std::nullopt, {312, 1407}},
  };
  for (const auto& [moves, budget] : cases) {
    const UciTimeBudget b = UciTimeManager::plan({20000, 0, 40, 30, moves}, 30);
    EXPECT_EQ(b.softMs, budget.softMs) << moves.value_or(-1);
    EXPECT_EQ(b.hardMs, budget.hardMs) << moves.value_or(-1);
  }
  // At the last move before the control the clock's nine tenths stay the
  // bound: 2,000 less two overheads is the target, 1,773 the most.
  EXPECT_EQ(UciTimeManager::plan({2000, 0, 1, 78, 0}, 30).hardMs, 1773);
}

TEST(UciTimeManagerTest, BudgetsOfTypicalClocks) {
  const std::vector<BudgetCase> cases = {
      // 40 moves in 20 s at the start: 20,000 less 41 overheads, over 40.
      {20000, 0, 40, 0, 30, 312, 1407},
      // The same clock with 10 moves to go spreads it over ten.
      {20000, 0, 10, 60, 30, 1311, 5901},
      // Near the control half the clock stays for the moves after this one;
      // the last move before it may take most of what is left.
      {2000, 0, 3, 74, 30, 417, 985},
      {1000, 0, 2, 76, 30, 242, 485},
      {2000, 0, 1, 78, 30, 886, 1773},
      // Sudden death: an estimate of 40 moves left at the start, 20 late on.
      {60000, 0, {}, 0, 30, 979, 4407},
      {60000, 0, {}, 160, 30, 1978, 8904},
      {3000, 0, {}, 0, 30, 29, 132},
      // The increments of the moves to come count; the overheads of a
      // fast game take most of its clock.
      {1000, 10, {}, 20, 30, 4, 21},
      {1000, 10, {}, 0, 30, 2, 12},
      // Less on the clock than the overhead: nothing beyond the first
      // iteration.
      {20, 10, {}, 20, 30, 0, 0},
      {0, 0, {}, 0, 30, 0, 0},
      {-500, 0, 5, 0, 30, 0, 0},
      // More moves to go than the manager spreads over: 50 at most.
      {50030, 0, 400, 0, 30, 646, 2910},
  };
  for (const BudgetCase& c : cases) {
    const UciTimeBudget b = UciTimeManager::plan({c.time, c.increment, c.movesToGo, c.plies}, c.overhead);
    EXPECT_EQ(b.softMs, c.soft) << c.time << " +" << c.increment << " to go " << c.movesToGo.value_or(-1);
    EXPECT_EQ(b.hardMs, c.hard) << c.time << " +" << c.increment << " to go " << c.movesToGo.value_or(-1);
  }
}

// For any clock: never more than the clock less the overhead (nor more
// than half of it with moves to come before the control), the soft limit
// below the hard one, neither negative, and moves to go used.
TEST(UciTimeManagerTest, NeverMoreThanTheClockLessTheOverhead) {
  const std::int64_t times[] = {-1, 0, 1, 29, 30, 31, 100, 999, 1000, 5000, 60000, 3600000, INT64_MAX};
  const std::int64_t increments[] = {0, 10, 1000, 100000, INT64_MAX};
  const std::optional<std::int64_t> toGo[] = {std::nullopt, -3, 0, 1, 2, 40, 1000};
  const std::int64_t overheads[] = {0, 30, 5000};
  for (std::int64_t t : times)
    for (std::int64_t inc : increments)
      for (const auto& mtg : toGo)
        for (std::int64_t overhead : overheads)
          for (int plies : {0, 79, 400}) {
            const UciTimeBudget b = UciTimeManager::plan({t, inc, mtg, plies}, overhead);
            const std::int64_t available = t < overhead ? 0 : t - overhead;
            SCOPED_TRACE(::testing::Message() << t << " +" << inc << " to go " << mtg.value_or(-1)
                                              << " overhead " << overhead << " plies " << plies);
            EXPECT_GE(b.softMs, 0);
            EXPECT_LE(b.hardMs, available);
            if (UciTimeManager::movesLeft({t, inc, mtg, plies}) > 1) {
              EXPECT_LE(b.hardMs, available / 2);
            }
            if (b.hardMs > 0) {
              EXPECT_LT(b.softMs, b.hardMs);
            } else {
              EXPECT_EQ(b.softMs, 0);
            }
          }
  // Fewer moves to go, more time for this one.
  EXPECT_GT(UciTimeManager::plan({30000, 0, 5, 40}, 30).hardMs,
            UciTimeManager::plan({30000, 0, 30, 40}, 30).hardMs);
  EXPECT_GT(UciTimeManager::plan({30000, 0, 5, 40}, 30).softMs,
            UciTimeManager::plan({30000, 0, 30, 40}, 30).softMs);
  // A larger overhead, less time.
  EXPECT_LT(UciTimeManager::plan({3000, 0, {}, 40}, 500).hardMs,
            UciTimeManager::plan({3000, 0, {}, 40}, 30).hardMs);
}

TEST(UciTimeManagerTest, MovesLeftComeFromTheControlOrAnEstimate) {
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, 12, 0}), 12);
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, 1, 300}), 1);
  // At most 50 moves to go count; without them (or with 0) the estimate is
  // 40 less a quarter of the plies played (40 plies: 40 - 10), at least 20.
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, 99, 0}), 50);
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, 0, 0}), 40);
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, {}, 0}), 40);
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, {}, 40}), 30);
  EXPECT_EQ(UciTimeManager::movesLeft({1000, 0, {}, 1000}), 20);
}

}  // namespace
}  // namespace kest
