#include "search/evaluation.h"

#include "search/evaluation_terms.h"
#include "search/full_evaluation.h"

namespace kest {

namespace {

// Steps 2 to 8 of the full edition's evaluation, with the pawn block of the
// position; `Instruction` as for countBits.
template <bool Instruction>
[[gnu::always_inline]] inline Score scoreWith(const Board& b, const PawnBlock& pawns) {
  const int whiteIndex = scalingIndex(b.matIndex(WHITE_SIDE));
  const int blackIndex = scalingIndex(b.matIndex(BLACK_SIDE));

  // Step 2: material and the pawn block.
  int score = b.valMat(WHITE_SIDE) - b.valMat(BLACK_SIDE) + pawnBlockTerms(pawns, whiteIndex, blackIndex);

  // Step 3: king, bishop and knight against a bare king is decided by the
  // corner alone.
  if (isKbnkEnding<WHITE_SIDE>(b)) return forSideToMove(b, score + kbnkCorner<WHITE_SIDE>(b));
  if (isKbnkEnding<BLACK_SIDE>(b)) return forSideToMove(b, score - kbnkCorner<BLACK_SIDE>(b));

  // Step 4: king placement; step 5: piece-square sums kept by the board.
  score += kingPlacement<WHITE_SIDE>(b, blackIndex) - kingPlacement<BLACK_SIDE>(b, whiteIndex);
  score += b.valPos(WHITE_SIDE) - b.valPos(BLACK_SIDE);

  // Step 6: piece terms and closeness to the enemy king.
  int whiteTropism = 0;
  int blackTropism = 0;
  score += pieceTerms<WHITE_SIDE, Instruction>(b, whiteTropism) -
           pieceTerms<BLACK_SIDE, Instruction>(b, blackTropism);
  score += whiteTropism - blackTropism;

  // Step 7: kings that have not castled; step 8: material imbalance.
  score += kingOnHome<WHITE_SIDE>(b) - kingOnHome<BLACK_SIDE>(b);
  score += materialImbalance(b);

  return forSideToMove(b, score);
}

// The same compiled for processors with the population-count instruction.
KEST_POPCOUNT_TARGET Score scoreCountingByInstruction(const Board& b, const PawnBlock& pawns) {
  return scoreWith<true>(b, pawns);
}

}  // namespace

template <>
Score BasicEvaluator<Edition::Kestx>::evaluate(const Board& b) {
  if (full_) [[unlikely]]
    return full_->evaluate(b);
  // Step 1: the pawn block.
  loadPawnBlock(b);
  if (BUILT_WITH_POPCOUNT || countsByInstruction_) return scoreCountingByInstruction(b, *lastPawnBlock_);
  return scoreWith<false>(b, *lastPawnBlock_);
}

}  // namespace kest
