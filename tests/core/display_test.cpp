/*
 * Pins down the exact text in which boards, bitboards, diagonal diamonds and signatures are
 * printed. Each test writes into a string stream and compares the result with a literal, so a
 * changed blank or line end fails it. Tests that need a position take the fixture's board, and
 * those on bare bitboards need none. The diamond display prints the ordinary bitmap first, so its
 * tests build that part with displayBitmap, whose own format is checked against literals here.
 */
#include "core/display.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/fen.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

// Black men carry a star and white men a blank in the same column, which keeps each cell three
// characters wide. The text starts and ends with an empty line.
constexpr const char* INITIAL_NORMAL =
    "\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  8 | *R| *N| *B| *Q| *K| *B| *N| *R|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  7 | *P| *P| *P| *P| *P| *P| *P| *P|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  6 |   |   |   |   |   |   |   |   |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  5 |   |   |   |   |   |   |   |   |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  4 |   |   |   |   |   |   |   |   |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  3 |   |   |   |   |   |   |   |   |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  2 | P | P | P | P | P | P | P | P |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  1 | R | N | B | Q | K | B | N | R |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "      a   b   c   d   e   f   g   h\n"
    "\n";

// The board turned by half a circle: rank 1 is on top and the files run from h to a, so the king
// stands left of the queen. The file letters move above the board and the rank numbers to its
// right, and there is no empty line in front.
constexpr const char* INITIAL_ROTATED =
    "      h   g   f   e   d   c   b   a\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    | R | N | B | K | Q | B | N | R |  1\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    | P | P | P | P | P | P | P | P |  2\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    |   |   |   |   |   |   |   |   |  3\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    |   |   |   |   |   |   |   |   |  4\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    |   |   |   |   |   |   |   |   |  5\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    |   |   |   |   |   |   |   |   |  6\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    | *P| *P| *P| *P| *P| *P| *P| *P|  7\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "    | *R| *N| *B| *K| *Q| *B| *N| *R|  8\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "\n";

using DisplayTest = BoardFixture;

// A new orientation shows the normal view. The second toggle must bring back exactly the first
// text, which shows that displaying a board does not change the orientation and that toggling has
// two states.
TEST_F(DisplayTest, InitialPositionInBothOrientations) {
  BoardOrientation orientation;
  std::ostringstream normal;
  displayBoard(normal, board, orientation);
  EXPECT_EQ(normal.str(), INITIAL_NORMAL);

  toggleRotation(orientation);
  std::ostringstream rotated;
  displayBoard(rotated, board, orientation);
  EXPECT_EQ(rotated.str(), INITIAL_ROTATED);

  toggleRotation(orientation);
  std::ostringstream again;
  displayBoard(again, board, orientation);
  EXPECT_EQ(again.str(), INITIAL_NORMAL);
}

// Searches for whole rows, line end included, so that a man on the wrong file or an extra man in
// the row is noticed. The three rows chosen cover a black man, a white pawn and the king on the
// first rank.
TEST_F(DisplayTest, MenAreShownOnTheirSquares) {
  ASSERT_TRUE(setupFEN<Edition::Kestx>(board, "4k3/8/8/3q4/4P3/8/8/4K3", "w", "-", "-").ok());
  std::ostringstream out;
  displayBoard(out, board, BoardOrientation{});
  const std::string text = out.str();
  EXPECT_NE(text.find("  5 |   |   |   | *Q|   |   |   |   |\n"), std::string::npos);
  EXPECT_NE(text.find("  4 |   |   |   |   | P |   |   |   |\n"), std::string::npos);
  EXPECT_NE(text.find("  1 |   |   |   |   | K |   |   |   |\n"), std::string::npos);
}

// An empty bitboard has no first or last bit, and the display shows 127 and -1 in their place.
// Both lie outside the squares 0 to 63, so they cannot be mistaken for a real square.
constexpr const char* EMPTY_BITMAP =
    "\n  as binary integer:\n"
    "  0000000000000000000000000000000000000000000000000000000000000000\n"
    "  firstOne = 127, lastOne = -1, bitCnt = 0\n"
    "\n\n"
    " 8 00000000\n"
    " 7 00000000\n"
    " 6 00000000\n"
    " 5 00000000\n"
    " 4 00000000\n"
    " 3 00000000\n"
    " 2 00000000\n"
    " 1 00000000\n"
    "\n   abcdefgh\n"
    "\n";

TEST(DisplayBitmap, EmptyBitboard) {
  std::ostringstream out;
  displayBitmap(out, 0, false);
  EXPECT_EQ(out.str(), EMPTY_BITMAP);
}

