#pragma once
// The weighted random choice among the book moves of one position, shaped
// by the book threshold (moves played less often than that share of the
// total are left out) and the selectivity (0: every remaining move equally
// likely, 50: in proportion to frequency, 100: always the most frequent).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <span>

#include "book/opening_positions.h"
#include "core/libc_random.h"

namespace kest {

// The random number of one choice: three successive draws r1, r2, r3 of the
// sequence combined as r1 ^ (r2 << 15) ^ (r3 << 30) in 32 bits.
std::uint32_t bookRandom(LibcRandom& random);

// How a choice is made and shown.
struct BookChoiceRules {
  int threshold = 5;     // percent of the total frequency
  int selectivity = 50;  // 0 to 100
  bool verbose = false;  // print every step (the book menu's lookup)
  bool xboardMode = false;
};

// Chooses one of `moves` (at least one, in descending frequency order) and
// returns its index. `draw` gives the random number and is called only when
// the choice is left to chance. Verbose output explains every step; plain
// output starts the line shown in play - the move, " (", its frequency, "/"
// and the total, after "0 0 0 0 " in xboard mode - which the caller ends.
std::size_t selectBookMove(std::span<const BookMove> moves, const BookChoiceRules& rules,
                           const std::function<std::uint32_t()>& draw, std::ostream& out);

}  // namespace kest
