// The staged move picker of the full-strength search and its orderer: the
// order of the stages, the moves it leaves out or hands on, and the
// histories' bounds.

#include "search/staged_move_picker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/move_generator.h"
#include "notation/move_text.h"
#include "search/full_move_ordering.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

using Stage = StagedMovePicker::Stage;

// White to move. Captures and promotions: bxa8 with a queen, dxc5, dxe5
// and Nxe5 win material; b8=Q loses the queen to the rook on a8, Rxa4 and
// Qxa4 lose the piece to the pawn on b5, and there are six
// under-promotions.
class StagedPickerTest : public ::testing::Test {
 protected:
  StagedPickerTest() : board(testing::boardFromFen("r3k3/1P1r4/8/1pp1p3/p2P4/5N2/8/R2QK2R w K -")) {
    generateMoves<Edition::Kestx>(board, WHITE_SIDE, allTargets(board, WHITE_SIDE), moves);
  }

  Move find(const std::string& text) const {
    for (Move m : moves)
      if (coordinateText(m) == text) return m;
    ADD_FAILURE() << "no move " << text;
    return Move{};
  }

  // Every move handed out, with its stage.
  std::vector<std::pair<std::string, Stage>> all(StagedMovePicker& picker, int (*score)(Move) = nullptr) {
    std::vector<std::pair<std::string, Stage>> out;
    const auto scoreQuiet = [&](Move m) { return score ? score(m) : 0; };
    for (Move m; picker.next(m, scoreQuiet);) out.emplace_back(coordinateText(m), picker.stage());
    return out;
  }

  Board board;
  MoveList moves;
};

TEST_F(StagedPickerTest, StagesInOrder) {
  StagedMovePicker picker;
  const Move tableMove = find("h1h5");
  const Move killer = find("d1d3");
  picker.start(board, moves, tableMove, killer, Move{}, find("e1f1"));
  const auto out = all(picker, [](Move m) { return m.to() == G1 ? 100 : 0; });
  ASSERT_EQ(out.size(), moves.size());
  // The table move first, wherever it stands in the list.
  EXPECT_EQ(out[0], std::make_pair(std::string("h1h5"), Stage::TableMove));
  // The good captures by victim: bxa8 takes a rook and makes a queen, then
  // the three pawns, the pawns' captures before the knight's.
  EXPECT_EQ(out[1], std::make_pair(std::string("b7a8q"), Stage::GoodCapture));
  EXPECT_EQ(out[2].second, Stage::GoodCapture);
  EXPECT_EQ(out[3].second, Stage::GoodCapture);
  EXPECT_EQ(find(out[2].first).piece(), WHITE_PAWN);
  EXPECT_EQ(find(out[3].first).piece(), WHITE_PAWN);
  EXPECT_EQ(out[4], std::make_pair(std::string("f3e5"), Stage::GoodCapture));
  // Then the killer and the counter move.
  EXPECT_EQ(out[5], std::make_pair(std::string("d1d3"), Stage::Killer));
  EXPECT_EQ(out[6], std::make_pair(std::string("e1f1"), Stage::Killer));
  // The quiet moves by history: the move to g1 first.
  EXPECT_EQ(out[7].second, Stage::Quiet);
  EXPECT_EQ(find(out[7].first).to(), G1);
  // Last the capture that loses material and the under-promotions.
  std::vector<std::string> bad;
  for (const auto& [text, stage] : out)
    if (stage == Stage::BadCapture) bad.push_back(text);
  EXPECT_EQ(bad, (std::vector<std::string>{"b7a8r", "b7b8q", "b7a8b", "b7a8n", "b7b8r", "b7b8b", "b7b8n",
                                           "a1a4", "d1a4"}));
  EXPECT_EQ(out.back().second, Stage::BadCapture);
}

TEST_F(StagedPickerTest, SpecialMovesOnlyWhenTheyAreQuietMovesHere) {
  StagedMovePicker picker;
  // A killer from another position, a killer that is the table move, and
  // a counter move that repeats the first killer.
  const Move elsewhere{A2, A3, WHITE_PAWN, EMPTY, EMPTY};
  const Move killer = find("d1d2");
  picker.start(board, moves, killer, elsewhere, killer, killer);
  const auto out = all(picker);
  EXPECT_EQ(out.size(), moves.size());
  int killers = 0;
  for (const auto& [text, stage] : out) killers += stage == Stage::Killer;
  EXPECT_EQ(killers, 0);
  EXPECT_EQ(out[0], std::make_pair(std::string("d1d2"), Stage::TableMove));
}

TEST_F(StagedPickerTest, ATableMoveThatIsNotAMoveHereIsLeftOut) {
  StagedMovePicker picker;
  picker.start(board, moves, Move{A2, A4, WHITE_PAWN, EMPTY, EMPTY}, Move{}, Move{}, Move{});
  const auto out = all(picker);
  EXPECT_EQ(out.size(), moves.size());
  EXPECT_NE(out[0].second, Stage::TableMove);
}

TEST_F(StagedPickerTest, SkippedQuietMovesAreNotHandedOut) {
  StagedMovePicker picker;
  picker.start(board, moves, Move{}, find("d1d3"), Move{}, Move{});
  Move m;
  const auto none = [](Move) { return 0; };
  ASSERT_TRUE(picker.next(m, none));
  picker.skipQuiets();
  std::size_t rest = 0;
  while (picker.next(m, none)) {
    EXPECT_TRUE(m.isCapture() || m.isPromotion()) << coordinateText(m);
    ++rest;
  }
  EXPECT_EQ(rest, 3u + 9u);  // the other good captures and the bad ones
}

