#pragma once
// The earlier program's benchmark: searches the first positions of
// "benchmark.pgn" with the current settings and writes "benchmark.txt".

#include <cstdint>
#include <optional>

#include "kest/kest_engine.h"

namespace kest {

inline constexpr const char* BENCHMARK_POSITIONS_FILE = "benchmark.pgn";
inline constexpr const char* BENCHMARK_REPORT_FILE = "benchmark.txt";

// Searches positions 1 to n of the positions file (fewer when it holds
// fewer), showing each board and the search on the output, and rewrites
// the report: the depth and weights, a line per position, the totals.
// Returns the sum of the node counts, or nothing when the report cannot be
// written (nothing is searched then).
std::optional<std::uint64_t> benchmarkFirstPositions(KestEngine& engine, int n);

}  // namespace kest
