// The consistency check of a position: it finds what a broken board
// writer would leave behind. Each case below writes part of a change
// through the board writer (a man put without being counted, a move whose
// looked-up fields were never written ...) and names what the check must
// report; a board changed only by make and unmake passes.

#include "core/consistency.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/legality.h"
#include "core/make_move.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;
using Writer = BoardWriter<X, true>;

struct BrokenCase {
  const char* name;
  std::function<void(Board&)> breakIt;
  const char* problems;  // exactly what the check reports
};

const BrokenCase BROKEN_CASES[] = {
    {"a knight put and written but never counted",
     [](Board& b) {
       Writer w(b, WHITE_SIDE);
       w.put<Writer::MOVER>(WHITE_KNIGHT, E4);
       w.toggle(E4);
       w.commit(0);
     },
     "pieceCount, material, minors, piece totals, material index"},
    {"a queen counted that is not on the board",
     [](Board& b) {
       Writer w(b, BLACK_SIDE);
       w.count<Writer::MOVER>(BLACK_QUEEN, +1);
     },
     "pieceCount, material, majors, piece totals, material index"},
    {"a pawn moved without writing its looked-up fields",
     [](Board& b) {
       Writer w(b, WHITE_SIDE);
       w.relocate(WHITE_PAWN, E2, E4);
     },
     "occupiedSquares000, occupiedSquares045, occupiedSquares090, occupiedSquares315, signature, psignature, "
     "piece-square sum"},
    {"a knight moved without its occupancies",
     [](Board& b) {
       Writer w(b, WHITE_SIDE);
       w.relocate(WHITE_KNIGHT, G1, F3);
       w.commit(0);
     },
     "occupiedSquares000, occupiedSquares045, occupiedSquares090, occupiedSquares315"},
    {"a man put over another without taking it off",
     [](Board& b) {
       Writer w(b, WHITE_SIDE);
       w.put<Writer::OPPONENT>(BLACK_KNIGHT, E2);
       w.count<Writer::OPPONENT>(BLACK_KNIGHT, +1);
       w.commit(0);
     },
     "piece bitboards, side unions, signature, psignature, pieceCount, material, piece-square sum, material "
     "index"},
    {"a second white king put beyond the first",
     [](Board& b) {
       Writer w(b, WHITE_SIDE);
       w.put<Writer::MOVER>(WHITE_KING, H5);
       w.count<Writer::MOVER>(WHITE_KING, +1);
       w.toggle(H5);
       w.commit(0);
     },
     "king location"},
    {"the side handed over with the earlier edition's pawn signature",
     [](Board& b) { switchSide<Edition::Kest>(b); }, "psignature"},
};

TEST(Consistency, ReportsWhatABrokenWriterLeaves) {
  for (const BrokenCase& c : BROKEN_CASES) {
    SCOPED_TRACE(c.name);
    Board board = testing::startBoard<X>();
    // A move made and taken back, so that the board has been written by
    // make and unmake before it is broken.
    MoveList scratch;
    const Move e4 = findLegalMove<X>(board, Move{E2, E4, WHITE_PAWN, EMPTY, EMPTY}, scratch);
    ASSERT_FALSE(e4.isNull());
    makeMove<X>(board, e4);
    unmakeMove<X>(board, e4);
    ASSERT_EQ(consistencyProblems<X>(board), "");
    c.breakIt(board);
    EXPECT_EQ(consistencyProblems<X>(board), c.problems);
  }
}

}  // namespace
}  // namespace kest
