#pragma once
// The earlier edition's evaluation (KestEvaluator, declared with the
// full edition's in search/evaluation.h) and its evaluation-term display.

#include <ostream>

#include "core/board.h"
#include "search/evaluation.h"

namespace kest {

// Evaluates the position and prints the terms of that evaluation: each
// side's material, piece-square sum, pawn structure and unscaled king
// shelter with their totals, then the whole score for the side to move, in
// pawns.
void printEvaluationTerms(std::ostream& out, const Board& board, KestEvaluator& evaluator);

}  // namespace kest
