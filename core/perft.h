#pragma once
// Perft: the number of leaf nodes of the tree of legal moves to a depth,
// walked with the engine's own generator, make/unmake and attack test.

#include <cstdint>
#include <vector>

#include "core/move.h"
#include "core/board.h"

namespace kest {

template <Edition E>
// Leaf counts of the legal-move tree, with one move list per ply kept
// from call to call.
class Perft {
 public:
  // Leaf count below the current position; the position is restored.
  std::uint64_t count(Board& pos, int depth);

  // The legal root moves with the leaf count below each, in generation order.
  struct RootCount {
    Move move;
    std::uint64_t nodes;
  };
  std::vector<RootCount> divide(Board& pos, int depth);

 private:
  std::uint64_t walk(Board& pos, int depth, int ply);
  void reserve(int depth);
  std::vector<MoveList> lists_;  // one per ply, reused
};

}  // namespace kest
