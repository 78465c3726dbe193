#pragma once
// What the search asks before deepening: a book move for the position.

#include "core/board.h"
#include "core/move.h"

namespace kest {

// The book lookup the search calls; the front end supplies it.
class BookProbe {
 public:
  virtual ~BookProbe() = default;
  // A book move for the position, or a null move when there is none.
  virtual Move probe(Board& board) = 0;
};

// The answer without an opening book.
class NoBook : public BookProbe {
 public:
  Move probe(Board&) override { return Move{}; }
};

}  // namespace kest
