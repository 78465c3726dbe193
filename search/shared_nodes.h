#pragma once
// The nodes that the threads of a parallel search share (search/split_point.h):
// a fixed set for each thread, the main one first, and the rule by which a
// thread without work joins one of them. Once a node's first move is
// searched, the thread searching it opens it while a helper waits; the
// waiting helpers join the open node farthest from the leaves.

#include <atomic>
#include <memory>
#include <vector>

#include "core/hash_keys.h"
#include "search/split_point.h"

namespace kest {

// The nodes a thread may have open at once, one inside the other.
inline constexpr int MAX_OPEN_NODES = 8;

class SharedNodes {
 public:
  SharedNodes() = default;
  SharedNodes(const SharedNodes&) = delete;
  SharedNodes& operator=(const SharedNodes&) = delete;

  // Nodes for `threads` searching threads, MAX_OPEN_NODES each; none for
  // one thread. Only while no thread searches.
  void setThreads(int threads);

  // The node that thread `thread` (0 the main one) opens as the `level`-th
  // of its open nodes (0 to MAX_OPEN_NODES - 1); null when there are no
  // helpers.
  SplitPoint* splitPoint(int thread, int level) {
    if (nodes_.empty()) return nullptr;
    return nodes_[static_cast<std::size_t>(thread) * MAX_OPEN_NODES + static_cast<std::size_t>(level)].get();
  }

  // Joins the open node with moves left that is farthest from the leaves
  // (among those below `node`, for a thread whose own moves of `node` are
  // done); null when there is none. Each join is followed by a leave of
  // the node.
  SplitPoint* joinAny();
  SplitPoint* joinBelow(const SplitPoint& node);

  // Helpers waiting for a node to join: a thread opens one only then.
  void helperWaits() { idle_.fetch_add(1, std::memory_order_relaxed); }
  void helperWorks() { idle_.fetch_sub(1, std::memory_order_relaxed); }
  bool helperIdle() const { return idle_.load(std::memory_order_relaxed) > 0; }

 private:
  template <class Wanted>
  SplitPoint* joinOpenNode(Wanted wanted);

  // The keys of the nodes' boards until they copy a searching thread's.
  HashKeys noKeys_{};
  std::vector<std::unique_ptr<SplitPoint>> nodes_;
  std::atomic<int> idle_{0};
};

}  // namespace kest
