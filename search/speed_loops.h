#pragma once
// The timed loops of the speed tests: the real generator and make/unmake
// with nothing else inside, so that their rates are those the search sees.

#include <cstdint>

#include "core/make_move.h"
#include "core/move_generator.h"
#include "core/stopwatch.h"

namespace kest {

// Generates the moves of the side to move onto squares not occupied by its
// own men `repeats` times into `list`; the milliseconds taken.
template <Edition E>
std::int64_t timeGeneration(const Board& board, MoveList& list, std::uint32_t repeats) {
  const int side = board.sideToMove();
  Stopwatch watch;
  for (std::uint32_t i = 0; i < repeats; ++i) generateMoves<E>(board, side, allTargets(board, side), list);
  return watch.elapsedMs();
}

// Makes and takes back every move of `list` in turn, `repeats` passes over
// the list; the milliseconds taken. The board is as it was afterwards.
template <Edition E>
std::int64_t timeMakeUnmake(Board& board, const MoveList& list, std::uint32_t repeats) {
  Stopwatch watch;
  for (std::uint32_t i = 0; i < repeats; ++i)
    for (Move m : list) {
      makeMove<E>(board, m);
      unmakeMove<E>(board, m);
    }
  return watch.elapsedMs();
}

// A rate divided by the milliseconds of a loop that may have been faster
// than the clock.
inline std::int64_t atLeastOneMs(std::int64_t ms) { return ms < 1 ? 1 : ms; }

}  // namespace kest
