// A node that two workers share, set up directly: what a helper finds
// becomes the node's line and score, a result compares with the node's
// bound of the moment, a search that ends stops the helpers of its node,
// and a thread that waits for its helpers keeps asking whether the search
// has ended. The "helper" of most cases runs inside a hook of the opening
// worker's manager, so that the threads' steps come in a fixed order.

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/search_worker.h"
#include "search/shared_nodes.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

using Worker = SearchWorker<KestxPolicy>;

// A manager whose answers and hooks the test sets.
class TestManager : public SearchManager {
 public:
  bool searchEnds() override {
    ++polls;
    return onPoll ? onPoll() : false;
  }
  void waitTurn() override {
    if (onWaitTurn)
      onWaitTurn();
    else
      std::this_thread::yield();
  }
  void rootMoveTaken(SplitPoint& node, Move m, std::size_t) override {
    if (onRootMove) onRootMove(node, m);
  }

  int polls = 0;
  std::function<bool()> onPoll;
  std::function<void()> onWaitTurn;
  std::function<void(SplitPoint&, Move)> onRootMove;
};

// One thread's worker with its board, evaluator and view of the table.
// A helper's view shares the main table's records once they are allocated.
struct ThreadParts {
  ThreadParts(TranspositionTable& main, SharedNodes& nodes, int thread)
      : worker(board, thread > 0 ? view : main, evaluator, options, manager) {
    EXPECT_TRUE(pawnTable.allocate());
    worker.joinThreads(nodes, thread);
  }

  Board board{testing::generatedKeys()};
  TranspositionTable view;
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
  NoSearchOptions options;
  TestManager manager;
  Worker worker;
};

// White to move wins the undefended queen with the rook; every other move
// leaves it on the board.
constexpr const char* QUEEN_EN_PRISE = "4k3/8/8/3q4/8/8/3R4/4K3 w - - 0 1";

class SharedNodeTest : public ::testing::Test {
 protected:
  SharedNodeTest() {
    EXPECT_TRUE(table.allocate(1 << 16));
    helper.view.shareRecordsOf(table);
    nodes.setThreads(2);
    testing::loadFen(opener.board, QUEEN_EN_PRISE);
    MoveList legal = makeMoveList();
    generateLegalMoves<Edition::Kestx>(opener.board, legal);
    capture = find("d2d5");
    // The capture last, behind the quiet moves.
    for (Move m : legal)
      if (m != capture) rootMoves.push_back(m);
    rootMoves.push_back(capture);
    opener.worker.searchStarts();
    opener.worker.setSharing(true);
    opener.worker.setIterationDepth(3);
    opener.worker.iterationStarts();
    helper.worker.searchStarts();
  }

  Move find(const char* text) {
    MoveList legal = makeMoveList();
    generateLegalMoves<Edition::Kestx>(opener.board, legal);
    for (Move m : legal)
      if (coordinateText(m) == text) return m;
    ADD_FAILURE() << "not legal: " << text;
    return Move{};
  }

  // Opens the root for the helpers with the first root move searched
  // (scored `alpha`) and returns the root's score; `line` becomes its line.
  Score shareRoot(Depth depth, Score alpha, MoveList& line) {
    line.assign(1, rootMoves[0]);
    return opener.worker.shareRoot(Side::White, depth, alpha, INFINITE_SCORE, rootMoves[0], EXACT, line,
                                   rootMoves, 1);
  }

  // A root node of the position for a helper to join, with every root move
  // left and `alpha` as its bound.
  SplitPoint& openRoot(Depth depth, Score alpha, std::span<const Move> moves) {
    SplitPoint& node = *nodes.splitPoint(0, 0);
    node.board = opener.board;
    node.parent = nullptr;
    node.ply = 0;
    node.iterationDepth = 3;
    node.depth = depth;
    node.beta = INFINITE_SCORE;
    node.side = Side::White;
    node.picker = nullptr;
    node.rootMoves = moves;
    {
      const std::lock_guard guard(node.lock);
      node.nextRootMove = 0;
      node.alpha = alpha;
      node.bestMove = Move{};
      node.flag = ALPHA;
      node.line.clear();
      node.improvements = 0;
      node.cutoff = false;
    }
    node.open();
    return node;
  }

  TranspositionTable table;
  SharedNodes nodes;
  ThreadParts opener{table, nodes, 0};
  ThreadParts helper{table, nodes, 1};
  std::vector<Move> rootMoves;
  Move capture;
};

const auto ANY = [](const SplitPoint&) { return true; };

