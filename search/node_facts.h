#pragma once
// What the pruning rules of the full-strength search know of a node once
// its table record and static evaluation are in: the thread that opens a
// node for others (search/split_point.h) hands it over, so that every
// thread prunes and reduces the node's moves alike. The editions' own
// searches leave it unread.

#include "core/move.h"
#include "core/types.h"

namespace kest {

struct NodeFacts {
  Score staticEval = 0;  // meaningless in check
  bool improving = false;
  bool pvNode = false;   // searched with an open window
  bool cutNode = false;  // expected to fail high
  bool checked = false;
  bool hasPieces = false;  // the side to move has a man besides king and pawns
  int depth = 0;           // whole plies left
};

}  // namespace kest
