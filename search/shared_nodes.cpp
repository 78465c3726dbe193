#include "search/shared_nodes.h"

namespace kest {

void SharedNodes::setThreads(int threads) {
  const std::size_t count = threads > 1 ? static_cast<std::size_t>(threads) * MAX_OPEN_NODES : 0;
  nodes_.resize(count);
  for (std::unique_ptr<SplitPoint>& n : nodes_)
    if (n == nullptr) {
      n = std::make_unique<SplitPoint>(noKeys_);
      // The node's board takes copies of the searching boards: their memory
      // is had with the thread (see ThreadUser).
      n->board.reserveHistory(GameHistory::INITIAL_ROOM);
    }
}

template <class Wanted>
SplitPoint* SharedNodes::joinOpenNode(Wanted wanted) {
  SplitPoint* best = nullptr;
  Depth bestDepth = SplitPoint::NOT_JOINABLE;
  for (const std::unique_ptr<SplitPoint>& n : nodes_) {
    const Depth d = n->joinableDepth();
    if (d > bestDepth) {
      best = n.get();
      bestDepth = d;
    }
  }
  if (best == nullptr) return nullptr;
  if (best->join(wanted)) return best;
  // The farthest has gone or is not wanted: any other will do.
  for (const std::unique_ptr<SplitPoint>& n : nodes_)
    if (n.get() != best && n->joinableDepth() != SplitPoint::NOT_JOINABLE && n->join(wanted)) return n.get();
  return nullptr;
}

SplitPoint* SharedNodes::joinAny() {
  return joinOpenNode([](const SplitPoint&) { return true; });
}

SplitPoint* SharedNodes::joinBelow(const SplitPoint& node) {
  return joinOpenNode([&](const SplitPoint& n) { return n.liesBelow(node); });
}

}  // namespace kest
