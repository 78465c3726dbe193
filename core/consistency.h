#pragma once
// Consistency check of a position: everything the incremental updates keep
// is recomputed from the square array and compared. Debug builds with
// KEST_CONSISTENCY_CHECKS run it after every make and unmake.

#include <string>

#include "core/board.h"

namespace kest {

// Empty when every bitboard, occupancy, signature and counter agrees with a
// fresh set-up of the same squares and side, and the castling rights with
// the game line; otherwise names what differs.
template <Edition E>
std::string consistencyProblems(const Board& pos);

// Aborts with the problem on stderr when the position is inconsistent.
template <Edition E>
void requireConsistent(const Board& pos);

}  // namespace kest

#ifdef KEST_CONSISTENCY_CHECKS
#define KEST_CHECK_CONSISTENCY(E, pos) ::kest::requireConsistent<E>(pos)
#else
#define KEST_CHECK_CONSISTENCY(E, pos) ((void)0)
#endif
