#pragma once
// Looking a position up in the open book file and choosing one of its book
// moves: an interpolation search over the stored signatures, read from the
// file one at a time (nothing of the book is kept in memory), the book
// moves of the position found, of which only those legal on the board take
// part, and the weighted choice.

#include <cstdint>
#include <optional>
#include <ostream>

#include "book/book_context.h"
#include "book/opening_book.h"
#include "core/board.h"
#include "core/libc_random.h"
#include "core/move.h"
#include "search/book_probe.h"

namespace kest {

// At most this many moves of one position are read: no position has more
// legal moves, so only a damaged book could store more.
inline constexpr std::int64_t MAX_BOOK_MOVES_READ = 256;

// Result of the search for a signature: the index of the position, if
// found, and the number of interpolation steps taken.
struct BookSearch {
  std::optional<std::int64_t> index;
  int steps = 0;
};

// Finds `key` among the signatures of the open book.
BookSearch findBookPosition(const OpeningBook& book, Key key);

// The book move for the board's position, or a null move. Prints the
// play line ("e4 (12/30:0ms)", after "0 0 0 0 " in xboard mode), or with
// `verbose` the moves found and every step of the choice. From a polyglot
// book the line shows the move's weight and the total of the weights, and
// `verbose` only adds "no book move found" when there is none.
Move probeBook(const OpeningBook& book, Board& board, bool verbose, bool xboardMode, LibcRandom& random,
               std::ostream& out);

// The book as the search asks it before deepening.
class BookLookup : public BookProbe {
 public:
  explicit BookLookup(BookContext& context) : context_(context) {}
  Move probe(Board& board) override;

 private:
  BookContext& context_;
};

}  // namespace kest
