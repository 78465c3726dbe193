#pragma once
// The time per move under an interface's clocks.

namespace kest {

// Milliseconds for the next move from the engine's clock, the opponent's
// clock, the increment per move (all milliseconds) and the number of plies
// of the game line.
//
// The rule: a second is kept in reserve, the rest is spread over at least
// 40 more moves (more early in the game), a lead over the opponent is
// partly spent (half of it above a minute, a fifth below), the first moves
// are capped at 5, 7 and 9 seconds, and a clock below the increment is
// spent whole. A move gets at least 50 ms, and the first two 500 ms when
// the rule would give them only the 50.
//
// Near an empty clock those fixed amounts would lose on time, so no
// allocation exceeds a share of the clock actually left: the reserve is at
// most a quarter of the clock, the 50 ms floor at most a fortieth of it,
// the 500 ms of the first moves at most a tenth, and no move takes more
// than half of what is left after a margin for the interface's own delay.
// With a clock of a few seconds or more every amount above is kept as it
// stands.
int allocateXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed);

}  // namespace kest
