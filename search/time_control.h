#pragma once
// The time per move under an interface's clocks, by each edition's rule.

namespace kest {

// Milliseconds for the next move of the full edition from the engine's
// clock, the opponent's clock, the increment per move (all milliseconds)
// and the number of plies of the game line.
//
// The rule: a second is kept in reserve, the rest is spread over at least
// 40 more moves (more early in the game), a lead over the opponent is
// partly spent (half of it above a minute, a fifth below), the first moves
// are capped at 5, 7 and 9 seconds, and a clock below the increment is
// spent whole. A move gets at least 50 ms, and the first two 500 ms when
// the rule would give them only the 50.
int allocateXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed);

// The earlier edition's rule: no reserve; the first two plies get the
// clock over the moves to go; later a lead is partly spent (three quarters
// above a minute, a tenth below) and 100 ms are kept back; a move gets at
// least 100 ms.
int allocateKestXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed);

// Near an empty clock those fixed amounts would lose on time, so no
// allocation of either rule exceeds a share of the clock actually left:
// the reserve is at most a quarter of the clock, the floor at most a
// fortieth of it, the 500 ms of the first moves at most a tenth, and no
// move takes more than three fifths of what is left after a margin for the
// interface's own delay. With a clock of a few seconds or more every
// amount of the rules is kept as it stands. Without a clock (none sent yet,
// or one that has run out) a move gets the rule's floor: 50 ms, 500 ms for
// the first two plies, 100 ms in the earlier edition.

}  // namespace kest
