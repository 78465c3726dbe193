#pragma once
// The benchmark over a FEN file ("bench filename", report in bench.txt).

#include <string>

#include "frontend/kestx_engine.h"

namespace kest {

// Searches every position of the file with the current settings and writes
// the report "bench.txt". Leaves a new game on the board.
void runBenchmark(KestxEngine& engine, const std::string& fileName);

}  // namespace kest
