// A book built from a real game collection: every recorded move counted
// once, signatures sorted and unique, moves in frequency order, and the
// file of the stated size.

#include "book/book_builder.h"

#include <gtest/gtest.h>

#include <string>

#include "core/file_handle.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::BookWorkbench;
using testing::fixturePath;

struct Built {
  OpeningPositions book;
  std::int64_t frequencies = 0;
  std::size_t fileSize = 0;
};

Built build(BookWorkbench& w, int depth, int type) {
  Built b;
  FileHandle pgn(std::fopen(fixturePath("engine-games-sample.pgn").c_str(), "rb"));
  EXPECT_TRUE(buildBook(w.context, pgn.get(), "sample", depth, type)) << w.out.str();
  EXPECT_TRUE(w.book.loadBook(w.out, w.keys, b.book));
  for (std::size_t i = 0; i < b.book.size(); ++i)
    for (const BookMove& m : b.book.moves(i)) b.frequencies += m.frequency;
  b.fileSize = w.dir.read("book.bk").size();
  return b;
}

TEST(BookBuilderTest, BookOfACollectionCountsEveryMoveOnceInOrder) {
  BookWorkbench w;
  const Built b = build(w, 999, 3);
  // The 40 games have 4,441 plies, every one of them recorded.
  EXPECT_EQ(b.frequencies, 4441);
  EXPECT_EQ(b.fileSize, 8232 + 12 * b.book.size() + 4 + 9 * b.book.totalMoves());
  for (std::size_t i = 0; i < b.book.size(); ++i) {
    if (i > 0) {
      EXPECT_LT(b.book.signature(i - 1), b.book.signature(i));
    }
    const auto moves = b.book.moves(i);
    ASSERT_FALSE(moves.empty());
    for (std::size_t j = 1; j < moves.size(); ++j) {
      EXPECT_GE(moves[j - 1].frequency, moves[j].frequency);
      EXPECT_NE(moves[j - 1].move, moves[j].move);
    }
  }
  // The initial position holds the first move of each game.
  const std::size_t start = [&] {
    for (std::size_t i = 0; i < b.book.size(); ++i)
      if (b.book.signature(i) == w.board.signature()) return i;
    return b.book.size();
  }();
  ASSERT_LT(start, b.book.size());
  std::int64_t first = 0;
  for (const BookMove& m : b.book.moves(start)) first += m.frequency;
  EXPECT_EQ(first, 40);
}

TEST(BookBuilderTest, DepthTenRecordsTenPliesOfEveryGame) {
  BookWorkbench w;
  EXPECT_EQ(build(w, 10, 3).frequencies, 400);
  EXPECT_EQ(w.board.plyCount(), 0);
}

}  // namespace
}  // namespace kest
