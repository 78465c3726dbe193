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
#include <optional>

#include "core/types.h"
#include "search/scores.h"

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

  // The node rules below apply off the principal variation and out of
  // check.
  static constexpr bool prunesNode(bool pvNode, bool checked) { return !pvNode && !checked; }

  // Razoring: a node of at most RAZOR_MAX_DEPTH plies whose evaluation
  // lies more than the margin below alpha is searched by the quiescence
  // search, and returns its score when that stays below alpha.
  static constexpr int RAZOR_MAX_DEPTH = 3;
  static constexpr Score razorMargin(int depth) { return 300 + 250 * depth * depth; }
  static constexpr bool razors(int depth, Score eval, Score alpha) {
    return depth <= RAZOR_MAX_DEPTH && eval < alpha - razorMargin(depth);
  }

  // Reverse futility: a node of at most RFP_MAX_DEPTH plies whose
  // evaluation, no mate score, beats beta by 100 per ply (a ply less while
  // the evaluation improves) returns the evaluation.
  static constexpr int RFP_MAX_DEPTH = 8;
  static constexpr Score reverseFutilityMargin(int depth, bool improving) {
    return 100 * (depth - (improving ? 1 : 0));
  }
  static constexpr bool reverseFutilityCuts(int depth, Score eval, Score beta, bool improving) {
    return depth <= RFP_MAX_DEPTH && eval < MATE_BOUND &&
           eval - reverseFutilityMargin(depth, improving) >= beta;
  }

  // The null move: tried from NULL_MOVE_MIN_DEPTH plies, not right after
  // another null move, by a side with a piece besides its pawns whose
  // evaluation and static evaluation are both at or above beta; reduced by
  // 3 plies, a ply for every 3 plies of depth and a ply for every 200
  // centipawns by which the evaluation beats beta, at most 3 of those. From
  // NULL_MOVE_VERIFY_DEPTH plies on, a null move that refutes the node is
  // checked by a search of the node itself at the reduced depth in which
  // that side makes no null move until 3/4 of the reduced depth are
  // searched.
  static constexpr int NULL_MOVE_MIN_DEPTH = 2;
  static constexpr int NULL_MOVE_VERIFY_DEPTH = 12;
  static constexpr bool triesNullMove(int depth, Score eval, Score staticEval, Score beta, bool hasPieces,
                                      bool afterNullMove) {
    return depth >= NULL_MOVE_MIN_DEPTH && eval >= beta && staticEval >= beta && hasPieces && !afterNullMove;
  }
  static constexpr int nullMoveReduction(int depth, Score eval, Score beta) {
    const int excess = (eval - beta) / 200;
    return 3 + depth / 3 + (excess < 3 ? excess : 3);
  }
  static constexpr bool verifiesNullMove(int depth) { return depth >= NULL_MOVE_VERIFY_DEPTH; }
  // The plies below the node for which the verification bars that side's
  // null moves.
  static constexpr int nullMoveBarPlies(int depth, int reduction) { return 3 * (depth - reduction) / 4; }

  // Internal iterative reduction: a node of IIR_MIN_DEPTH plies or more
  // without a table move, on the principal variation or expected to fail
  // high, is searched a ply shallower.
  static constexpr int IIR_MIN_DEPTH = 4;
  static constexpr bool reducesWithoutTableMove(int depth, bool hasTableMove, bool pvNode, bool cutNode) {
    return depth >= IIR_MIN_DEPTH && !hasTableMove && (pvNode || cutNode);
  }

  // ------------------------------------------------------ move pruning

  // The move rules below apply below the root once a move has a score
  // above a mate against the side to move, and for a side with a piece
  // besides its pawns.
  static constexpr bool prunesMoves(int ply, Score best, bool hasPieces) {
    return ply > 0 && best > -MATE_BOUND && hasPieces;
  }
  // The depth a move's pruning reads: the node's less a ply and less the
  // base reduction of the move that follows `moveCount` moves, not below 0.
  static constexpr int prunedDepth(int depth, int moveCount) {
    const int d = depth - 1 - baseReduction(depth, moveCount + 1) / 4;
    return d > 0 ? d : 0;
  }

  // Late-move pruning: in a node of at most LMP_MAX_DEPTH plies the quiet
  // moves after the first lateMoveLimit ones are not searched.
  static constexpr int LMP_MAX_DEPTH = 8;
  static constexpr int lateMoveLimit(int depth, bool improving) {
    return (3 + depth * depth) / (improving ? 1 : 2);
  }
  static constexpr bool latePruned(int depth, int moveCount, bool improving) {
    return depth <= LMP_MAX_DEPTH && moveCount >= lateMoveLimit(depth, improving);
  }

  // Futility: out of check, a quiet move whose pruned depth is below
  // FUTILITY_MAX_DEPTH is not searched when the static evaluation with the
  // margin of that depth cannot reach alpha.
  static constexpr int FUTILITY_MAX_DEPTH = 8;
  static constexpr Score futilityMargin(int prunedDepth) { return 100 + 100 * prunedDepth; }
  static constexpr bool futilityPrunes(int prunedDepth, Score staticEval, Score alpha, bool checked) {
    return !checked && prunedDepth < FUTILITY_MAX_DEPTH && staticEval + futilityMargin(prunedDepth) <= alpha;
  }

  // Exchange pruning: a quiet move whose pruned depth is below
  // EXCHANGE_PRUNING_MAX_DEPTH is not searched when it loses more than 20
  // x that depth squared in the exchange on its square, and a capture that
  // loses material, in a node of at most EXCHANGE_PRUNING_MAX_DEPTH plies,
  // when it loses more than 100 per ply of depth. The floors are what the
  // exchange must at least win (negative: the most it may lose); none
  // (nullopt) where the rule does not apply.
  static constexpr int EXCHANGE_PRUNING_MAX_DEPTH = 8;
  static constexpr std::optional<int> quietExchangeFloor(int prunedDepth) {
    if (prunedDepth >= EXCHANGE_PRUNING_MAX_DEPTH) return std::nullopt;
    return -20 * prunedDepth * prunedDepth;
  }
  static constexpr std::optional<int> captureExchangeFloor(int depth, bool losesMaterial) {
    if (depth > EXCHANGE_PRUNING_MAX_DEPTH || !losesMaterial) return std::nullopt;
    return -100 * depth;
  }

  // The quiescence search leaves out a capture (not a promotion) when the
  // evaluation, the man taken and DELTA_MARGIN together cannot reach
  // alpha.
  static constexpr Score DELTA_MARGIN = 200;
  static constexpr bool deltaPrunes(Score standPat, int capturedValue, Score alpha) {
    return standPat + capturedValue + DELTA_MARGIN <= alpha;
  }

  // ----------------------------------------------------- extensions

  // A move that gives check and loses nothing in the exchange on its
  // square is extended by CHECK_EXTENSION plies.
  static constexpr int CHECK_EXTENSION = 1;
  static constexpr int checkExtension(bool givesCheck, bool losesNothing) {
    return givesCheck && losesNothing ? CHECK_EXTENSION : 0;
  }

  // ---------------------------------------------- late-move reductions

  // Late-move reductions: from LMR_MIN_DEPTH plies on, the moves after the
  // first (the first two on the principal variation) that are quiet or
  // lose material in the exchange are searched shallower first, by
  // 0.75 + ln(depth) x ln(number) / 2.25 plies, less a ply on the principal
  // variation, for a killer or the counter move and for a move that gives
  // check, a ply more in a node expected to fail high, half a ply more when
  // the evaluation does not improve, and a ply less for every
  // HISTORY_PER_PLY of the move's history (more for a bad one); never below
  // one ply and never deeper than the full depth. A reduced search that
  // beats alpha is repeated at the full depth.
  static constexpr int LMR_MIN_DEPTH = 2;
  static constexpr int HISTORY_PER_PLY = 8192;
  static constexpr bool reduces(int depth, int moveNumber, bool pvNode, bool quiet, bool losesMaterial) {
    return depth >= LMR_MIN_DEPTH && moveNumber > (pvNode ? 2 : 1) && (quiet || losesMaterial);
  }
  struct ReductionFacts {
    bool pvNode = false;
    bool cutNode = false;
    bool improving = false;
    bool killerOrCounter = false;
    bool givesCheck = false;
    int history = 0;  // the move's history score, 0 for a capture
  };
  // In quarter plies.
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
  // The depth of the reduced search, in quarter plies, from the full one.
  static constexpr int reducedDepthQuarters(int fullQuarters, int reductionQuarters) {
    const int least = fullQuarters < 4 ? fullQuarters : 4;
    const int d = fullQuarters - (reductionQuarters > 0 ? reductionQuarters : 0);
    return d < least ? least : d;
  }
  // 4 x (0.75 + ln(depth) x ln(number) / 2.25), truncated; depths and
  // numbers beyond 63 count as 63.
  static constexpr int baseReduction(int depth, int moveNumber) {
    return late_move_reductions::BASE[clampIndex(depth)][clampIndex(moveNumber)];
  }

  // ------------------------------------------------------- the root

  // From ASPIRATION_MIN_DEPTH plies on an iteration starts with a window of
  // ASPIRATION_WINDOW on each side of the last iteration's score, when that
  // is no mate; a score outside it widens that side by the window, which
  // grows by half each time.
  static constexpr int ASPIRATION_MIN_DEPTH = 4;
  static constexpr Score ASPIRATION_WINDOW = 20;
  static constexpr bool aspires(int depth, Score previous) {
    return depth >= ASPIRATION_MIN_DEPTH && previous > -MATE_BOUND && previous < MATE_BOUND;
  }
  static constexpr Score widenedWindow(Score window) { return window + window / 2; }

 private:
  static constexpr int clampIndex(int n) { return n < 0 ? 0 : n > 63 ? 63 : n; }
};

}  // namespace kest