TEST_F(StagedPickerTest, TheRestPassesToAPickerInTheSameOrder) {
  StagedMovePicker a, b;
  const auto none = [](Move) { return 0; };
  a.start(board, moves, find("h1h5"), find("d1d3"), Move{}, Move{});
  b.start(board, moves, find("h1h5"), find("d1d3"), Move{}, Move{});
  Move m;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(a.next(m, none));
    ASSERT_TRUE(b.next(m, none));
  }
  MovePicker rest;
  b.passRest(rest, none);
  for (Move x, y; a.next(x, none);) {
    ASSERT_TRUE(rest.next(y));
    EXPECT_EQ(x, y);
  }
  EXPECT_FALSE(rest.next(m));
}

// ------------------------------------------------------------ orderer

TEST(FullMoveOrdering, GravityKeepsScoresWithinTheLimit) {
  constexpr int LIMIT = FullMoveOrderer::HISTORY_LIMIT;
  EXPECT_EQ(FullMoveOrderer::withGravity(0, 1600), 1600);
  // Half way up a bonus counts half.
  EXPECT_EQ(FullMoveOrderer::withGravity(LIMIT / 2, 1600), LIMIT / 2 + 800);
  EXPECT_EQ(FullMoveOrderer::withGravity(LIMIT, 1600), LIMIT);
  EXPECT_EQ(FullMoveOrderer::withGravity(-LIMIT, -1600), -LIMIT);
  EXPECT_EQ(FullMoveOrderer::withGravity(LIMIT, -1600), LIMIT - 3200);
  // However many bonuses, the score stays within 16 bits.
  int s = 0;
  for (int i = 0; i < 10000; ++i) s = FullMoveOrderer::withGravity(s, FullMoveOrderer::MAX_BONUS);
  EXPECT_LE(s, LIMIT);
  EXPECT_GT(s, LIMIT - FullMoveOrderer::MAX_BONUS);
}

TEST(FullMoveOrdering, BonusByDepth) {
  EXPECT_EQ(FullMoveOrderer::bonus(1), 48);
  EXPECT_EQ(FullMoveOrderer::bonus(4), 384);
  EXPECT_EQ(FullMoveOrderer::bonus(8), 1280);
  EXPECT_EQ(FullMoveOrderer::bonus(9), 1584);
  EXPECT_EQ(FullMoveOrderer::bonus(10), 1600);  // 1920, capped
}

TEST(FullMoveOrdering, ACutoffRewardsTheMoveAndPunishesTheOthers) {
  Board board = testing::boardFromFen("4k3/8/8/8/8/8/8/R3K3 w - -");
  MoveList moves;
  generateMoves<Edition::Kestx>(board, WHITE_SIDE, allTargets(board, WHITE_SIDE), moves);
  const auto find = [&](const char* text) {
    for (Move m : moves)
      if (coordinateText(m) == text) return m;
    return Move{};
  };
  FullMoveOrderer orderer;
  const Move best = find("a1a7"), tried = find("a1b1");
  const MovesBefore before{continuationOf(Move{E8, D8, BLACK_KING, EMPTY, EMPTY}), NO_CONTINUATION};
  const Move triedMoves[] = {tried};
  orderer.quietCutoff(3, 4, WHITE_SIDE, best, triedMoves, before);
  // The main history and the continuation of the move before: 384 each.
  EXPECT_EQ(orderer.quietScore(WHITE_SIDE, best, before), 768);
  EXPECT_EQ(orderer.quietScore(WHITE_SIDE, tried, before), -768);
  EXPECT_EQ(orderer.quietScore(WHITE_SIDE, best, MovesBefore{}), 384);
  EXPECT_EQ(orderer.quietScore(BLACK_SIDE, best, MovesBefore{}), 0);
  EXPECT_TRUE(orderer.isKillerOrCounter(3, best, MovesBefore{}));
  EXPECT_TRUE(orderer.isKillerOrCounter(5, best, before));  // the counter move
  EXPECT_FALSE(orderer.isKillerOrCounter(5, best, MovesBefore{}));
  EXPECT_FALSE(orderer.isKillerOrCounter(3, tried, before));
  orderer.clear();
  EXPECT_EQ(orderer.quietScore(WHITE_SIDE, best, before), 0);
  EXPECT_FALSE(orderer.isKillerOrCounter(3, best, before));
}

TEST(FullMoveOrdering, KillersBeyondTheirPliesAreNotKept) {
  FullMoveOrderer orderer;
  const Move m{A1, A7, WHITE_ROOK, EMPTY, EMPTY};
  orderer.quietCutoff(FullMoveOrderer::KILLER_PLIES, 4, WHITE_SIDE, m, {}, MovesBefore{});
  EXPECT_FALSE(orderer.isKillerOrCounter(FullMoveOrderer::KILLER_PLIES, m, MovesBefore{}));
  EXPECT_FALSE(orderer.isKillerOrCounter(FullMoveOrderer::KILLER_PLIES - 1, m, MovesBefore{}));
}

}  // namespace
}  // namespace kest
