// The rules of the full-strength search at their boundaries: each table
// holds the last case a rule applies to and the first it does not, by
// depth, move number, check and margin. The figures are worked out by hand
// from the rules' descriptions in search/search_rules.h.

#include "search/search_rules.h"

#include <gtest/gtest.h>

namespace kest {
namespace {

using R = FullStrengthRules;

TEST(SearchRules, TheEditionsSearchesHaveNone) {
  EXPECT_FALSE(NoPruningRules::ACTIVE);
  EXPECT_TRUE(R::ACTIVE);
}

TEST(SearchRules, NodesArePrunedOffThePrincipalVariationAndOutOfCheck) {
  EXPECT_TRUE(R::prunesNode(false, false));
  EXPECT_FALSE(R::prunesNode(true, false));
  EXPECT_FALSE(R::prunesNode(false, true));
  EXPECT_FALSE(R::prunesNode(true, true));
}

TEST(SearchRules, Razoring) {
  // Margin 300 + 250 d^2: 550 at 1 ply, 1300 at 2, 2550 at 3.
  const struct {
    int depth;
    Score eval;
    Score alpha;
    bool razors;
  } cases[] = {
      {1, -551, 0, true},   {1, -550, 0, false},  // strictly below alpha less the margin
      {2, 0, 1301, true},   {2, 0, 1300, false},   {3, -2551, 0, true},
      {3, -2550, 0, false}, {4, -30000, 0, false},  // deeper than three plies: never
      {0, -301, 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::razors(c.depth, c.eval, c.alpha), c.razors) << c.depth << " " << c.eval << " " << c.alpha;
}

TEST(SearchRules, ReverseFutility) {
  // Margin 100 per ply, a ply less while improving; the evaluation must
  // beat beta by at least the margin and be no mate.
  const struct {
    int depth;
    Score eval;
    Score beta;
    bool improving;
    bool cuts;
  } cases[] = {
      {1, 100, 0, false, true},
      {1, 99, 0, false, false},
      {1, 0, 0, true, true},
      {1, -1, 0, true, false},  // improving: no margin at one ply
      {8, 800, 0, false, true},
      {8, 799, 0, false, false},
      {8, 700, 0, true, true},
      {8, 699, 0, true, false},
      {9, 5000, 0, false, false},  // beyond eight plies: never
      {1, MATE_BOUND, 0, false, false},
      {1, MATE_BOUND - 1, 0, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::reverseFutilityCuts(c.depth, c.eval, c.beta, c.improving), c.cuts)
        << c.depth << " " << c.eval << " " << c.improving;
}

TEST(SearchRules, NullMoveIsTried) {
  const struct {
    int depth;
    Score eval;
    Score staticEval;
    bool hasPieces;
    bool afterNullMove;
    bool tried;
  } cases[] = {
      {2, 0, 0, true, false, true},       // beta 0 throughout: at beta is enough
      {1, 500, 500, true, false, false},  // below two plies
      {2, -1, 0, true, false, false},     // the evaluation below beta
      {2, 0, -1, true, false, false},     // the static evaluation below beta
      {2, 0, 0, false, false, false},     // pawns and king only
      {2, 0, 0, true, true, false},       // right after a null move
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::triesNullMove(c.depth, c.eval, c.staticEval, 0, c.hasPieces, c.afterNullMove), c.tried)
        << c.depth << " " << c.eval << " " << c.staticEval;
}

TEST(SearchRules, NullMoveReductionGrowsWithDepthAndMargin) {
  // 3 + depth / 3 + min((eval - beta) / 200, 3).
  const struct {
    int depth;
    Score eval;
    Score beta;
    int reduction;
  } cases[] = {
      {2, 0, 0, 3},    {3, 0, 0, 4},       {5, 0, 0, 4},   {6, 0, 0, 5},    {2, 199, 0, 3},
      {2, 200, 0, 4},  {2, 599, 0, 5},     {2, 600, 0, 6}, {2, 5000, 0, 6},  // at most 3 for the margin
      {12, 400, 0, 9}, {20, 10000, 0, 12},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::nullMoveReduction(c.depth, c.eval, c.beta), c.reduction) << c.depth << " " << c.eval;
}

TEST(SearchRules, NullMoveVerificationNearTheRoot) {
  EXPECT_FALSE(R::verifiesNullMove(11));
  EXPECT_TRUE(R::verifiesNullMove(12));
  // The null moves of the side stay barred for 3/4 of the reduced depth.
  EXPECT_EQ(R::nullMoveBarPlies(12, 7), 3);  // 3 x 5 / 4
  EXPECT_EQ(R::nullMoveBarPlies(16, 8), 6);
}

TEST(SearchRules, InternalIterativeReduction) {
  const struct {
    int depth;
    bool hasTableMove;
    bool pvNode;
    bool cutNode;
    bool reduces;
  } cases[] = {
      {4, false, true, false, true}, {4, false, false, true, true},   {3, false, true, false, false},
      {4, true, true, false, false}, {4, false, false, false, false},  // an all-node keeps its depth
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::reducesWithoutTableMove(c.depth, c.hasTableMove, c.pvNode, c.cutNode), c.reduces) << c.depth;
}

TEST(SearchRules, MovesArePrunedBelowTheRootWithAScoreAndPieces) {
  EXPECT_TRUE(R::prunesMoves(1, 0, true));
  EXPECT_FALSE(R::prunesMoves(0, 0, true));  // the root
  EXPECT_TRUE(R::prunesMoves(1, -MATE_BOUND + 1, true));
  EXPECT_FALSE(R::prunesMoves(1, -MATE_BOUND, true));  // mated so far (or nothing searched)
  EXPECT_FALSE(R::prunesMoves(1, -INFINITE_SCORE, true));
  EXPECT_FALSE(R::prunesMoves(1, 0, false));
}

TEST(SearchRules, LateMovePruning) {
  // (3 + d^2) / 2, twice as many while improving: 2 at 1 ply, 3 at 2,
  // 33 at 8.
  const struct {
    int depth;
    int moveCount;
    bool improving;
    bool pruned;
  } cases[] = {
      {1, 1, false, false}, {1, 2, false, true}, {1, 3, true, false},    {1, 4, true, true},
      {2, 2, false, false}, {2, 3, false, true}, {8, 32, false, false},  {8, 33, false, true},
      {8, 66, true, false}, {8, 67, true, true}, {9, 500, false, false},  // beyond eight plies: never
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::latePruned(c.depth, c.moveCount, c.improving), c.pruned)
        << c.depth << " " << c.moveCount << " " << c.improving;
}

TEST(SearchRules, PrunedDepthTakesOffThePlyAndTheBaseReduction) {
  // depth - 1 - base(depth, moveCount + 1) / 4: the base reduction of the
  // second move at 2 plies is 3 quarters (no ply), of the 21st at 10 plies
  // 15 quarters (3 plies).
  EXPECT_EQ(R::prunedDepth(2, 1), 1);
  EXPECT_EQ(R::prunedDepth(10, 20), 6);
  EXPECT_EQ(R::prunedDepth(1, 40), 0);  // never below 0
}

TEST(SearchRules, Futility) {
  // Margin 100 + 100 per pruned ply, below eight pruned plies, out of check.
  const struct {
    int prunedDepth;
    Score staticEval;
    Score alpha;
    bool checked;
    bool prunes;
  } cases[] = {
      {0, -100, 0, false, true},   {0, -99, 0, false, false},  // at alpha is enough
      {7, -800, 0, false, true},   {7, -799, 0, false, false},
      {8, -5000, 0, false, false},  // eight plies and more: never
      {0, -5000, 0, true, false},   // in check: never
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::futilityPrunes(c.prunedDepth, c.staticEval, c.alpha, c.checked), c.prunes)
        << c.prunedDepth << " " << c.staticEval << " " << c.checked;
}

TEST(SearchRules, ExchangePruningFloors) {
  EXPECT_EQ(R::quietExchangeFloor(0), 0);
  EXPECT_EQ(R::quietExchangeFloor(3), -180);
  EXPECT_EQ(R::quietExchangeFloor(7), -980);
  EXPECT_EQ(R::quietExchangeFloor(8), std::nullopt);
  EXPECT_EQ(R::captureExchangeFloor(1, true), -100);
  EXPECT_EQ(R::captureExchangeFloor(8, true), -800);
  EXPECT_EQ(R::captureExchangeFloor(9, true), std::nullopt);
  EXPECT_EQ(R::captureExchangeFloor(1, false), std::nullopt);  // a capture that loses nothing stays
}

TEST(SearchRules, DeltaPruning) {
  // Stand pat + the man taken + 200 must pass alpha.
  EXPECT_TRUE(R::deltaPrunes(0, 100, 300));
  EXPECT_FALSE(R::deltaPrunes(0, 100, 299));
  EXPECT_FALSE(R::deltaPrunes(-500, 900, 599));
}

TEST(SearchRules, CheckExtension) {
  EXPECT_EQ(R::checkExtension(true, true), 1);
  EXPECT_EQ(R::checkExtension(true, false), 0);
  EXPECT_EQ(R::checkExtension(false, true), 0);
}

TEST(SearchRules, WhichMovesAreReduced) {
  const struct {
    int depth;
    int moveNumber;
    bool pvNode;
    bool quiet;
    bool losesMaterial;
    bool reduced;
  } cases[] = {
      {2, 2, false, true, false, true},   {1, 2, false, true, false, false},  // from two plies
      {2, 1, false, true, false, false},                                      // never the first move
      {2, 2, true, true, false, false},   {2, 3, true, true, false, true},    // the first two on the PV
      {2, 2, false, false, false, false},                                     // a capture that loses nothing
      {2, 2, false, false, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::reduces(c.depth, c.moveNumber, c.pvNode, c.quiet, c.losesMaterial), c.reduced)
        << c.depth << " " << c.moveNumber << " " << c.pvNode << " " << c.quiet;
}

TEST(SearchRules, BaseReductionFromTheLogarithms) {
  // 4 x (0.75 + ln d x ln m / 2.25), truncated.
  const struct {
    int depth;
    int moveNumber;
    int quarters;
  } cases[] = {
      {1, 1, 3},       // 4 x 0.75
      {2, 2, 3},       // 4 x (0.75 + 0.4805 / 2.25) = 3.85
      {3, 4, 5},       // 4 x (0.75 + 1.0986 x 1.3863 / 2.25) = 5.71
      {10, 20, 15},    // 4 x (0.75 + 2.3026 x 2.9957 / 2.25) = 15.26
      {63, 63, 33},    // 4 x (0.75 + 17.166 / 2.25) = 33.52
      {200, 200, 33},  // beyond 63 counts as 63
      {0, 10, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(R::baseReduction(c.depth, c.moveNumber), c.quarters) << c.depth << " " << c.moveNumber;
}

TEST(SearchRules, ReductionAdjustments) {
  // Base at 10 plies for the 20th move: 15 quarters.
  const auto r = [](R::ReductionFacts f) { return R::reductionQuarters(10, 20, f); };
  R::ReductionFacts f;
  f.improving = true;
  EXPECT_EQ(r(f), 15);
  f.improving = false;
  EXPECT_EQ(r(f), 17);  // half a ply more
  f.improving = true;
  f.pvNode = true;
  EXPECT_EQ(r(f), 11);
  f.pvNode = false;
  f.cutNode = true;
  EXPECT_EQ(r(f), 19);
  f.cutNode = false;
  f.killerOrCounter = true;
  EXPECT_EQ(r(f), 11);
  f.killerOrCounter = false;
  f.givesCheck = true;
  EXPECT_EQ(r(f), 11);
  f.givesCheck = false;
  f.history = 8192;
  EXPECT_EQ(r(f), 11);  // a ply less per 8192
  f.history = -16384;
  EXPECT_EQ(r(f), 23);  // two plies more for a bad one
  f.history = 2047;
  EXPECT_EQ(r(f), 15);  // under a quarter ply of history counts for nothing
}

TEST(SearchRules, ReducedDepthStaysBetweenOnePlyAndTheFullDepth) {
  EXPECT_EQ(R::reducedDepthQuarters(40, 15), 25);
  EXPECT_EQ(R::reducedDepthQuarters(8, 15), 4);    // not below a ply
  EXPECT_EQ(R::reducedDepthQuarters(40, -8), 40);  // never deeper than the full depth
  EXPECT_EQ(R::reducedDepthQuarters(4, 3), 4);
}

TEST(SearchRules, AspirationWindow) {
  EXPECT_FALSE(R::aspires(3, 0));
  EXPECT_TRUE(R::aspires(4, 0));
  EXPECT_TRUE(R::aspires(4, MATE_BOUND - 1));
  EXPECT_FALSE(R::aspires(4, MATE_BOUND));
  EXPECT_FALSE(R::aspires(4, -MATE_BOUND));
  EXPECT_EQ(R::ASPIRATION_WINDOW, 20);
  EXPECT_EQ(R::widenedWindow(20), 30);
  EXPECT_EQ(R::widenedWindow(30), 45);
}

}  // namespace
}  // namespace kest