// The binary line runs from bit 63 down to bit 0, so h8 is its leftmost digit and a1 its
// rightmost. The board rows run the other way: with a on the left, a1 and b1 give 11000000. In the
// rotated view the files are reversed and the same rank reads 00000011, while the binary line and
// the counts stay the same.
TEST(DisplayBitmap, SquaresInBothOrientations) {
  const Bitboard b = bit(A1) | bit(B1) | bit(H8);  // bits 0, 1 and 63
  std::ostringstream normal;
  displayBitmap(normal, b, false);
  EXPECT_EQ(normal.str(),
            "\n  as binary integer:\n"
            "  1000000000000000000000000000000000000000000000000000000000000011\n"
            "  firstOne = 0, lastOne = 63, bitCnt = 3\n"
            "\n\n"
            " 8 00000001\n"
            " 7 00000000\n"
            " 6 00000000\n"
            " 5 00000000\n"
            " 4 00000000\n"
            " 3 00000000\n"
            " 2 00000000\n"
            " 1 11000000\n"
            "\n   abcdefgh\n"
            "\n");

  std::ostringstream rotated;
  displayBitmap(rotated, b, true);
  EXPECT_EQ(rotated.str(),
            "\n  as binary integer:\n"
            "  1000000000000000000000000000000000000000000000000000000000000011\n"
            "  firstOne = 0, lastOne = 63, bitCnt = 3\n"
            "\n\n"
            "   hgfedcba\n"
            "\n"
            " 1 00000011\n"
            " 2 00000000\n"
            " 3 00000000\n"
            " 4 00000000\n"
            " 5 00000000\n"
            " 6 00000000\n"
            " 7 00000000\n"
            " 8 10000000\n"
            "\n");
}

// The initial occupancy in the 045 rotation: each row of the diamond is one
// a8-h1 diagonal, h8 at the top, a1 at the bottom, the long diagonal
// a8..h1 in the middle.
TEST_F(DisplayTest, DiamondShowsOneDiagonalPerRow) {
  // Each row reads from its upper left square to its lower right one. The middle row is a8, b7,
  // c6, d5, e4, f3, g2, h1: two men, four empty squares, two men. The row above it starts at b8
  // and ends at h2, which gives 1 1 0 0 0 0 1.
  std::ostringstream out;
  displayDiagonalBitmap(out, board.occupiedSquares045(), false);
  std::ostringstream bitmap;
  displayBitmap(bitmap, board.occupiedSquares045(), false);
  EXPECT_EQ(out.str(), bitmap.str() +
                           "\n"
                           "        1\n"
                           "       1 1\n"
                           "      1 1 0\n"
                           "     1 1 0 0\n"
                           "    1 1 0 0 0\n"
                           "   1 1 0 0 0 0\n"
                           "  1 1 0 0 0 0 1\n"
                           " 1 1 0 0 0 0 1 1\n"
                           "  1 0 0 0 0 1 1\n"
                           "   0 0 0 0 1 1\n"
                           "    0 0 0 1 1\n"
                           "     0 0 1 1\n"
                           "      0 1 1\n"
                           "       1 1\n"
                           "        1\n");
}

// The rows hold 1, 2 and so on up to 8 bits, then 7 down to 1, and take the bits from 63
// downwards, but within a row the lowest bit is printed first. Row 1 is bit 63, row 2 is bits 61
// and 62, and row 8 is bits 28 to 35, so 61 and 28 lead their rows. Row 9 is bits 21 to 27, so bit
// 27 is printed last there, and bit 0 is alone in row 15.
TEST(DisplayBitmap, DiamondTakesBitsRowByRow) {
  // Single bits at the start of rows 2, 8 and 9 and the end of row 15.
  const Bitboard b = bit(61) | bit(28) | bit(27) | bit(0);
  std::ostringstream out;
  displayDiagonalBitmap(out, b, false);
  std::ostringstream bitmap;
  displayBitmap(bitmap, b, false);
  EXPECT_EQ(out.str(), bitmap.str() +
                           "\n"
                           "        0\n"
                           "       1 0\n"
                           "      0 0 0\n"
                           "     0 0 0 0\n"
                           "    0 0 0 0 0\n"
                           "   0 0 0 0 0 0\n"
                           "  0 0 0 0 0 0 0\n"
                           " 1 0 0 0 0 0 0 0\n"
                           "  0 0 0 0 0 0 1\n"
                           "   0 0 0 0 0 0\n"
                           "    0 0 0 0 0\n"
                           "     0 0 0 0\n"
                           "      0 0 0\n"
                           "       0 0\n"
                           "        1\n");
}

// This edition prints a key as two decimal halves of 32 bits, not as one number. The upper half is
// padded with blanks to 10 places and the lower one with zeros to 10 digits: upper 1 and lower 2
// give 10000000002. With all bits set, 4294967295 appears twice in a row.
TEST_F(DisplayTest, SignaturesOfTheFullEdition) {
  std::ostringstream out;
  writeSignatures<Edition::Kestx>(out, (Key{1} << 32) | 2, ~Key{0});
  EXPECT_EQ(out.str(),
            "\nSignatures:\n================\n"
            "sign=         10000000002 Pawn sign=42949672954294967295\n");

  // With an upper half of zero a single 0 still stands before the ten digits of the lower half, so
  // 123456789 is shown as 00123456789.
  std::ostringstream small;
  writeSignatures<Edition::Kestx>(small, 0, 123456789);
  EXPECT_EQ(small.str(),
            "\nSignatures:\n================\n"
            "sign=         00000000000 Pawn sign=         00123456789\n");
}

// Here the same keys are printed as one 64-bit decimal number: 2 to the power 32 plus 2 is
// 4294967298.
TEST_F(DisplayTest, SignaturesOfTheEarlierEdition) {
  std::ostringstream out;
  writeSignatures<Edition::Kest>(out, (Key{1} << 32) | 2, ~Key{0});
  EXPECT_EQ(out.str(),
            "\nSignatures:\n================\n"
            "sign=....4294967298   Pawn sign=.....18446744073709551615\n");
}

}  // namespace
}  // namespace kest
