#pragma once
// The static evaluation of the full edition.

#include "core/board.h"
#include "core/types.h"
#include "search/pawn_table.h"

namespace kest {

// Scores positions of the full edition's board (set up with
// Edition::Kestx): material, the pawn block (cached in the pawn table),
// shelter and passed pawns scaled by material, king placement, piece-square
// sums, piece terms and tropism, the uncastled king, material imbalance, and
// the corner rule of king, bishop and knight against a bare king.
//
// The evaluator keeps the pawn block of the last position it scored; it
// allocates nothing and does no I/O. Both kings must be on the board.
class Evaluator {
 public:
  explicit Evaluator(PawnTable& table) : table_(table) {}

  // The score in centipawns from the side to move's point of view. There is
  // no lazy cut-off: a search window would not change anything.
  Score evaluate(const Board& board);

  // The pawn block of the position last evaluated.
  const PawnBlock& lastPawnBlock() const { return lastPawnBlock_; }

 private:
  PawnTable& table_;
  PawnBlock lastPawnBlock_;
};

}  // namespace kest
