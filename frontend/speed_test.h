#pragma once
// The speed test: the rates of move generation, make/unmake, both together,
// evaluation and the attack test on the current position.

#include <ostream>

#include "core/board.h"
#include "search/evaluation.h"

namespace kest {

// Prints the five lines; every made move is taken back.
void runSpeedTest(std::ostream& out, Board& board, Evaluator& evaluator);

}  // namespace kest
