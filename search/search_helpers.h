#pragma once
// Threads that search beside the main search of a position: they wait
// while it searches alone and share the moves of the nodes that any
// searching thread opens for them, and they stop when the main search
// ends. They share its transposition table; only the main search reads the
// input and the clock, reports, and decides the move.

#include <atomic>
#include <cstdint>

#include "search/split_point.h"

namespace kest {

// The nodes a thread may have open at once, one inside the other.
inline constexpr int MAX_OPEN_NODES = 8;

class SearchHelpers {
 public:
  virtual ~SearchHelpers() = default;

  // The helpers wait for nodes to share until stop.
  virtual void start() = 0;

  // Tells every helper to stop and waits until all of them are idle.
  virtual void stop() = 0;

  // Nodes the helpers have searched since the last start: while they run,
  // as far as each has told (every few hundred microseconds); after stop,
  // exactly.
  virtual std::uint64_t nodes() const = 0;

  // The node that thread `thread` (0 the main search) opens as the
  // `level`-th of its open nodes (0 to MAX_OPEN_NODES - 1); null when
  // there are no helpers.
  virtual SplitPoint* splitPoint(int thread, int level) = 0;

  // Joins an open node with moves left that lies below `node`, for a
  // thread whose own moves of `node` are done; null when there is none.
  virtual SplitPoint* joinBelow(const SplitPoint& node) = 0;

  // Whether a helper waits for a node to join.
  bool helperIdle() const { return idle_.load(std::memory_order_relaxed) > 0; }

 protected:
  std::atomic<int> idle_{0};
};

// Runs the helpers for as long as it lives; none when `helpers` is null.
class HelpersRunning {
 public:
  explicit HelpersRunning(SearchHelpers* helpers) : helpers_(helpers) {
    if (helpers_ != nullptr) helpers_->start();
  }
  ~HelpersRunning() {
    if (helpers_ != nullptr) helpers_->stop();
  }
  HelpersRunning(const HelpersRunning&) = delete;
  HelpersRunning& operator=(const HelpersRunning&) = delete;

 private:
  SearchHelpers* helpers_;
};

}  // namespace kest
