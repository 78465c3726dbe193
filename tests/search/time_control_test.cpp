// The time per move under the interface's clocks.

#include "search/time_control.h"

#include <gtest/gtest.h>

#include <iterator>

namespace kest {
namespace {

struct ClockCase {
  const char* what;
  int ownTime, opponentTime, increment, plies;
  int expected;
};

const ClockCase CASES[] = {
    // Worked examples: a second in reserve, the rest over the moves to go.
    {"even clocks, 20 plies", 300000, 300000, 0, 20, 4271},
    {"a lead above a minute is half spent", 300000, 100000, 0, 20, 103771},
    {"first move", 60000, 60000, 0, 0, 737},
    {"a lead below a minute is a fifth spent", 50000, 20000, 0, 20, 6500},
    // The caps of the first moves.
    {"fewer than 4 plies: 5 s", 1000000, 1000000, 0, 3, 5000},
    {"fewer than 12 plies: 7 s", 1000000, 1000000, 0, 11, 7000},
    {"fewer than 14 plies: 9 s", 1000000, 1000000, 0, 13, 9000},
    {"14 plies: no cap", 1000000, 1000000, 0, 14, 13684},
    // The increment is added, and a clock below it is spent whole.
    {"increment", 100000, 100000, 2000, 40, 3650},
    {"clock below the increment", 2500, 2500, 5000, 40, 1488},
    // The floor of 50 ms, and 500 ms for the first two plies instead.
    {"floor", 3000, 3000, 0, 30, 50},
    {"first two plies get 500 ms", 5000, 5000, 0, 1, 500},
    {"third ply keeps the floor", 5000, 5000, 0, 2, 50},
    // Near an empty clock no amount may exceed its share of what is left.
    {"first plies at 3 s", 3000, 3000, 0, 0, 300},
    {"floor at 1.5 s", 1500, 1500, 0, 30, 37},
    {"floor at 0.2 s", 200, 300, 0, 30, 5},
    {"below a second the reserve is a quarter", 800, 800, 0, 30, 20},
    {"clock below the increment, nearly empty", 100, 100, 1000, 40, 48},
    // Without a clock, the floors.
    {"no clock", 0, 1000, 0, 40, 50},
    {"no clock at the first move", 0, 0, 0, 0, 500},
    {"a clock already run out", -500, 1000, 0, 40, 50},
};

// The earlier edition's rule keeps no reserve and holds 100 ms back.
const ClockCase KEST_CASES[] = {
    {"a lead above a minute is three quarters spent", 300000, 100000, 0, 20, 154185},
    {"even clocks", 300000, 300000, 0, 20, 4185},
    {"a lead below a minute is a tenth spent", 50000, 20000, 2000, 20, 5414},
    {"first two plies", 60000, 60000, 0, 1, 750},
    {"at least 100 ms", 5000, 5000, 0, 10, 100},
    {"near an empty clock the floor shrinks", 1000, 1000, 0, 10, 25},
    {"a clock already run out", -500, 1000, 0, 40, 100},
};

TEST(TimeControl, TimePerMoveOfBothRules) {
  const struct {
    int (*rule)(int, int, int, int);
    const ClockCase* begin;
    const ClockCase* end;
  } rules[] = {{allocateXboardTime, std::begin(CASES), std::end(CASES)},
               {allocateKestXboardTime, std::begin(KEST_CASES), std::end(KEST_CASES)}};
  for (const auto& r : rules)
    for (const ClockCase* c = r.begin; c != r.end; ++c) {
      SCOPED_TRACE(c->what);
      EXPECT_EQ(r.rule(c->ownTime, c->opponentTime, c->increment, c->plies), c->expected);
    }
}

// Whatever the clocks, a move never takes more than three fifths of what is
// left, by either rule.
TEST(TimeControl, NeverMoreThanThreeFifthsOfTheClock) {
  for (auto rule : {allocateXboardTime, allocateKestXboardTime})
    for (int own : {10, 60, 500, 999, 1000, 2000, 5000, 60000, 600000})
      for (int opponent : {0, 1000, 100000})
        for (int increment : {0, 100, 5000})
          for (int plies : {0, 1, 2, 5, 13, 40, 200}) {
            const int t = rule(own, opponent, increment, plies);
            EXPECT_GE(t, 0);
            EXPECT_LE(t, own * 3 / 5) << own << ' ' << opponent << ' ' << increment << ' ' << plies;
          }
}

}  // namespace
}  // namespace kest
