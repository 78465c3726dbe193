#pragma once
// The static evaluation of either edition.

#include "core/bitops.h"
#include "core/board.h"
#include "core/types.h"
#include "search/pawn_structure.h"
#include "search/pawn_table.h"

namespace kest {

class FullEvaluator;

// Scores positions of the board of edition E, white minus black, negated
// when black is to move, in centipawns. The pawn block comes from the
// edition's pawn table when it knows the pawn signature, else it is
// computed and stored over whatever the record held.
//
// The full edition (Evaluator): material, the pawn block, shelter and
// passed pawns scaled by material, king placement blended by material,
// piece-square sums, piece terms and tropism, the uncastled king, material
// imbalance, and the corner rule of king, bishop and knight against a bare
// king.
//
// The earlier edition (KestEvaluator): material, the pawn block with the
// shelter unscaled, pawn and piece tropism, king placement by the
// opponent's material, piece-square sums and material imbalance.
//
// The evaluator keeps the pawn block of the last position it scored; it
// allocates nothing and does no I/O. Both kings must be on the board.
template <Edition E>
class BasicEvaluator {
 public:
  using Block = PawnBlockOf<E>;

  // The full edition counts bits with the processor's population-count
  // instruction where it has one; `countByInstruction` false keeps it to
  // the portable count (tests compare the two).
  explicit BasicEvaluator(BasicPawnTable<E>& table, bool countByInstruction = processorCountsBits())
      : table_(table), countsByInstruction_(countByInstruction) {}

  // The score in centipawns from the side to move's point of view. There is
  // no lazy cut-off: a search window would not change anything.
  Score evaluate(const Board& board);

  // The pawn block of the position last evaluated, valid until the pawn
  // table is next used or changed.
  const Block& lastPawnBlock() const { return *lastPawnBlock_; }

  // Hands every evaluation of the full edition to `full` (nullptr: none,
  // the evaluation above). The UCI mode's measuring switch between the two
  // evaluations while the full-strength search has no evaluator of its
  // own; the pawn block is then not kept.
  void delegateTo(FullEvaluator* full) { full_ = full; }

 private:
  // Step 1 of either evaluation: the pawn block into lastPawnBlock_.
  void loadPawnBlock(const Board& b) {
    lastPawnBlock_ = &table_.lookUp(b.psignature(), [&](Block& block) { computePawnBlock<E>(b, block); });
  }

  BasicPawnTable<E>& table_;
  const Block* lastPawnBlock_ = &none_;
  Block none_;
  bool countsByInstruction_;
  FullEvaluator* full_ = nullptr;
};

template <>
Score BasicEvaluator<Edition::Kestx>::evaluate(const Board& board);
template <>
Score BasicEvaluator<Edition::Kest>::evaluate(const Board& board);

using Evaluator = BasicEvaluator<Edition::Kestx>;
using KestEvaluator = BasicEvaluator<Edition::Kest>;

// An evaluator of edition E with the pawn table it owns: what a helper
// thread or a benchmark scores with. False from allocate: no memory for
// `entries` records.
template <Edition E>
struct OwnedEvaluator {
  BasicPawnTable<E> pawnTable;
  BasicEvaluator<E> evaluator{pawnTable};
  bool allocate(std::size_t entries) { return pawnTable.allocate(entries); }
};

}  // namespace kest
