#include "search/move_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/move_generator.h"
#include "notation/move_text.h"
#include "search/kest_move_ordering.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

std::vector<std::string> texts(const MoveList& moves) {
  std::vector<std::string> t;
  for (Move m : moves) t.push_back(coordinateText(m));
  return t;
}

Move find(const MoveList& moves, const std::string& text) {
  for (Move m : moves)
    if (coordinateText(m) == text) return m;
  ADD_FAILURE() << "no move " << text;
  return Move{};
}

std::size_t indexOf(const std::vector<std::string>& list, const std::string& text) {
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == text) return i;
  ADD_FAILURE() << "no move " << text;
  return list.size();
}

// ------------------------------------------------------- full edition

// White to move. Captures: dxc5 and dxe5 (900 each), Nxb5 and Nxe5 (700,
// their squares unguarded) are good; Nxa4 (-2300), Rxa4 (-4500) and Qxa4
// (-8900) take the b5-guarded pawn and are bad.
class FullOrderingTest : public ::testing::Test {
 protected:
  FullOrderingTest() : board(testing::boardFromFen("4k3/3r4/8/1pp1p3/p2P4/2N2N2/8/R2QK2R w K -")) {
    generateMoves<Edition::Kestx>(board, WHITE_SIDE, allTargets(board, WHITE_SIDE), generated);
  }

  Board board;
  MoveList generated;
  SearchHistory history;
  MoveOrderer orderer{board, history};
};

TEST_F(FullOrderingTest, CaptureScoresOfThePosition) {
  const struct {
    const char* move;
    int score;
  } cases[] = {{"d4c5", 900},   {"d4e5", 900},   {"c3b5", 700},  {"f3e5", 700},
               {"c3a4", -2300}, {"a1a4", -4500}, {"d1a4", -8900}};
  for (const auto& c : cases) EXPECT_EQ(captureScore(board, find(generated, c.move)), c.score) << c.move;
}

TEST_F(FullOrderingTest, FiveGroupsInOrder) {
  const std::vector<std::string> listOrder = texts(generated);
  const auto inListOrder = [&](std::vector<std::string> moves) {
    std::sort(moves.begin(), moves.end(), [&](const std::string& a, const std::string& b) {
      return indexOf(listOrder, a) < indexOf(listOrder, b);
    });
    return moves;
  };
  const int ply = 2;
  // Killers are taken in list order, whichever slot holds them.
  history.killer1[ply] = find(generated, inListOrder({"c3e4", "a1b1"})[1]);
  history.killer2[ply] = find(generated, inListOrder({"c3e4", "a1b1"})[0]);
  history.history[D1][D3] = 900;
  history.history[H1][H5] = 500;
  history.history[A1][A4] = 10000;  // history does not move captures
  const Move hashMove = find(generated, "f3e5");

  MoveList moves = generated;
  orderer.orderMoves(ply, moves, hashMove);
  ASSERT_EQ(moves.size(), generated.size());

  std::vector<std::string> expected = {"f3e5"};                                      // 1. the hash move
  for (const std::string& m : inListOrder({"d4c5", "d4e5"})) expected.push_back(m);  // 2. good captures,
  expected.push_back("c3b5");                                                        //    ties in list order
  for (const std::string& m : inListOrder({"c3e4", "a1b1"})) expected.push_back(m);  // 3. killers
  for (const char* m : {"c3a4", "a1a4", "d1a4"}) expected.push_back(m);              // 4. bad captures
  expected.push_back("d1d3");  // 5. quiet moves by history,
  expected.push_back("h1h5");  //    then in list order
  for (const std::string& m : listOrder)
    if (std::find(expected.begin(), expected.end(), m) == expected.end()) expected.push_back(m);
  EXPECT_EQ(texts(moves), expected);
}

TEST_F(FullOrderingTest, WithoutHashMoveAndBeyondTheKillerPliesTheGroupsClose) {
  history.killer1[0] = find(generated, "c3e4");
  MoveList moves = generated;
  orderer.orderMoves(0, moves, Move{});
  std::vector<std::string> t = texts(moves);
  EXPECT_EQ(t[0], "d4c5");  // four good captures first
  EXPECT_EQ(t[4], "c3e4");  // the killer at ply 0
  EXPECT_EQ(t[5], "c3a4");  // the best bad capture

  // Plies 64 and beyond keep no killers: the move is a quiet move like any.
  history.killer1[KILLER_PLIES - 1] = find(generated, "c3e4");
  moves = generated;
  orderer.orderMoves(KILLER_PLIES, moves, Move{});
  t = texts(moves);
  EXPECT_EQ(t[4], "c3a4");
}

