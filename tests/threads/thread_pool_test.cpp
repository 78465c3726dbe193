// The parallel search: helper threads beside the main search on one shared
// table. Whatever the count, a search returns a legal move with a line that
// plays from the root, the node total includes the helpers', and each
// thread's table counters reach the main table's displays. These tests also
// run under ThreadSanitizer.

#include "search/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/main_search.h"
#include "tests/core/board_fixture.h"
#include "tests/support/line_checks.h"

namespace kest {
namespace {

using testing::expectPlaysFromTheRoot;

constexpr Edition X = Edition::Kestx;

// Input that waits from the `polls`-th look at it on (never when
// negative): it stops the main search like a line sent by an interface.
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

// A main search with its helpers on a small table.
struct ParallelSearch {
  // `starter` starts the helper threads (the system's way by default).
  explicit ParallelSearch(int threads, int inputAfterPolls = -1, ThreadStarter starter = startThread)
      : input(inputAfterPolls), helpers(std::move(starter)) {
    EXPECT_TRUE(table.allocate(1 << 16));
    EXPECT_TRUE(pawnTable.allocate());
    EXPECT_EQ(helpers.setCount(threads), threads);
  }
  std::uint64_t helperNodes() const { return searcher.pool().helperNodes(); }

  TranspositionTable table;
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
  InputAfterPolls input;
  SilentReporter reporter;
  Board board{testing::generatedKeys()};
  HelperThreads helpers;
  MainSearch<KestxPolicy> searcher{board, table, evaluator, input, reporter, &helpers};
};

// Castling rights, en passant, promotions, a check to answer and a bare
// endgame: the positions whose moves the table's signature does not tell
// apart, and those with few moves to share.
constexpr const char* POSITIONS[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
    "rnbqk1nr/pppp1ppp/8/4p3/1b1P4/8/PPP1PPPP/RNBQKBNR w KQkq -",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
};

struct SearchCase {
  int threads;
  int depth;
  int inputAfterPolls;  // -1: no input
  const char* name;
};

class ParallelSearchCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(ParallelSearchCases, ReturnLegalMovesWithLinesThatPlayFromTheRoot) {
  const SearchCase& c = GetParam();
  ParallelSearch p(c.threads, c.inputAfterPolls);
  MoveList line = makeMoveList();
  std::uint64_t helperNodes = 0;
  for (const char* fen : POSITIONS) {
    testing::loadFen(p.board, fen);
    const Key root = p.board.signature();
    SearchLimits limits;
    limits.maxDepth = c.depth;
    p.input.looks = 0;
    p.searcher.think(line, limits);
    ASSERT_FALSE(line.empty()) << fen;
    EXPECT_EQ(p.board.signature(), root) << fen;
    expectPlaysFromTheRoot(p.board, line, fen);
    // The table's expected line, which the next search, "hint" and
    // pondering start from, plays from the root too.
    MoveList expected = makeMoveList();
    p.table.retrieveLine(p.board, expected);
    expectPlaysFromTheRoot(p.board, expected, std::string(fen) + " (table)");
    // The total counts the helpers' nodes and the main search's.
    EXPECT_GT(p.searcher.nodes(), p.helperNodes()) << fen;
    helperNodes += p.helperNodes();
  }
  // Helpers join when the main search opens nodes for them; on a busy
  // machine they may miss the few nodes of a small search, not all of them.
  if (c.threads > 1 && c.inputAfterPolls < 0) {
    EXPECT_GT(helperNodes, 0u);
  }
}

// Mates in three whose moves the threads share from the root down: each
// thread count finds the mate a single thread finds.
TEST(ThreadPool, EveryThreadCountFindsTheMateOfOneThread) {
  for (const char* fen : {"r1b1kb1r/pppp1ppp/5q2/4n3/3KP3/2N3PN/PPP4P/R1BQ1B1R b kq - 0 1",
                          "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1"}) {
    Score mate = 0;
    for (int threads : {1, 2, 4}) {
      ParallelSearch p(threads);
      testing::loadFen(p.board, fen);
      SearchLimits limits;
      limits.maxDepth = 8;
      MoveList line = makeMoveList();
      const Score v = p.searcher.think(line, limits);
      if (threads == 1) mate = v;
      EXPECT_EQ(v, mate) << fen << ", " << threads << " threads";
      EXPECT_EQ(v, MATE_SCORE - 5) << fen << ", " << threads << " threads";
      expectPlaysFromTheRoot(p.board, line, fen);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Counts, ParallelSearchCases,
                         ::testing::Values(SearchCase{2, 5, -1, "TwoThreads"},
                                           SearchCase{4, 6, -1, "FourThreads"},
                                           SearchCase{4, 32, 40, "FourThreadsStoppedByInput"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ThreadPool, CountIsClampedAndHelpersComeAndGoBetweenSearches) {
  ParallelSearch p(1);
  EXPECT_EQ(p.helpers.setCount(0), 1);
  EXPECT_EQ(p.helpers.setCount(-5), 1);
  MoveList line = makeMoveList();
  SearchLimits limits;
  limits.maxDepth = 4;
  for (int threads : {3, 1, 2}) {
    EXPECT_EQ(p.helpers.setCount(threads), threads);
    testing::loadFen(p.board, POSITIONS[0]);
    p.searcher.think(line, limits);
    ASSERT_FALSE(line.empty()) << threads << " threads";
    if (threads == 1) {
      EXPECT_EQ(p.helperNodes(), 0u);
    }
  }
}

// When the system makes no more threads, the pool searches with the
// helpers it has, and they take part.
TEST(ThreadPool, ASearchGoesOnWithTheHelpersTheSystemCouldMake) {
  int allowed = 2;
  ParallelSearch p(1, -1, [&allowed](std::function<void()> body) {
    if (allowed <= 0)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    --allowed;
    return std::thread(std::move(body));
  });
  EXPECT_EQ(p.helpers.setCount(6), 3);
  EXPECT_EQ(p.searcher.pool().count(), 3);
  MoveList line = makeMoveList();
  SearchLimits limits;
  limits.maxDepth = 6;
  std::uint64_t helperNodes = 0;
  for (const char* fen : POSITIONS) {
    testing::loadFen(p.board, fen);
    p.searcher.think(line, limits);
    ASSERT_FALSE(line.empty()) << fen;
    expectPlaysFromTheRoot(p.board, line, fen);
    helperNodes += p.helperNodes();
  }
  EXPECT_GT(helperNodes, 0u);
}

// With helpers, the main table and every helper's view of it keep a deeper
// record of the current search against a shallow store for another
// position; back on one thread the main table replaces it again.
TEST(ThreadPool, TheTableKeepsDeeperRecordsOnlyWhileThreadsShareIt) {
  ParallelSearch p(1);
  ASSERT_TRUE(p.table.allocate(1));  // every position shares the one record
  TranspositionTable view;
  const auto deepRecordStays = [&](TranspositionTable& table) {
    testing::loadFen(p.board, POSITIONS[0]);
    table.storeEntry(p.board, 10, Move{}, 40, EXACT);
    testing::loadFen(p.board, POSITIONS[1]);
    table.storeEntry(p.board, 20, Move{}, 0, EXACT);
    return !table.probeEntry(p.board).found();
  };
  EXPECT_FALSE(deepRecordStays(p.table));
  p.helpers.setCount(3);
  EXPECT_TRUE(deepRecordStays(p.table));
  view.shareRecordsOf(p.table);
  EXPECT_TRUE(deepRecordStays(view));
  p.helpers.setCount(1);
  EXPECT_FALSE(deepRecordStays(p.table));
}

TEST(ThreadPool, EachThreadCountsInItsOwnTableAndTheTotalsReachTheMainOne) {
  ParallelSearch p(1);
  TranspositionTable view;
  view.shareRecordsOf(p.table);
  testing::loadFen(p.board, POSITIONS[0]);
  view.storeEntry(p.board, 37, Move{}, 8, EXACT);
  view.countHit();
  view.countMiss();
  view.countMiss();
  // The record went to the shared records; the count stayed with the view.
  const TTProbe probe = p.table.probeEntry(p.board);
  ASSERT_TRUE(probe.found());
  EXPECT_EQ(probe.value(), 37);
  EXPECT_EQ(p.table.stores(), 0);
  p.table.addCountsOf(view);
  EXPECT_EQ(p.table.stores(), 1);
  EXPECT_EQ(p.table.hits(), 1);
  EXPECT_EQ(p.table.misses(), 2);
  EXPECT_EQ(view.stores() + view.hits() + view.misses(), 0);
}

}  // namespace
}  // namespace kest
