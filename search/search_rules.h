#pragma once
// The rules of the full-strength search (search/full_strength_policy.h) as
// small pure functions of the node's depth, the move's number, margins and
// whether the static evaluation improves: when a node or a move is pruned,
// how far the null move and a late move are reduced, and how wide the
// root's first window is. Depths are in whole plies unless a name says
// quarter plies; scores in centipawns from the side to move. The search
// worker asks them; the two editions' own searches have none of them
// (their policies' `Rules` are `NoPruningRules`).

#include <array>

#include "core/types.h"

namespace kest {

namespace late_move_reductions {

// The natural logarithm at compile time: 2 atanh((x - 1) / (x + 1)).
constexpr double ln(double x) {
  const double y = (x - 1) / (x + 1);
  double term = y, sum = 0;
  for (int k = 1; k < 2000; k += 2) {
    sum += term / k;
    term *= y * y;
  }
  return 2 * sum;
}

// 4 x (0.75 + ln(depth) x ln(number) / 2.25) by depth and move number,
// truncated; 0 where either is 0.
inline constexpr std::array<std::array<int, 64>, 64> BASE = [] {
  std::array<std::array<int, 64>, 64> t{};
  for (int d = 1; d < 64; ++d)
    for (int m = 1; m < 64; ++m) t[d][m] = static_cast<int>(4 * (0.75 + ln(d) * ln(m) / 2.25));
  return t;
}();

}  // namespace late_move_reductions

// The rules of a search that prunes nothing and reduces nothing: the two
// editions' own searches.
struct NoPruningRules {
  static constexpr bool ACTIVE = false;
};

struct FullStrengthRules {
  static constexpr bool ACTIVE = true;

  // ------------------------------------------------------ node pruning

  // Razoring: a node of at most RAZOR_MAX_DEPTH plies whose evaluation
  // lies more than the margin below alpha is searched by the quiescence
  // search, and returns its score when that stays below alpha.
  static constexpr int RAZOR_MAX_DEPTH = 3;
  static constexpr Score razorMargin(int depth) { return 300 + 250 * depth * depth; }
  static constexpr bool razors(int depth, Score eval, Score alpha) {
    return depth <= RAZOR_MAX_DEPTH && eval < alpha - razorMargin(depth);
  }

  // Reverse futility: a node of at most RFP_MAX_DEPTH plies whose
  // evaluation beats beta by 100 per ply (a ply less while the evaluation
  // improves) returns the evaluation.
  static constexpr int RFP_MAX_DEPTH = 8;
  static constexpr Score reverseFutilityMargin(int depth, bool improving) {
    return 100 * (depth - (improving ? 1 : 0));
  }
  static constexpr bool reverseFutilityCuts(int depth, Score eval, Score beta, bool improving) {
    return depth <= RFP_MAX_DEPTH && eval - reverseFutilityMargin(depth, improving) >= beta;
  }

  // The null move: tried from NULL_MOVE_MIN_DEPTH plies by a side with a
  // piece besides its pawns whose evaluation is at or above beta, reduced
  // by 3 plies, a ply for every 3 plies of depth and a ply for every 200
  // centipawns by which the evaluation beats beta, at most 3 of those.
  // From NULL_MOVE_VERIFY_DEPTH plies on a null move that refutes the node
  // is checked by a search of the node itself, at the reduced depth, in
  // which that side makes no null move.
  static constexpr int NULL_MOVE_MIN_DEPTH = 2;
  static constexpr int NULL_MOVE_VERIFY_DEPTH = 12;
  static constexpr int nullMoveReduction(int depth, Score eval, Score beta) {
    const int excess = (eval - beta) / 200;
    return 3 + depth / 3 + (excess < 3 ? excess : 3);
  }

  // Internal iterative reduction: a node of IIR_MIN_DEPTH plies or more
  // without a table move, on the principal variation or expected to fail
  // high, is searched a ply shallower.
  static constexpr int IIR_MIN_DEPTH = 4;

  // ------------------------------------------------------ move pruning

  // Late-move pruning: in a node of at most LMP_MAX_DEPTH plies the quiet
  // moves after the first lateMoveLimit ones are not searched.
  static constexpr int LMP_MAX_DEPTH = 8;
  static constexpr int lateMoveLimit(int depth, bool improving) {
    return (3 + depth * depth) / (improving ? 1 : 2);
  }