TEST_F(FullOrderingTest, OrderCapturesIsStableByScore) {
  MoveList captures;
  generateMoves<Edition::Kestx>(board, WHITE_SIDE, captureTargets(board, WHITE_SIDE), captures);
  const std::vector<std::string> listOrder = texts(captures);
  orderer.orderCaptures(captures);
  std::vector<std::string> expected;
  for (const auto& group : {std::vector<std::string>{"d4c5", "d4e5"}, {"c3b5", "f3e5"}}) {
    std::vector<std::string> g = group;
    std::sort(g.begin(), g.end(), [&](const std::string& a, const std::string& b) {
      return indexOf(listOrder, a) < indexOf(listOrder, b);
    });
    expected.insert(expected.end(), g.begin(), g.end());
  }
  for (const char* m : {"c3a4", "a1a4", "d1a4"}) expected.push_back(m);
  EXPECT_EQ(texts(captures), expected);
}

// ---------------------------------------------------- earlier edition

// Quiet moves of distinct squares, for orderings by history alone.
MoveList quietMoves(int n) {
  MoveList moves;
  for (int i = 0; i < n; ++i) moves.push_back(Move(A2 + i, A3 + i, WHITE_PAWN, EMPTY, EMPTY));
  return moves;
}

TEST(KestOrderingTest, ShellSortLeavesEqualScoresWhereItsPassesPutThem) {
  const struct {
    std::vector<int> scores;
    std::vector<int> order;  // indices of the list, as sorted
  } cases[] = {
      // Gap 2 carries the 5 past the first 0, gap 1 leaves the zeros: C B A D
      // (a stable sort would give C A B D).
      {{0, 0, 5, 0}, {2, 1, 0, 3}},
      {{0, 0, 0, 7, 0}, {3, 0, 2, 1, 4}},
      {{3, 1, 3, 2, 1, 3}, {0, 2, 5, 3, 1, 4}},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {{}, {}},
      {{4}, {0}},
  };
  const TunableWeights weights;
  for (const auto& c : cases) {
    MoveList moves = quietMoves(static_cast<int>(c.scores.size()));
    SearchHistory history;
    for (std::size_t i = 0; i < moves.size(); ++i)
      history.history[moves[i].from()][moves[i].to()] = c.scores[i];
    const MoveList original = moves;
    KestMoveOrderer orderer(history, weights);
    orderer.orderMoves(0, moves, Move{});
    MoveList expected;
    for (int i : c.order) expected.push_back(original[i]);
    EXPECT_EQ(moves, expected) << ::testing::PrintToString(c.scores);
  }
}

