// The earlier edition's game-end check: mate first, then repetitions of the
// whole game (its fourth occurrence draws), stalemate, bare kings, and no
// fifty-move rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/game_end.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

std::string coordinates(Move m) {
  auto name = [](Square s) {
    return std::string{static_cast<char>('a' + s % 8), static_cast<char>('1' + s / 8)};
  };
  return name(m.from()) + name(m.to());
}

class KestGameStateTest : public ::testing::Test {
 protected:
  KestGameStateTest() : board(testing::generatedKeys()) {
    initBoard<K>(board);
    resetGameLine(board, StartRights{});
  }

  void play(const std::vector<std::string>& moves) {
    for (const std::string& t : moves) {
      MoveList list;
      generateLegalMoves<K>(board, list);
      bool found = false;
      for (Move m : list)
        if (coordinates(m) == t) {
          playMove<K>(board, m);
          found = true;
          break;
        }
      ASSERT_TRUE(found) << "not legal: " << t;
    }
  }

  Board board;
};

// Knights out and back: the initial position stands again after every four
// plies; its fourth occurrence is the draw.
TEST_F(KestGameStateTest, CountsEarlierOccurrencesAndDrawsAtTheFourth) {
  const std::vector<std::string> round = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int n = 1; n <= 3; ++n) {
    play(round);
    const GameState s = gameState<K>(board);
    EXPECT_EQ(s.occurrences, n);
    EXPECT_EQ(s.result, n < 3 ? GameResult::None : GameResult::Repetition);
  }
}

// A mate is found before anything else and counts nothing.
TEST_F(KestGameStateTest, MateComesFirstAndCountsNothing) {
  play({"f2f3", "e7e5", "g2g4", "d8h4"});
  const GameState s = gameState<K>(board);
  EXPECT_EQ(s.result, GameResult::BlackMates);
  EXPECT_EQ(s.occurrences, 0);
}

TEST_F(KestGameStateTest, StalemateAndBareKings) {
  testing::loadFen<K>(board, "7k/5Q2/6K1/8/8/8/8/8 b - -");
  EXPECT_EQ(gameState<K>(board).result, GameResult::Stalemate);
  testing::loadFen<K>(board, "4k3/8/8/8/8/8/8/4K3 w - -");
  EXPECT_EQ(gameState<K>(board).result, GameResult::InsufficientMaterial);
  testing::loadFen<K>(board, "4k3/8/8/8/8/8/8/4KN2 w - -");
  EXPECT_EQ(gameState<K>(board).result, GameResult::None);
}

// A position counts again only with the same castling rights: the king's
// trip out and back loses them, so the start position after it is new.
TEST_F(KestGameStateTest, LostCastlingRightsMakeANewPosition) {
  play({"e2e4", "e7e5"});
  const std::vector<std::string> trip = {"e1e2", "e8e7", "e2e1", "e7e8"};
  play(trip);
  EXPECT_EQ(gameState<K>(board).occurrences, 0);  // rights lost since
  play(trip);
  EXPECT_EQ(gameState<K>(board).occurrences, 1);
}

}  // namespace
}  // namespace kest
