// A level below full strength searches on one thread, whatever the count
// of threads: the helpers search nothing, and the search is the same, node
// for node, as with one thread. This test also runs under
// ThreadSanitizer.

#include <gtest/gtest.h>

#include "core/libc_random.h"
#include "search/helper_threads.h"
#include "search/main_search.h"
#include "search/strength_limit.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;

TEST(LevelSearchThreads, ALevelSearchesOnOneThread) {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  struct Run {
    std::uint64_t nodes;
    std::uint64_t helperNodes;
    Move move;
  };
  auto run = [&](int threads, bool level) {
    Board board{keys};
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
    TranspositionTable table;
    EXPECT_TRUE(table.allocate(1 << 16));
    PawnTable pawnTable;
    EXPECT_TRUE(pawnTable.allocate());
    Evaluator evaluator{pawnTable};
    StringInput input{""};
    SilentReporter reporter;
    HelperThreads helpers;
    MainSearch<KestxPolicy> searcher{board, table, evaluator, input, reporter, &helpers};
    EXPECT_EQ(helpers.setCount(threads), threads);
    StrengthLimit limit(5);
    limit.setElo(1900);
    SearchLimits limits;
    limits.maxDepth = level ? 32 : 7;
    if (level) limits.strength = &limit;
    MoveList line = makeMoveList();
    searcher.think(line, limits);
    return Run{searcher.nodes(), searcher.pool().helperNodes(), line.front()};
  };
  const Run one = run(1, true);
  const Run three = run(3, true);
  EXPECT_EQ(three.helperNodes, 0u);
  EXPECT_EQ(three.nodes, one.nodes);
  EXPECT_EQ(three.move, one.move);
  // At full strength the helpers search.
  EXPECT_GT(run(3, false).helperNodes, 0u);
}

}  // namespace
}  // namespace kest