  // Futility: a quiet move whose reduced depth is below FUTILITY_MAX_DEPTH
  // plies is not searched when the static evaluation with the margin of
  // that depth cannot reach alpha.
  static constexpr int FUTILITY_MAX_DEPTH = 8;
  static constexpr Score futilityMargin(int reducedDepth) { return 100 + 100 * reducedDepth; }
  static constexpr bool futilityPrunes(int reducedDepth, Score staticEval, Score alpha) {
    return reducedDepth < FUTILITY_MAX_DEPTH && staticEval + futilityMargin(reducedDepth) <= alpha;
  }

  // Exchange pruning: a quiet move whose reduced depth is below
  // EXCHANGE_PRUNING_MAX_DEPTH that loses more than 20 x its reduced
  // depth squared in the exchange on its square, and a capture in a node of
  // at most EXCHANGE_PRUNING_MAX_DEPTH plies that loses more than 100 per
  // ply of depth, are not searched. These are the least the exchange must
  // win (negative: the most it may lose).
  static constexpr int EXCHANGE_PRUNING_MAX_DEPTH = 8;
  static constexpr int quietExchangeFloor(int reducedDepth) { return -20 * reducedDepth * reducedDepth; }
  static constexpr int captureExchangeFloor(int depth) { return -100 * depth; }

  // The quiescence search leaves out a capture (not a promotion) when the
  // evaluation, the man taken and DELTA_MARGIN together cannot reach alpha.
  static constexpr Score DELTA_MARGIN = 200;

  // ----------------------------------------------------- extensions

  // A move that gives check and does not lose material in the exchange on
  // its square is extended by a ply.
  static constexpr int CHECK_EXTENSION = 1;

  // ---------------------------------------------- late-move reductions

  // Late-move reductions, in quarter plies: from LMR_MIN_DEPTH plies on,
  // the moves after the first (the first two on the principal variation)
  // that are quiet or lose material in the exchange are searched
  // 0.75 + ln(depth) x ln(number) / 2.25 plies shallower first, less a ply
  // on the principal variation, for a killer or the counter move and for
  // a move that gives check, a ply more in a node expected to fail high,
  // half a ply more when the evaluation does not improve, and a ply less
  // for every HISTORY_PER_PLY of the move's history (more for a bad one).
  // A reduced search that beats alpha is repeated at the full depth.
  static constexpr int LMR_MIN_DEPTH = 2;
  static constexpr int HISTORY_PER_PLY = 8192;
  struct ReductionFacts {
    bool pvNode = false;
    bool cutNode = false;
    bool improving = false;
    bool killerOrCounter = false;
    bool givesCheck = false;
    int history = 0;  // the move's history score, 0 for a capture
  };
  static constexpr int reductionQuarters(int depth, int moveNumber, const ReductionFacts& f) {
    int r = baseReduction(depth, moveNumber);
    if (f.pvNode) r -= 4;
    if (f.cutNode) r += 4;
    if (!f.improving) r += 2;
    if (f.killerOrCounter) r -= 4;
    if (f.givesCheck) r -= 4;
    r -= f.history * 4 / HISTORY_PER_PLY;
    return r;
  }
  // 4 x (0.75 + ln(depth) x ln(number) / 2.25), truncated; depths and
  // numbers beyond 63 count as 63.
  static constexpr int baseReduction(int depth, int moveNumber) {
    return late_move_reductions::BASE[clampIndex(depth)][clampIndex(moveNumber)];
  }

  // ------------------------------------------------------- the root

  // From ASPIRATION_MIN_DEPTH plies on an iteration starts with a window of
  // ASPIRATION_WINDOW on each side of the last iteration's score; a score
  // outside it widens that side by the window, which grows by half each
  // time.
  static constexpr int ASPIRATION_MIN_DEPTH = 4;
  static constexpr Score ASPIRATION_WINDOW = 20;
  static constexpr Score widenedWindow(Score window) { return window + window / 2; }

 private:
  static constexpr int clampIndex(int n) { return n < 0 ? 0 : n > 63 ? 63 : n; }
};

}  // namespace kest
