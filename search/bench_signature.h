#pragma once
// The fixed search signature of either edition: the same built-in
// positions searched to a fixed depth, each after a new game with cleared
// tables of a fixed size. The total node count changes only when the
// search itself changes.

#include <cstdint>
#include <ostream>

#include "core/types.h"

namespace kest {

inline constexpr int BENCH_DEFAULT_DEPTH = 6;

// Searches the built-in positions to `depth` plies and prints each node
// count with the best move, then the total ("Nodes searched:") and the
// speed ("Nodes/second:"). Returns the total.
template <Edition E>
std::uint64_t runBenchSignature(std::ostream& out, int depth);

}  // namespace kest
