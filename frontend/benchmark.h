#pragma once
// The benchmark over a FEN file ("bench filename", report in bench.txt) and
// the fixed search signature run from the command line ("kestx bench").

#include <cstdint>
#include <ostream>
#include <string>

#include "frontend/kestx_engine.h"

namespace kest {

// Searches every position of the file with the current settings and writes
// the report "bench.txt". Leaves a new game on the board.
void runBenchmark(KestxEngine& engine, const std::string& fileName);

inline constexpr int BENCH_DEFAULT_DEPTH = 6;

// Searches the built-in positions to a fixed depth, each after a new game
// with cleared tables of a fixed size; prints each node count and the
// total, which is the search's signature. Returns the total.
std::uint64_t runBenchSignature(std::ostream& out, int depth);

}  // namespace kest