TEST(KestOrderingTest, CaptureTerms) {
  const TunableWeights w;
  const struct {
    const char* name;
    Move move;
    std::int64_t score;
  } cases[] = {
      {"pawn takes queen", Move(E4, D5, WHITE_PAWN, BLACK_QUEEN, EMPTY), 25000 + 900 * 6000 - 100 * 600},
      {"queen takes pawn", Move(D1, D7, WHITE_QUEEN, BLACK_PAWN, EMPTY), 25000 + 100 * 6000 - 900 * 600},
      {"king takes rook", Move(E1, E2, WHITE_KING, BLACK_ROOK, EMPTY), 25000 + 500 * 6000},
      {"en passant", Move(E5, D6, WHITE_PAWN, BLACK_PAWN, WHITE_PAWN), 25000 + 100 * 6000 - 100 * 600},
      {"capturing promotion", Move(B7, A8, WHITE_PAWN, BLACK_ROOK, WHITE_QUEEN),
       25000 + 500 * 6000 - 100 * 600 + 900 * 6000 + 150},
      {"black underpromotes", Move(G2, H1, BLACK_PAWN, WHITE_KNIGHT, BLACK_KNIGHT),
       25000 + 300 * 6000 - 100 * 600 + 300 * 6000 + 150},
      {"promotion without capture", Move(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN), 0},
      {"castling", WHITE_OO_CASTL, 0},
      {"quiet move", Move(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kestCaptureScore(c.move, w), c.score) << c.name;
}

TEST(KestOrderingTest, TunedWeightsAtTheBoundDoNotOverflow) {
  TunableWeights w;
  for (const TunedWeight& tuned : TUNED_WEIGHTS) w.*tuned.field = TUNED_WEIGHT_MAX;
  const Move queenTakesQueenAndPromotes(B7, A8, WHITE_PAWN, BLACK_QUEEN, WHITE_QUEEN);
  EXPECT_EQ(kestCaptureScore(queenTakesQueenAndPromotes, w), 10'000'000LL * (1 + 900 - 100 + 900 + 1));
  EXPECT_EQ(w.cutoffBonus(31), 10'000'000LL * 31 * 31);
  const MoveList pv(40, queenTakesQueenAndPromotes);
  EXPECT_EQ(kestPvScore(queenTakesQueenAndPromotes, 3, pv, w), 10'000'000LL * 41);
}

TEST(KestOrderingTest, PrincipalVariationBonuses) {
  TunableWeights w;
  const Move nf3(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY);
  const Move nf6(G8, F6, BLACK_KNIGHT, EMPTY, EMPTY);
  const Move ng1(F3, G1, WHITE_KNIGHT, EMPTY, EMPTY);
  const MoveList pv = {nf3, nf6, ng1, Move(F6, G8, BLACK_KNIGHT, EMPTY, EMPTY), nf3};
  EXPECT_EQ(kestPvScore(nf3, 0, pv, w), 50'000'000 + 2 * 9000);  // its ply's entry, and two entries
  EXPECT_EQ(kestPvScore(nf3, 1, pv, w), 2 * 9000);               // not this ply's entry
  EXPECT_EQ(kestPvScore(nf6, 1, pv, w), 50'000'000 + 9000);
  EXPECT_EQ(kestPvScore(nf6, 5, pv, w), 9000);  // the list is shorter than the ply
  EXPECT_EQ(kestPvScore(Move(G1, H3, WHITE_KNIGHT, EMPTY, EMPTY), 0, pv, w), 0);
  // Only the squares count: the same squares with another promotion match.
  const MoveList promotion = {Move(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN)};
  EXPECT_EQ(kestPvScore(Move(B7, B8, WHITE_PAWN, EMPTY, WHITE_KNIGHT), 0, promotion, w), 50'000'000 + 9000);
}

// The main search's order sums history, capture and principal-variation
// terms; the quiescence search's order uses the capture terms alone.
TEST(KestOrderingTest, MainOrderSumsTheTermsAndTheCaptureOrderUsesCapturesOnly) {
  TunableWeights w;
  const Move pxq(E4, D5, WHITE_PAWN, BLACK_QUEEN, EMPTY);  // 5,365,000
  const Move qxp(D1, D7, WHITE_QUEEN, BLACK_PAWN, EMPTY);  // 85,000
  const Move nf3(G1, F3, WHITE_KNIGHT, EMPTY, EMPTY);      // the PV move of ply 1
  const Move a3(A2, A3, WHITE_PAWN, EMPTY, EMPTY);         // history 90,000
  const Move h3(H2, H3, WHITE_PAWN, EMPTY, EMPTY);         // a PV move of another ply
  const Move b8q(B7, B8, WHITE_PAWN, EMPTY, WHITE_QUEEN);  // nothing
  const MoveList pv = {h3, nf3};
  SearchHistory history;
  history.history[A2][A3] = 90'000;
  KestMoveOrderer orderer(history, w);
  orderer.learnLine(pv);

  MoveList moves = {b8q, a3, qxp, h3, pxq, nf3};
  orderer.orderMoves(1, moves, Move{});
  EXPECT_EQ(moves, (MoveList{nf3, pxq, a3, qxp, h3, b8q}));

  moves = {b8q, a3, qxp, h3, pxq, nf3};
  orderer.orderCaptures(moves);
  EXPECT_EQ(moves[0], pxq);
  EXPECT_EQ(moves[1], qxp);
  for (std::size_t i = 2; i < moves.size(); ++i) EXPECT_EQ(kestCaptureScore(moves[i], w), 0);

  // With MOVE_SCORE_CAPT alone the two captures score the same and keep
  // their order.
  w.MOVE_SCORE_ATTACKER = 0;
  w.MOVE_SCORE_VICTIM = 0;
  w.MOVE_SCORE_CAPT = 1;
  moves = {qxp, pxq};
  orderer.orderCaptures(moves);
  EXPECT_EQ(moves, (MoveList{qxp, pxq}));
}

}  // namespace
}  // namespace kest
