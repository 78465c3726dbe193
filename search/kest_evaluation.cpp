/*
 * Scores a position as a sum of white-minus-black differences in centipawns and turns it to the
 * side to move only at the end. The display runs the same evaluation first and then reads the pawn
 * block it left in the evaluator, so the printed pawn and shelter figures belong to the board
 * shown.
 */
#include "search/kest_evaluation.h"

#include <cstdio>

#include "search/kest_evaluation_terms.h"

namespace kest {

template <>
Score BasicEvaluator<Edition::Kest>::evaluate(const Board& b) {
  // The pawn block: structure and shelter, both unscaled.
  loadPawnBlock(b);
  // Valid only after loadPawnBlock has run for this board.
  const KestPawnBlock& p = *lastPawnBlock_;
  int score = b.valMat(WHITE_SIDE) - b.valMat(BLACK_SIDE);
  score += (p.whitePawnScore - p.blackPawnScore) + (p.whiteKingShelter - p.blackKingShelter);
  score += kestTropism<WHITE_SIDE>(b) - kestTropism<BLACK_SIDE>(b);
  score += kestKingPlacement<WHITE_SIDE>(b) - kestKingPlacement<BLACK_SIDE>(b);
  score += b.valPos(WHITE_SIDE) - b.valPos(BLACK_SIDE);
  score += kestMaterialImbalance(b);
  return forSideToMove(b, score);
}

namespace {

// The divisor is a double to keep the fraction: 25 gives 0.25, where integer division would give
// 0.
double pawns(int centipawns) { return centipawns / 100.0; }

// One line of the table: a white and a black figure under their labels.
void printTermLine(std::ostream& out, const char* format, int white, int black) {
  // The format must hold exactly two floating-point conversions, white's first, since both
  // arguments are passed as doubles.
  char line[120];
  std::snprintf(line, sizeof line, format, pawns(white), pawns(black));
  out << line;
}

}  // namespace

void printEvaluationTerms(std::ostream& out, const Board& b, KestEvaluator& evaluator) {
  const Score total = evaluator.evaluate(b);
  const KestPawnBlock& p = evaluator.lastPawnBlock();
  // Tropism, king placement and material imbalance are not in the side totals, so their difference
  // need not match the total score, which is also seen from the side to move.
  const int whiteTotal = b.valMat(WHITE_SIDE) + b.valPos(WHITE_SIDE) + p.whitePawnScore + p.whiteKingShelter;
  const int blackTotal = b.valMat(BLACK_SIDE) + b.valPos(BLACK_SIDE) + p.blackPawnScore + p.blackKingShelter;
  out << "\nEvaluation terms:\n=================\n";
  printTermLine(out, "White material            = %+6.2f     Black material            = %+6.2f\n",
                b.valMat(WHITE_SIDE), b.valMat(BLACK_SIDE));
  printTermLine(out, "White position            = %+6.2f     Black position            = %+6.2f\n",
                b.valPos(WHITE_SIDE), b.valPos(BLACK_SIDE));
  printTermLine(out, "White pawn structure      = %+6.2f     Black pawn structure      = %+6.2f\n",
                p.whitePawnScore, p.blackPawnScore);
  printTermLine(out, "Unsc White king safety    = %+6.2f     Unsc Black king safety    = %+6.2f\n",
                p.whiteKingShelter, p.blackKingShelter);
  out << "                            ------                                 ------\n";
  printTermLine(out, "White total               = %+6.2f     Black total               = %+6.2f\n",
                whiteTotal, blackTotal);
  char line[64];
  std::snprintf(line, sizeof line, "\nTotal score = %+6.2f\n\n", pawns(total));
  out << line << std::flush;
}

}  // namespace kest
