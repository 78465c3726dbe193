#pragma once
// What the book tests work on: a fresh directory that is also the current
// directory (the temporary record file lives there: TMPDIR is unset), generated keys, a
// board, the random sequence, scripted input, captured output, small
// transposition tables, and the book context over all of them. Also
// helpers to write books and PGN files and to read files back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "book/book_build_lock.h"
#include "book/book_context.h"
#include "book/opening_book.h"
#include "book/opening_positions.h"
#include "core/board.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/text_input.h"
#include "notation/move_text.h"
#include "search/pawn_table.h"
#include "search/transposition_table.h"
#include "tests/support/program_driver.h"

namespace kest::testing {

inline HashKeys generatedKeys() {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  return keys;
}

// A position of a hand-made book: its signature and its moves.
struct TestPosition {
  Key signature;
  std::vector<BookMove> moves;
};

inline OpeningPositions positionsOf(const std::vector<TestPosition>& list) {
  OpeningPositions p;
  for (const TestPosition& t : list) {
    p.addPosition(t.signature);
    for (const BookMove& m : t.moves) p.addMove(m);
  }
  return p;
}

// The legal move with this coordinate text in the board's position.
inline Move legalMoveOf(Board& board, const std::string& text) {
  MoveList list;
  generateLegalMoves<Edition::Kestx>(board, list);
  for (Move m : list)
    if (coordinateText(m) == text) return m;
  ADD_FAILURE() << "not legal: " << text;
  return Move{};
}

class BookWorkbench {
 public:
  BookWorkbench() {
    char cwd[PATH_MAX];
    if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
    EXPECT_EQ(chdir(dir.path().c_str()), 0);
    ::unsetenv("TMPDIR");
    startFromInitialPosition(board);
    table.allocate(1 << 16);
    pawnTable.allocate(1024);
  }
  ~BookWorkbench() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0)
      ADD_FAILURE() << "cannot return to " << previous_;
  }
  BookWorkbench(const BookWorkbench&) = delete;
  BookWorkbench& operator=(const BookWorkbench&) = delete;

  // Writes the book to book.bk (with the workbench's keys) and opens it.
  bool writeAndOpen(const OpeningPositions& positions) {
    std::ostringstream ignored;
    return book.writeBook(ignored, positions, keys) && book.open(keys);
  }

  // The lock a build or a pruning of the workbench's book needs.
  std::unique_ptr<BookBuildLock> lock() {
    Result<std::unique_ptr<BookBuildLock>> l = BookBuildLock::acquire(book.bookFileName);
    EXPECT_TRUE(l) << l.message();
    return l ? std::move(*l) : nullptr;
  }

  // The output so far, which is then forgotten.
  std::string takeOutput() {
    std::string s = out.str();
    out.str("");
    return s;
  }

  TempDirectory dir;
  HashKeys keys = generatedKeys();
  Board board{keys};
  LibcRandom random;
  StringInput input{""};
  std::ostringstream out;
  bool xboard = false;
  OpeningBook book;
  TranspositionTable table;
  PawnTable pawnTable;
  BookContext context{book, keys, board, random, input, out, xboard, &table, &pawnTable};

 private:
  std::string previous_;
};

// The source tree's fixtures.
inline std::string fixturePath(const std::string& name) {
  return std::string(KEST_SOURCE_DIR) + "/tests/book/fixtures/" + name;
}

}  // namespace kest::testing
