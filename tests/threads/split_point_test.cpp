// The node that threads share: each move goes to one thread only, helpers
// join only while there is something to search, and a cut-off reaches every
// node that lies below it.

#include "search/split_point.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "tests/core/board_fixture.h"

namespace kest {
namespace {

// A root node of `count` distinct moves, opened with the first handed out.
struct OpenRootNode {
  explicit OpenRootNode(int count) {
    for (int i = 0; i < count; ++i) moves.push_back(Move{static_cast<std::uint32_t>(i + 1)});
    node.rootMoves = moves;
    node.nextRootMove = 1;
    node.depth = 12;
    node.open();
  }
  std::vector<Move> moves;
  SplitPoint node{testing::generatedKeys()};
};

const auto ANY = [](const SplitPoint&) { return true; };

TEST(SplitPoint, EachMoveGoesToOneThreadAndThenNoHelperJoins) {
  OpenRootNode r(200);
  std::vector<std::vector<Move>> taken(4);
  std::vector<std::thread> threads;
  for (std::vector<Move>& mine : taken)
    threads.emplace_back([&] {
      for (;;) {
        const std::lock_guard guard(r.node.lock);
        Move m;
        if (!r.node.nextMove(m)) return;
        mine.push_back(m);
      }
    });
  for (std::thread& t : threads) t.join();
  std::vector<Move> all;
  for (const std::vector<Move>& mine : taken) all.insert(all.end(), mine.begin(), mine.end());
  std::vector<Move> expected(r.moves.begin() + 1, r.moves.end());
  const auto order = [](Move a, Move b) { return a.uInt < b.uInt; };
  std::sort(all.begin(), all.end(), order);
  std::sort(expected.begin(), expected.end(), order);
  EXPECT_EQ(all, expected);
  // With every move handed out there is nothing to join.
  EXPECT_EQ(r.node.joinableDepth(), SplitPoint::NOT_JOINABLE);
  EXPECT_FALSE(r.node.join(ANY));
}

TEST(SplitPoint, HelpersJoinOnlyAnOpenNodeWithMovesLeftThatTheyWant) {
  struct Case {
    const char* what;
    bool close;
    bool cutOff;
    bool wanted;
    bool joins;
  };
  for (const Case c :
       {Case{"open", false, false, true, true}, Case{"closed", true, false, true, false},
        Case{"cut off", false, true, true, false}, Case{"not wanted", false, false, false, false}}) {
    OpenRootNode r(3);
    EXPECT_EQ(r.node.joinableDepth(), 12) << c.what;
    if (c.cutOff) {
      const std::lock_guard guard(r.node.lock);
      r.node.cutoff = true;
      Move m;
      EXPECT_FALSE(r.node.nextMove(m)) << c.what;
    }
    if (c.close) r.node.close();
    EXPECT_EQ(r.node.join([&](const SplitPoint&) { return c.wanted; }), c.joins) << c.what;
    EXPECT_EQ(r.node.helpers(), c.joins ? 1 : 0) << c.what;
    if (c.joins) r.node.leave();
    EXPECT_EQ(r.node.helpers(), 0) << c.what;
  }
}

TEST(SplitPoint, ACutOffReachesTheNodesBelowAndNotThoseAbove) {
  const HashKeys& keys = testing::generatedKeys();
  SplitPoint top(keys), middle(keys), bottom(keys), elsewhere(keys);
  middle.parent = &top;
  bottom.parent = &middle;
  EXPECT_TRUE(bottom.liesBelow(top));
  EXPECT_TRUE(bottom.liesBelow(bottom));
  EXPECT_FALSE(top.liesBelow(bottom));
  EXPECT_FALSE(elsewhere.liesBelow(top));
  middle.aborted = true;
  EXPECT_TRUE(bottom.abortedInChain());
  EXPECT_TRUE(middle.abortedInChain());
  EXPECT_FALSE(top.abortedInChain());
  EXPECT_FALSE(elsewhere.abortedInChain());
  // Opening a node again clears its own cut-off.
  middle.open();
  EXPECT_FALSE(bottom.abortedInChain());
}

}  // namespace
}  // namespace kest
