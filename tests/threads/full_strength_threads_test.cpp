// The full-strength search on several threads: the helpers share its
// nodes with the same pruning and reductions. Whatever the count, a search
// returns a legal move with lines that play from the root, finds the mates
// one thread finds with their distance, and stops on input. These tests
// also run under ThreadSanitizer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/full_evaluation.h"
#include "search/main_search.h"
#include "tests/core/board_fixture.h"
#include "tests/support/line_checks.h"

namespace kest {
namespace {

using testing::expectPlaysFromTheRoot;

constexpr Edition X = Edition::Kestx;

class InputAfterPolls : public TextInput {
 public:
  explicit InputAfterPolls(int polls) : polls_(polls) {}
  int get() override { return -1; }
  void unget(std::string_view) override {}
  bool waiting() override { return polls_ >= 0 && ++looks > polls_; }
  bool ended() const override { return false; }
  int looks = 0;

 private:
  int polls_;
};

// Every line it reports, kept for the test to replay.
class LinesReporter : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList& line, int, Score, const SearchProgress&) override { lines.push_back(line); }
  std::vector<MoveList> lines;
};

struct FullParallelSearch {
  explicit FullParallelSearch(int threads, int inputAfterPolls = -1) : input(inputAfterPolls) {
    EXPECT_TRUE(table.allocate(1 << 16));
    EXPECT_TRUE(pawnTable.allocate());
    EXPECT_EQ(helpers.setCount(threads), threads);
  }
  TranspositionTable table;
  PawnTable pawnTable;
  FullEvaluator evaluator;
  InputAfterPolls input;
  LinesReporter reporter;
  Board board{testing::generatedKeys()};
  HelperThreads helpers;
  MainSearch<FullStrengthPolicy> searcher{board, table, evaluator, input, reporter, &helpers};
};

constexpr const char* POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
};

struct Case {
  int threads;
  int depth;
  int inputAfterPolls;  // -1: no input
  const char* name;
};

class FullParallelCases : public ::testing::TestWithParam<Case> {};

TEST_P(FullParallelCases, ReturnLegalMovesWithLinesThatPlayFromTheRoot) {
  const Case& c = GetParam();
  FullParallelSearch p(c.threads, c.inputAfterPolls);
  MoveList line = makeMoveList();
  std::uint64_t helperNodes = 0;
  for (const char* fen : POSITIONS) {
    testing::loadFen(p.board, fen);
    const Key root = p.board.signature();
    SearchLimits limits;
    limits.maxDepth = c.depth;
    p.input.looks = 0;
    p.reporter.lines.clear();
    p.searcher.think(line, limits);
    ASSERT_FALSE(line.empty()) << fen;
    EXPECT_EQ(p.board.signature(), root) << fen;
    expectPlaysFromTheRoot(p.board, line, fen);
    for (const MoveList& reported : p.reporter.lines) expectPlaysFromTheRoot(p.board, reported, fen);
    EXPECT_GT(p.searcher.nodes(), p.searcher.pool().helperNodes()) << fen;
    helperNodes += p.searcher.pool().helperNodes();
  }
  if (c.threads > 1 && c.inputAfterPolls < 0) {
    EXPECT_GT(helperNodes, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, FullParallelCases,
                         ::testing::Values(Case{2, 9, -1, "TwoThreads"}, Case{4, 11, -1, "FourThreads"},
                                           Case{4, 60, 60, "FourThreadsStoppedByInput"}),
                         [](const auto& param) { return std::string(param.param.name); });

// Mates in three whose moves the threads share from the root down.
TEST(FullStrengthThreads, EveryThreadCountFindsTheMateWithItsDistance) {
  for (const char* fen : {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
                          "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1"}) {
    for (int threads : {1, 2, 4}) {
      FullParallelSearch p(threads);
      testing::loadFen(p.board, fen);
      SearchLimits limits;
      limits.maxDepth = 20;
      MoveList line = makeMoveList();
      EXPECT_EQ(p.searcher.think(line, limits), MATE_SCORE - 5) << fen << ", " << threads << " threads";
      expectPlaysFromTheRoot(p.board, line, fen);
    }
  }
}

}  // namespace
}  // namespace kest
