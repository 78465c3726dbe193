#pragma once
// The fixed search signature of either edition: the same built-in
// positions searched to a fixed depth, each after a new game with cleared
// tables of a fixed size. The total node count changes only when the
// search itself changes.

#include <cstdint>
#include <optional>
#include <ostream>

#include "core/types.h"
#include "search/editions.h"

namespace kest {

inline constexpr int BENCH_DEFAULT_DEPTH = 6;

// Searches the built-in positions to `depth` plies and prints each node
// count with the best move, then the total ("Nodes searched:") and the
// speed ("Nodes/second:"). Returns the total. With `threads` given (a
// parallel search: the counts are then those of one run, not a signature)
// it says so first and prints the time ("Time (ms):") before the speed.
// The search is that of policy P (search/editions.h).
template <class P>
std::uint64_t runBenchSignature(std::ostream& out, int depth, std::optional<int> threads = std::nullopt);

// The command line "PROGRAM bench [depth [threads]]": runs the signature
// of P (depth 1 to `maxDepth`, default BENCH_DEFAULT_DEPTH; threads 1 to
// `maxThreads`, read only when `maxThreads` is above 1) and gives the exit
// status, or prints the usage and gives 1 for another depth or count.
// Nothing, and nothing printed, when the first argument is not "bench".
// With a second search `Alternative` (not void) and its word given,
// "PROGRAM bench WORD [depth [threads]]" runs that search's signature.
template <class P, class Alternative = void>
std::optional<int> runBenchCommand(std::ostream& out, int argc, const char* const* argv, const char* program,
                                   int maxDepth, int maxThreads = 1, const char* alternativeWord = nullptr);

}  // namespace kest
