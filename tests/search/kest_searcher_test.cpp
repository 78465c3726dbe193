// The earlier edition's search: whole plies, check evasions at the leaves,
// repetitions over the whole game, its deepening rules and its null move.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/game_controller.h"
#include "search/main_search.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

// Every line the search reports.
class Lines : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& p) override {
    reports.push_back({line, depth, score, p.pondering});
  }
  struct Report {
    MoveList line;
    int depth;
    Score score;
    bool pondering;
  };
  std::vector<Report> reports;
};

class KestSearcherTest : public ::testing::Test {
 protected:
  KestSearcherTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate(1 << 18));
    EXPECT_TRUE(pawnTable.allocate());
    initBoard<K>(board);
    resetGameLine(board, StartRights{});
  }

  void load(const std::string& fen) {
    testing::loadFen<K>(board, fen);
    searcher.newGame();
    table.clear();
    reporter.reports.clear();
  }

  Score thinkTo(int depth, MoveList& line) {
    limits.maxDepth = depth;
    return searcher.think(line, limits);
  }

  // Plays a legal move given as coordinate text, with the side switch.
  void play(const std::string& text) {
    MoveList list;
    generateLegalMoves<K>(board, list);
    for (Move m : list)
      if (coordinateText(m) == text) {
        playMove<K>(board, m);
        return;
      }
    ADD_FAILURE() << "not legal: " << text;
  }

  std::vector<int> reportedDepths() const {
    std::vector<int> d;
    for (const auto& r : reporter.reports) d.push_back(r.depth);
    return d;
  }

  HashKeys keys;
  Board board{keys};
  KestTranspositionTable table;
  KestPawnTable pawnTable;
  KestEvaluator evaluator{pawnTable};
  StringInput noInput{""};
  Lines reporter;
  SearchLimits limits;
  MainSearch<KestPolicy> searcher{board, table, evaluator, noInput, reporter};
};

// A leaf in check is not left to stand pat: every reply is tried, so a
// mate in one is seen by the first iteration, and deepening stops at once.
TEST_F(KestSearcherTest, MateInOneIsSeenAtTheFirstPly) {
  load("6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -");
  MoveList line;
  EXPECT_EQ(thinkTo(8, line), 9998);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(coordinateText(line[0]), "a1a8");
  EXPECT_EQ(reportedDepths().back(), 1);
}

// Iterations always start at the first ply, even with a single legal move
// or a stored line deeper than the limit; a retrieved line is shown at
// depth 1.
TEST_F(KestSearcherTest, DeepeningAlwaysRunsFromTheFirstPly) {
  load("7k/8/8/8/8/8/8/R3K2r w - -");  // the king must take the rook or step aside
  MoveList line;
  thinkTo(3, line);
  EXPECT_EQ(reportedDepths().back(), 3);
  EXPECT_GT(searcher.nodes(), 0u);

  load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  thinkTo(4, line);
  ASSERT_GE(line.size(), 3u);
  reporter.reports.clear();
  thinkTo(2, line);
  const std::vector<int> depths = reportedDepths();
  ASSERT_FALSE(depths.empty());
  EXPECT_EQ(depths.front(), 1);  // the retrieved line
  EXPECT_EQ(depths.back(), 2);
  EXPECT_TRUE(std::is_sorted(depths.begin(), depths.end()));
}

// A position standing for the fourth time is a draw, scored 0: black,
// lost otherwise, steps into it. After two rounds it would be only the
// third time, and black stays lost.
TEST_F(KestSearcherTest, FourthOccurrenceDrawsAndScoresZero) {
  const std::vector<std::string> shuffle = {"a8b8", "h1h2", "b8a8", "h2h1"};
  for (int rounds : {2, 3}) {
    SCOPED_TRACE(rounds);
    load("k7/8/8/8/8/8/8/4K2Q b - -");
    for (int round = 0; round < rounds; ++round)
      for (const std::string& t : shuffle) play(t);
    MoveList line;
    const Score score = thinkTo(3, line);
    if (rounds == 3) {
      EXPECT_EQ(score, 0);
      ASSERT_FALSE(line.empty());
      EXPECT_EQ(coordinateText(line[0]), "a8b8");
    } else {
      EXPECT_LT(score, -500);
    }
  }
}

// The null-move switch changes the tree but not the legality of the result.
TEST_F(KestSearcherTest, NullMoveSwitchChangesTheTree) {
  const char* fen = "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -";
  MoveList line;
  load(fen);
  thinkTo(5, line);
  const std::uint64_t withNull = searcher.nodes();
  searcher.options().nullMoveEnabled = false;
  load(fen);
  thinkTo(5, line);
  EXPECT_NE(searcher.nodes(), withNull);
  ASSERT_FALSE(line.empty());
  MoveList legal;
  generateLegalMoves<K>(board, legal);
  EXPECT_NE(std::find(legal.begin(), legal.end(), line[0]), legal.end());
}

// The same search twice from a fresh start gives the same tree, and the
// board comes back as it was.
TEST_F(KestSearcherTest, SearchIsRepeatableAndRestoresTheBoard) {
  const char* fen = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -";
  MoveList line;
  load(fen);
  const Board before = board;
  const Score a = thinkTo(5, line);
  const std::uint64_t nodes = searcher.nodes();
  testing::expectSameBoard(board, before);
  load(fen);
  EXPECT_EQ(thinkTo(5, line), a);
  EXPECT_EQ(searcher.nodes(), nodes);
}

// Pondering keeps the earlier edition's day-long time limit and stores the
// lines it finds; the board comes back.
TEST_F(KestSearcherTest, PonderSearchesStoreTheirLines) {
  load("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq -");
  SearchSettings settings;
  class Quiet : public GameObserver {
    void engineMoved(Move) override {}
    void gameOver(GameResult) override {}
    void resigns() override {}
  } observer;
  NoBook noBook;
  GameController<K> game(board, searcher, table, settings, observer, noBook);
  class StopAfter : public SearchControl {
   public:
    bool stopRequested(bool) override { return ++polls > 40; }
    int polls = 0;
  } stopper;
  searcher.setControl(stopper);
  const Board before = board;
  game.ponder();
  testing::expectSameBoard(board, before);
  ASSERT_FALSE(reporter.reports.empty());
  for (const auto& r : reporter.reports) EXPECT_TRUE(r.pondering);
  MoveList stored;
  table.retrieveLine(board, stored);
  EXPECT_GE(stored.size(), 2u);
}

}  // namespace
}  // namespace kest
