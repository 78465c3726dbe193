#pragma once
// The weighted random choice among the book moves of one position, shaped
// by the book threshold (moves played less often than that share of the
// total are left out) and the selectivity (0: every remaining move equally
// likely, 50: in proportion to frequency, 100: always the most frequent).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <span>
#include <vector>

#include "book/opening_positions.h"
#include "core/libc_random.h"
#include "core/move.h"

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

// One choice among the book moves of a position and every figure on the
// way to it.
struct BookChoice {
  enum class Way {
    OnlyMove,  // a single book move
    OneLeft,   // the threshold left the first move alone
    Drawn,     // the random number picked among the weights
  };
  Way way = Way::OnlyMove;
  std::size_t index = 0;              // the move chosen
  std::int64_t total = 0;             // of all frequencies (the single move's own)
  std::int64_t cutoff = 0;            // frequency a move needs to take part
  std::size_t remaining = 0;          // moves that take part (the leading ones)
  std::int64_t updated = 0;           // their total frequency
  std::vector<std::int64_t> weights;  // of the moves that take part
  std::int64_t weightSum = 0;
  std::uint64_t drawn = 0;  // the random number modulo weightSum + 1
};

// Chooses one of `moves` (at least one, in descending frequency order).
// `draw` gives the random number and is called only when the choice is
// left to chance.
BookChoice chooseBookMove(std::span<const BookMove> moves, int threshold, int selectivity,
                          const std::function<std::uint32_t()>& draw);

// Prints a choice: verbose, every step of it (the book menu's lookup);
// otherwise the start of the line shown in play - the move, " (", its
// frequency, "/" and the total, after "0 0 0 0 " in xboard mode - which
// the caller ends.
void printBookChoice(const BookChoice& choice, std::span<const BookMove> moves, const BookChoiceRules& rules,
                     std::ostream& out);

// A move of a polyglot book that takes part in a choice, with its weight.
struct WeightedMove {
  Move move;
  std::uint32_t weight = 0;
};

// The choice among the legal moves of a polyglot book, in the order of the
// file: with `best` the first of the highest weight, otherwise one drawn at
// random with a probability of its weight over the total (`draw` gives
// 32-bit random numbers; a draw that would favour the low numbers is
// drawn again). A move of weight 0 is never chosen, so there is none when
// every weight is 0.
std::optional<std::size_t> choosePolyglotMove(std::span<const WeightedMove> moves, bool best,
                                              const std::function<std::uint32_t()>& draw);

}  // namespace kest
