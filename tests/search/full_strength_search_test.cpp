// The full-strength search driven directly: mates with their distance,
// draws by repetition inside the search, lines that play from the root,
// the root moves it is limited to, several best lines, and the interrupt.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/full_evaluation.h"
#include "search/main_search.h"
#include "tests/core/board_fixture.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/line_checks.h"

namespace kest {
namespace {

using testing::defenderLoses;
using testing::legalMove;
using testing::matesWithin;
using testing::setBoardFromFen;

constexpr Edition X = Edition::Kestx;
using Full = FullStrengthPolicy;

// Input that waits from the `waitFrom`-th look on (never when negative).
class CountedInput : public TextInput {
 public:
  int get() override { return -1; }
  void unget(std::string_view) override {}
  bool waiting() override { return waitFrom >= 0 && ++polls > waitFrom; }
  bool ended() const override { return false; }
  int waitFrom = -1;
  int polls = 0;
};

struct Report {
  MoveList line;
  int depth;
  Score score;
  int pvIndex;
};

class RecordingReporter : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& p) override {
    reports.push_back({line, depth, score, p.pvIndex});
  }
  std::vector<Report> reports;
};

class FullStrengthSearchTest : public ::testing::Test {
 protected:
  FullStrengthSearchTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate(1 << 18));
    EXPECT_TRUE(pawnTable.allocate());
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
  }

  void load(const std::string& fen) {
    setBoardFromFen(board, fen);
    searcher.newGame();
    table.clear();
    reporter.reports.clear();
  }
  Score thinkTo(int depth, MoveList& line) {
    limits.maxDepth = depth;
    return searcher.think(line, limits);
  }
  void expectPlaysFromTheRoot(const MoveList& line, const std::string& what) {
    testing::expectPlaysFromTheRoot(board, line, what);
  }

  HashKeys keys;
  Board board{keys};
  TranspositionTable table;
  PawnTable pawnTable;
  FullEvaluator evaluator;
  CountedInput input;
  SearchLimits limits;
  RecordingReporter reporter;
  MainSearch<Full> searcher{board, table, evaluator, input, reporter};
};

// ------------------------------------------------------------------ mates

