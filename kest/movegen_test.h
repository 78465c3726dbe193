#pragma once
// The earlier program's speed test "movegentest": move generation and
// make/unmake on the current position.

#include <ostream>

#include "core/board.h"

namespace kest {

// Prints the two rates; every made move is taken back.
void runMoveGenTest(std::ostream& out, Board& board);

}  // namespace kest
