#pragma once
// What the book code works with: the book, the keys it hands over, the
// board, the random sequence of the choices, the input and output streams,
// and the transposition tables the maintenance menu shrinks while it
// builds or prunes. The program's front end fills one in for its run.

#include <ostream>

#include "book/opening_book.h"
#include "core/board.h"
#include "core/display.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"
#include "core/text_input.h"
#include "search/pawn_table.h"
#include "search/transposition_table.h"

namespace kest {

// References to the state of one run that the book operations use.
struct BookContext {
  OpeningBook& book;
  HashKeys& keys;
  Board& board;
  LibcRandom& random;
  TextInput& input;
  std::ostream& out;
  const bool& xboardMode;
  TranspositionTable* table = nullptr;  // none when the program only builds a book
  PawnTable* pawnTable = nullptr;
  const BoardOrientation* orientation = nullptr;  // how the board is shown; none: the normal way up
  // Threads a book build reads and sorts on when its command names none:
  // the settings' searching threads when the settings file gives them, 0
  // for the processor's threads.
  unsigned buildThreads = 0;
};

// The board in the initial position with an empty game line, as the book
// code leaves it after reading games.
inline void startFromInitialPosition(Board& board) {
  initBoard<Edition::Kestx>(board);
  resetGameLine(board, StartRights{});
}

}  // namespace kest