// The opener searches one quiet move; a helper joins and finds the
// capture: the node's line and score are the helper's.
TEST_F(SharedNodeTest, TheLineAHelperFoundIsTheNodesLine) {
  bool helped = false;
  opener.manager.onRootMove = [&](SplitPoint& node, Move m) {
    if (m.isNull() || helped) return;
    helped = true;
    ASSERT_TRUE(node.join(ANY));
    helper.worker.helpAt(node);
    node.leave();
  };
  MoveList line = makeMoveList();
  const Score v = shareRoot(Depth{3 * KestxPolicy::ONE_PLY}, -INFINITE_SCORE, line);
  ASSERT_TRUE(helped);
  EXPECT_FALSE(opener.worker.stopped());
  ASSERT_FALSE(line.empty());
  EXPECT_EQ(line[0], capture);
  // A queen up (900) less a rook's worth of anything the search sees.
  EXPECT_GT(v, 400);
}

// While a helper searches its move, another thread raises the node's bound
// with a better move; the helper's result, below the new bound, leaves the
// other thread's move the node's best. The other thread is the helper's own
// manager, at the helper's second look: its first search of the capture,
// with a window at the lowest score, takes about 140 nodes, and the search
// again with the full window, after it has read the bound once more, about
// 8,000.
TEST_F(SharedNodeTest, AResultBelowTheNodesBoundOfTheMomentLeavesItsBestMove) {
  const Move mine = capture, other = rootMoves[0];
  const std::vector<Move> onlyMine{mine};
  SplitPoint& node = openRoot(Depth{7 * KestxPolicy::ONE_PLY}, -INFINITE_SCORE, onlyMine);
  constexpr Score RAISED = INFINITE_SCORE - 1;
  std::uint64_t raisedAt = 0;
  helper.manager.onPoll = [&] {
    if (helper.manager.polls == 2) {
      const std::lock_guard guard(node.lock);
      node.alpha = RAISED;
      node.bestMove = other;
      raisedAt = helper.worker.nodes();
    }
    return false;
  };
  ASSERT_TRUE(node.join(ANY));
  helper.worker.helpAt(node);
  node.leave();
  node.close();
  ASSERT_GE(raisedAt, POLL_INTERVAL);
  const std::lock_guard guard(node.lock);
  EXPECT_EQ(node.bestMove, other);
  EXPECT_EQ(node.alpha, RAISED);
  EXPECT_EQ(node.improvements, 0u);
}

// The opener's search ends while a helper on a thread of its own searches
// a move deeply: the opener stops the node, the helper stops at its next
// look and brings nothing back, and the opener's wait ends.
TEST_F(SharedNodeTest, ASearchThatEndsStopsTheHelpersOfItsNode) {
  rootMoves.resize(3);  // the opener's move and one for the helper
  bool ended = false;
  std::thread helperThread;
  opener.manager.onPoll = [&] { return ended; };
  opener.manager.onRootMove = [&](SplitPoint& node, Move m) {
    if (m.isNull() || helperThread.joinable()) return;
    ASSERT_TRUE(node.join(ANY));
    helperThread = std::thread([&] {
      helper.worker.helpAt(node);
      node.leave();
    });
    ended = true;
  };
  MoveList line = makeMoveList();
  // Ten plies: a search that would take many seconds to complete.
  const Score v = shareRoot(Depth{10 * KestxPolicy::ONE_PLY}, -INFINITE_SCORE, line);
  ASSERT_TRUE(helperThread.joinable());
  helperThread.join();
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(opener.worker.stopped());
  SplitPoint& node = *nodes.splitPoint(0, 0);
  EXPECT_TRUE(node.aborted.load());
  EXPECT_EQ(node.improvements, 0u);
  EXPECT_FALSE(node.cutoff);
}

// The opener's moves are done while a helper is still in the node: at
// every turn of its wait it asks whether the search has ended, as it does
// every few hundred nodes while it searches.
TEST_F(SharedNodeTest, AThreadThatWaitsForItsHelpersAsksAtEveryTurn) {
  constexpr int TURNS = 5;
  SplitPoint* shared = nullptr;
  int pollsBeforeWait = -1, turns = 0;
  opener.manager.onRootMove = [&](SplitPoint& node, Move m) {
    if (m.isNull()) {
      pollsBeforeWait = opener.manager.polls;  // the last move is searched
      return;
    }
    if (shared == nullptr) {
      shared = &node;
      ASSERT_TRUE(node.join(ANY));  // a helper that stays until let go
    }
  };
  opener.manager.onWaitTurn = [&] {
    if (++turns == TURNS) shared->leave();
  };
  MoveList line = makeMoveList();
  shareRoot(Depth{2 * KestxPolicy::ONE_PLY}, -INFINITE_SCORE, line);
  ASSERT_NE(shared, nullptr);
  ASSERT_GE(pollsBeforeWait, 0);
  EXPECT_EQ(turns, TURNS);
  EXPECT_EQ(opener.manager.polls - pollsBeforeWait, TURNS);
}

}  // namespace
}  // namespace kest
