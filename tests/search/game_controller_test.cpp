// The game flow both programs call: the engine's move with the line it
// expects to follow, the hint from the table, and the book.

#include "search/game_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "tests/core/board_fixture.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;

// The lines the search reports.
class LastLine : public SilentReporter {
 public:
  void lineFound(const MoveList& line, int, Score, const SearchProgress&) override { last = line; }
  MoveList last;
};

// The moves the engine made on the board.
class MovesSeen : public GameObserver {
 public:
  void engineMoved(Move m) override { moves.push_back(m); }
  void gameOver(GameResult) override {}
  void resigns() override {}
  MoveList moves;
};

// A book with one move for every position.
class OneMoveBook : public BookProbe {
 public:
  Move probe(Board& board) override { return edition_tests::legal<X>(board, text); }
  std::string text = "e2e4";
};

class GameControllerTest : public ::testing::Test {
 protected:
  GameControllerTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate(1 << 16));
    EXPECT_TRUE(pawnTable.allocate());
    settings.searchDepth = 3;
    game.newGame();
  }

  HashKeys keys;
  Board board{keys};
  TranspositionTable table;
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
  StringInput noInput{""};
  LastLine reporter;
  MainSearch<KestxPolicy> searcher{board, table, evaluator, noInput, reporter};
  SearchSettings settings;
  MovesSeen observer;
  NoBook noBook;
  GameController<X> game{board, searcher, table, settings, observer, noBook};
};

TEST(EngineMove, TheExpectedReplyIsTheFirstMoveOfTheContinuation) {
  const Move e4{E2, E4, WHITE_PAWN, EMPTY, EMPTY};
  const Move e5{E7, E5, BLACK_PAWN, EMPTY, EMPTY};
  const Move nf3{G1, F3, WHITE_KNIGHT, EMPTY, EMPTY};
  const struct {
    MoveList continuation;
    Move reply;
  } cases[] = {{{}, Move{}}, {{e5}, e5}, {{e5, nf3}, e5}};
  for (const auto& c : cases) {
    const EngineMove played{e4, c.continuation};
    EXPECT_TRUE(played.made());
    EXPECT_EQ(played.expectedReply(), c.reply) << c.continuation.size();
  }
  EXPECT_FALSE(EngineMove{}.made());
}

// The engine plays the first move of the line it found and hands back the
// rest, which starts with the reply it expects.
TEST_F(GameControllerTest, PlaysTheFirstMoveOfItsLineAndReturnsTheRest) {
  const EngineMove played = game.playEngineMove(false);
  ASSERT_TRUE(played.made());
  ASSERT_GE(reporter.last.size(), 2u);
  EXPECT_EQ(played.move, reporter.last[0]);
  EXPECT_EQ(played.continuation, MoveList(reporter.last.begin() + 1, reporter.last.end()));
  EXPECT_EQ(board.lastMove(), played.move);
  EXPECT_EQ(board.sideToMove(), BLACK_SIDE);
  EXPECT_EQ(observer.moves, MoveList{played.move});
}

// A book move is played without a search, and no line follows it; a book
// is not asked when it is not allowed.
TEST_F(GameControllerTest, ABookMoveHasNoContinuation) {
  OneMoveBook book;
  GameController<X> withBook{board, searcher, table, settings, observer, book};
  const EngineMove played = withBook.playEngineMove(true);
  ASSERT_TRUE(played.made());
  EXPECT_EQ(coordinateText(played.move), "e2e4");
  EXPECT_TRUE(played.continuation.empty());
  EXPECT_TRUE(reporter.last.empty());  // nothing was searched

  book.text = "e7e5";
  const EngineMove searched = withBook.playEngineMove(false);
  ASSERT_TRUE(searched.made());
  EXPECT_FALSE(reporter.last.empty());
}

// Without a legal move nothing is played and nothing expected.
TEST_F(GameControllerTest, NoMoveWhenThereIsNoneToMake) {
  testing::loadFen(board, "7k/5Q2/6K1/8/8/8/8/8 b - -");  // stalemate
  const EngineMove played = game.playEngineMove(false);
  EXPECT_FALSE(played.made());
  EXPECT_TRUE(played.continuation.empty());
  EXPECT_EQ(board.plyCount(), 0);
  EXPECT_TRUE(observer.moves.empty());
}

// The hint is the first move of the line the table expects in the position
// on the board, which stays as it was.
TEST_F(GameControllerTest, TheHintComesFromTheTable) {
  EXPECT_TRUE(game.hint().isNull());
  const EngineMove played = game.playEngineMove(false);
  ASSERT_TRUE(played.made());
  ASSERT_FALSE(played.continuation.empty());
  const int plies = board.plyCount();
  EXPECT_EQ(game.hint(), played.expectedReply());
  EXPECT_EQ(board.plyCount(), plies);
  table.clear();
  EXPECT_TRUE(game.hint().isNull());
}

}  // namespace
}  // namespace kest