// The mates of the full edition's own search: the pruning search finds each
// with its exact distance (a mate in n moves is worth 9999 - (2n - 1)),
// stops deepening with it, and plays a move that mates in time.
TEST_F(FullStrengthSearchTest, MatesScoreByTheirDistance) {
  const struct {
    const char* fen;
    int mateIn;
    Score score;
  } cases[] = {
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", 1, 9998},
      {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1, 9998},
      {"k7/8/2K5/8/8/8/8/7R w - -", 2, 9996},
      {"k7/p7/1K6/8/8/8/8/7R w - -", 3, 9994},
      {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -", 3, 9994},
      {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq -", 3, 9994},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    // Where the board is small enough to check, the mate is exactly this
    // far.
    const bool small = board.totalPieces(WHITE_SIDE) + board.totalPieces(BLACK_SIDE) <= 10;
    if (small) {
      ASSERT_TRUE(matesWithin(board, c.mateIn));
      ASSERT_FALSE(matesWithin(board, c.mateIn - 1));
    }
    MoveList line;
    EXPECT_EQ(thinkTo(30, line), c.score);
    ASSERT_FALSE(reporter.reports.empty());
    EXPECT_EQ(reporter.reports.back().score, c.score);
    ASSERT_FALSE(line.empty());
    expectPlaysFromTheRoot(line, c.fen);
    if (small) {
      makeMove<X>(board, line[0]);
      EXPECT_TRUE(defenderLoses(board, c.mateIn - 1)) << shortMoveText(line[0]);
      unmakeMove<X>(board, line[0]);
    }
    // A line that reaches the mate ends with the side to move mated.
    EXPECT_LE(static_cast<int>(line.size()), 2 * c.mateIn - 1);
    if (static_cast<int>(line.size()) == 2 * c.mateIn - 1) {
      for (Move m : line) playMove<X>(board, legalMove(board, coordinateText(m)));
      MoveList replies;
      generateLegalMoves<X>(board, replies);
      EXPECT_TRUE(replies.empty() && inCheck(board));
    }
  }
}

// A mate seen only by the quiescence search counts: Qxg7 loses the queen
// in the exchange (so it is not extended), but the knight that would take
// it is pinned and the bishop guards it from the king (Rxe8 is no mate:
// the bishop takes back).
TEST_F(FullStrengthSearchTest, AMateInTheQuiescenceSearchCounts) {
  load("R3n2k/3b2pp/8/8/3B2Q1/8/8/K7 w - -");
  MoveList line;
  EXPECT_EQ(thinkTo(1, line), MATE_SCORE - 1);
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(coordinateText(line[0]), "g4g7");
}

// The table keeps mate scores as distances from the node: a search after
// two moves of the mating line, on the table the first one left, finds the
// mate two plies nearer.
TEST_F(FullStrengthSearchTest, MateDistancesSurviveTheTable) {
  load("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - -");
  MoveList line;
  ASSERT_EQ(thinkTo(30, line), MATE_SCORE - 5);
  ASSERT_GE(line.size(), 2u);
  playMove<X>(board, line[0]);
  playMove<X>(board, line[1]);
  // The record of the node two plies down the line holds a mate in two
  // from there, not the distance from the root.
  const TTProbe probe = table.probeEntry(board);
  ASSERT_TRUE(probe.found());
  EXPECT_EQ(probe.value(), MATE_SCORE - 3);
  reporter.reports.clear();
  MoveList after;
  EXPECT_EQ(thinkTo(30, after), MATE_SCORE - 3);
  for (const Report& r : reporter.reports)
    EXPECT_TRUE(r.score < MATE_BOUND || r.score == MATE_SCORE - 3) << r.depth << " " << r.score;
}

// ---------------------------------------------------------------- draws

// Inside the search a position that repeats one the search's own path has
// reached is a draw at once; a repetition of a position before the root
// needs its third occurrence, as the game's rule has it.
TEST_F(FullStrengthSearchTest, RepetitionsInsideTheSearchAreDraws) {
  load("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  for (const char* m : {"e2e4", "g8f6", "g1f3", "f6g8", "f3g1", "g8f6"})
    playMove<X>(board, legalMove(board, m));
  // The position after g8f6 stood after the second move: four plies back.
  EXPECT_TRUE(Full::drawInSearch(board, 5));   // the root lies five plies back: inside the search
  EXPECT_FALSE(Full::drawInSearch(board, 4));  // four plies back is the root itself
  EXPECT_FALSE(Full::drawInSearch(board, 1));
  EXPECT_FALSE(Full::drawByRule(board));  // twice is not three times
  for (const char* m : {"g1f3", "f6g8", "f3g1", "g8f6"}) playMove<X>(board, legalMove(board, m));
  EXPECT_TRUE(Full::drawInSearch(board, 1));  // the third time
  EXPECT_TRUE(Full::drawByRule(board));
}

// ---------------------------------------------------------------- lines

TEST_F(FullStrengthSearchTest, EveryLineReportedPlaysFromTheRoot) {
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
                          "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
                          "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -", "8/8/8/5k2/8/8/3KB3/4N3 w - -"}) {
    load(fen);
    const Key root = board.signature();
    MoveList line;
    thinkTo(10, line);
    EXPECT_EQ(board.signature(), root) << fen;
    ASSERT_FALSE(line.empty()) << fen;
    for (const Report& r : reporter.reports) expectPlaysFromTheRoot(r.line, fen);
    expectPlaysFromTheRoot(line, fen);
    // Deepening starts at the first ply.
    EXPECT_EQ(reporter.reports.front().depth, 1) << fen;
  }
}

TEST_F(FullStrengthSearchTest, SearchMovesLimitTheRoot) {
  load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  limits.searchMoves = {legalMove(board, "a2a3"), legalMove(board, "h1g1")};
  MoveList line;
  thinkTo(8, line);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(line[0] == limits.searchMoves[0] || line[0] == limits.searchMoves[1]) << shortMoveText(line[0]);
  for (const Report& r : reporter.reports) {
    ASSERT_FALSE(r.line.empty());
    EXPECT_TRUE(r.line[0] == limits.searchMoves[0] || r.line[0] == limits.searchMoves[1]);
  }
}

TEST_F(FullStrengthSearchTest, SeveralBestLinesComeBestFirstWithDifferentMoves) {
  load("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -");
  limits.multiPv = 3;
  MoveList line;
  thinkTo(8, line);
  std::vector<Report> last;
  for (const Report& r : reporter.reports)
    if (r.depth == 8) last.push_back(r);
  ASSERT_EQ(last.size(), 3u);
  for (std::size_t i = 0; i < last.size(); ++i) {
    EXPECT_EQ(last[i].pvIndex, static_cast<int>(i + 1));
    if (i > 0) {
      EXPECT_GE(last[i - 1].score, last[i].score);
      EXPECT_FALSE(last[i - 1].line[0] == last[i].line[0]);
    }
    expectPlaysFromTheRoot(last[i].line, "multipv");
  }
  EXPECT_EQ(line[0], last[0].line[0]);
}

// A stop during the first iteration waits for it; a later one ends the
// search with a move that was searched.
TEST_F(FullStrengthSearchTest, AStopKeepsASearchedMove) {
  load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  input.waitFrom = 0;
  MoveList line;
  thinkTo(30, line);
  ASSERT_FALSE(line.empty());
  ASSERT_FALSE(reporter.reports.empty());
  EXPECT_EQ(reporter.reports.back().depth, 1);
  expectPlaysFromTheRoot(line, "stopped");
  input.waitFrom = 200;
  input.polls = 0;
  reporter.reports.clear();
  thinkTo(60, line);
  ASSERT_FALSE(line.empty());
  EXPECT_GT(reporter.reports.back().depth, 1);
  expectPlaysFromTheRoot(line, "stopped later");
}

// The same search twice gives the same tree: nothing of it depends on what
// a search before left, once a new game has cleared it.
TEST_F(FullStrengthSearchTest, ANewGameRepeatsTheSearch) {
  MoveList line;
  load("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -");
  thinkTo(9, line);
  const std::uint64_t first = searcher.nodes();
  const Move firstMove = line[0];
  load("r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -");
  thinkTo(9, line);
  EXPECT_EQ(searcher.nodes(), first);
  EXPECT_EQ(line[0], firstMove);
}

}  // namespace
}  // namespace kest
