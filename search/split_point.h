#pragma once
// A node whose remaining moves several threads share once its first move
// has been searched (the young brothers wait for the eldest). The thread
// searching the node opens it when helpers are idle; every thread that
// joins takes the next move under the lock, searches it on its own copy of
// the node's board with the best score so far as its bound, and brings back
// what it found. The thread that opened it closes it when the moves are
// done and waits until every helper has left.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"
#include "search/bound.h"
#include "search/move_picker.h"
#include "search/node_facts.h"

namespace kest {

class SplitPoint {
 public:
  // `keys` serve the board until a node is copied in.
  explicit SplitPoint(const HashKeys& keys) : board(keys) {}
  SplitPoint(const SplitPoint&) = delete;
  SplitPoint& operator=(const SplitPoint&) = delete;

  // What the node is: set by the thread that opens it, read-only while it
  // is open.
  Board board;
  const SplitPoint* parent = nullptr;  // the open node this one lies below
  int ply = 0;
  int iterationDepth = 0;
  Depth depth = 0;
  Score beta = 0;
  Side side = Side::White;
  // The moves still to search: the node's picker, or at the root the list
  // from `nextRootMove` on.
  MovePicker* picker = nullptr;
  std::span<const Move> rootMoves;
  // What a search that prunes knows of the node, and the best score its
  // opener had found when it opened it.
  NodeFacts facts;
  Score bestBeforeOpening = 0;

  // What the moves have found so far, under `lock`.
  std::mutex lock;
  std::size_t nextRootMove = 0;
  Score alpha = 0;
  Move bestMove;
  Bound flag = ALPHA;
  MoveList line = makeMoveList();
  std::uint64_t improvements = 0;  // times alpha has risen
  bool cutoff = false;             // a move reached beta
  Move cutoffMove;
  Score cutoffScore = 0;
  int moveNumber = 0;  // moves handed out so far, those before the opening counted

  // The next move to search, under `lock`; false when none is left or the
  // node is cut off, and from then on no helper joins.
  bool nextMove(Move& m) {
    bool more = false;
    if (!cutoff) {
      if (picker != nullptr) {
        more = picker->next(m);
      } else if (nextRootMove < rootMoves.size()) {
        m = rootMoves[nextRootMove++];
        more = true;
      }
    }
    if (more)
      ++moveNumber;
    else
      joinableDepth_.store(NOT_JOINABLE, std::memory_order_relaxed);
    return more;
  }

  // Opening and closing, by the thread that searches the node.
  void open() {
    aborted.store(false, std::memory_order_relaxed);
    const std::lock_guard guard(lock);
    joinableDepth_.store(depth, std::memory_order_relaxed);
    open_ = true;
  }
  // No helper joins from now on; the caller waits for helpers() to be 0.
  void close() {
    const std::lock_guard guard(lock);
    joinableDepth_.store(NOT_JOINABLE, std::memory_order_relaxed);
    open_ = false;
  }
  // While a helper may find a move to search here, the node's depth, else
  // NOT_JOINABLE (a hint: join tells).
  static constexpr Depth NOT_JOINABLE = -1;
  Depth joinableDepth() const { return joinableDepth_.load(std::memory_order_relaxed); }

  // A helper joins when the node is still open with moves to search and
  // `wanted(node)` holds; each join is followed by one leave.
  template <class Wanted>
  bool join(Wanted wanted) {
    const std::lock_guard guard(lock);
    if (!open_ || joinableDepth_.load(std::memory_order_relaxed) == NOT_JOINABLE || !wanted(*this))
      return false;
    helpers_.fetch_add(1, std::memory_order_relaxed);
    return true;
  }
  void leave() { helpers_.fetch_sub(1, std::memory_order_release); }
  int helpers() const { return helpers_.load(std::memory_order_acquire); }

  // Set when the node is cut off: the searches below it stop as soon as
  // they look.
  std::atomic<bool> aborted{false};
  // Whether this node or one it lies below is aborted.
  bool abortedInChain() const {
    for (const SplitPoint* s = this; s != nullptr; s = s->parent)
      if (s->aborted.load(std::memory_order_relaxed)) return true;
    return false;
  }
  // Whether this node lies below `other` (or is it).
  bool liesBelow(const SplitPoint& other) const {
    for (const SplitPoint* s = this; s != nullptr; s = s->parent)
      if (s == &other) return true;
    return false;
  }

 private:
  bool open_ = false;  // under `lock`
  std::atomic<Depth> joinableDepth_{NOT_JOINABLE};
  std::atomic<int> helpers_{0};
};

}  // namespace kest
