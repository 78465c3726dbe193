// A level below full strength searches on one thread, whatever the count
// of threads, with each of the two searches of kestx: the helpers search
// nothing, and the search is the same, node for node, as with one thread.
// This test also runs under ThreadSanitizer.

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "core/libc_random.h"
#include "search/full_evaluation.h"
#include "search/full_strength_policy.h"
#include "search/helper_threads.h"
#include "search/main_search.h"
#include "search/strength_limit.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;

struct Run {
  std::uint64_t nodes;
  std::uint64_t helperNodes;
  Move move;
};

// A search from the initial position with `threads` threads, at a level
// (`elo`) or, to a fixed depth, at full strength (none, or the top level).
template <class P>
Run searchWith(const HashKeys& keys, int threads, std::optional<int> elo) {
  Board board{keys};
  initBoard<X>(board);
  resetGameLine(board, StartRights{});
  TranspositionTable table;
  EXPECT_TRUE(table.allocate(1 << 16));
  PawnTable pawnTable;
  EXPECT_TRUE(pawnTable.allocate());
  Evaluator classic{pawnTable};
  FullEvaluator full;
  StringInput input{""};
  SilentReporter reporter;
  HelperThreads helpers;
  auto& evaluator = [&]() -> auto& {
    if constexpr (std::is_same_v<P, FullStrengthPolicy>)
      return full;
    else
      return classic;
  }
  ();
  MainSearch<P> searcher{board, table, evaluator, input, reporter, &helpers};
  EXPECT_EQ(helpers.setCount(threads), threads);
  StrengthLimit limit(5);
  SearchLimits limits;
  // The full-strength search prunes so much that its helpers need a
  // deeper search to take part in.
  const bool level = elo && *elo < MAX_STRENGTH_ELO;
  limits.maxDepth = level ? 32 : std::is_same_v<P, FullStrengthPolicy> ? 12 : 7;
  if (elo) {
    limit.setElo(*elo);
    limits.strength = &limit;
  }
  MoveList line = makeMoveList();
  searcher.think(line, limits);
  return Run{searcher.nodes(), searcher.pool().helperNodes(), line.front()};
}

template <class P>
void expectOneThreadAtALevel(const HashKeys& keys) {
  const Run one = searchWith<P>(keys, 1, 1900);
  const Run three = searchWith<P>(keys, 3, 1900);
  EXPECT_EQ(three.helperNodes, 0u);
  EXPECT_EQ(three.nodes, one.nodes);
  EXPECT_EQ(three.move, one.move);
  // At full strength, and at the top level, which is full strength, the
  // helpers search.
  EXPECT_GT(searchWith<P>(keys, 3, std::nullopt).helperNodes, 0u);
  EXPECT_GT(searchWith<P>(keys, 3, MAX_STRENGTH_ELO).helperNodes, 0u);
}

TEST(LevelSearchThreads, ALevelSearchesOnOneThread) {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  {
    SCOPED_TRACE("classic search");
    expectOneThreadAtALevel<KestxPolicy>(keys);
  }
  {
    SCOPED_TRACE("full-strength search");
    expectOneThreadAtALevel<FullStrengthPolicy>(keys);
  }
}

}  // namespace
}  // namespace kest
