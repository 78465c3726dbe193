#include "core/bitmap_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/display.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

constexpr const char* MENU_TEXT =
    "normal bitmaps:\n"
    "   0: whiteKing\n"
    "   1: whiteQueens\n"
    "   2: whiteRooks\n"
    "   3: whiteBishops\n"
    "   4: whiteKnights\n"
    "   5: whitePawns\n"
    "   6: blackKing\n"
    "   7: blackQueens\n"
    "   8: blackRooks\n"
    "   9: blackBishops\n"
    "  10: blackKnights\n"
    "  11: blackPawns\n"
    "  12: whitePieces\n"
    "  13: blackPieces\n"
    "  14: occupiedSquares000\n"
    "  15: occupiedSquares090\n"
    "rotated bitmaps:\n"
    "  16: occupiedSquares315\n"
    "  17: occupiedSquares045\n"
    "1-dim arrays of bitmaps:\n"
    "  18: PMASK_SW\n"
    "  19: PMASK_W\n"
    "  20: PMASK_NW\n"
    "  21: PMASK_N\n"
    "  22: PMASK_NE\n"
    "  23: PMASK_E\n"
    "  24: PMASK_SE\n"
    "  25: PMASK_S\n"
    "  26: KNIGHT_ATTACKS\n"
    "  27: KING_ATTACKS\n"
    "  28: WHITE_PAWN_ATTACKS\n"
    "  29: WHITE_PAWN_MOVES\n"
    "  30: WHITE_PAWN_DOUBLE_MOVES\n"
    "  31: BLACK_PAWN_ATTACKS\n"
    "  32: BLACK_PAWN_MOVES\n"
    "  33: BLACK_PAWN_DOUBLE_MOVES\n"
    "attack bitmaps:\n"
    "  34: RANK_ATTACKS\n"
    "  35: FILE_ATTACKS\n"
    "  36: DIAGA8H1_ATTACKS (45)\n"
    "  37: DIAGA1H8_ATTACKS (315)\n"
    "enter choice: ";

constexpr const char* SQUARE_CHART =
    "    +---+---+---+---+---+---+---+---+\n"
    "  8 | 56| 57| 58| 59| 60| 61| 62| 63|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  7 | 48| 49| 50| 51| 52| 53| 54| 55|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  6 | 40| 41| 42| 43| 44| 45| 46| 47|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  5 | 32| 33| 34| 35| 36| 37| 38| 39|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  4 | 24| 25| 26| 27| 28| 29| 30| 31|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  3 | 16| 17| 18| 19| 20| 21| 22| 23|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  2 | 8 | 9 | 10| 11| 12| 13| 14| 15|\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "  1 | 0 | 1 | 2 | 3 | 4 | 5 | 6 | 7 |\n"
    "    +---+---+---+---+---+---+---+---+\n"
    "      a   b   c   d   e   f   g   h\n"
    "\n"
    "for which square (0-63)?: ";

class BitmapMenuTest : public BoardFixture {
 protected:
  // Runs the menu on the given input; returns its output and leaves the
  // input for inspection of what was not consumed.
  template <Edition E = Edition::Kestx>
  std::string run(const std::string& text) {
    input = std::make_unique<StringInput>(text);
    std::ostringstream out;
    bitmapMenu<E>(out, *input, board, rotated);
    return out.str();
  }

  std::string rest() {
    std::string word, all;
    while (readWord(*input, word)) all += word + " ";
    return all;
  }

  static std::string bitmap(Bitboard b, bool rotated = false) {
    std::ostringstream out;
    displayBitmap(out, b, rotated);
    return out.str();
  }

  std::unique_ptr<StringInput> input;
  bool rotated = false;
};

TEST_F(BitmapMenuTest, BoardBitmapsOfTheCurrentPosition) {
  EXPECT_EQ(run("0\n"), std::string(MENU_TEXT) + "\nwhiteKing\n" + bitmap(bit(E1)));
  EXPECT_EQ(run("11\n"), std::string(MENU_TEXT) + "\nblackPawns\n" + bitmap(0x00FF000000000000ull));
  rotated = true;
  EXPECT_EQ(run("14\n"),
            std::string(MENU_TEXT) + "\noccupiedSquares000\n" + bitmap(board.occupiedSquares000(), true));
}

TEST_F(BitmapMenuTest, RotatedBitmapsComeWithTheDiamond) {
  std::ostringstream diamond;
  displayDiagonalBitmap(diamond, board.occupiedSquares315(), false);
  EXPECT_EQ(run("16\n"), std::string(MENU_TEXT) + "\noccupiedSquares315\n" + diamond.str());
}

TEST_F(BitmapMenuTest, TableEntryOfASquare) {
  EXPECT_EQ(run("18 0\n"), std::string(MENU_TEXT) + "\n" + SQUARE_CHART + "\nPMASK_SW[0]\n" + bitmap(0));
  EXPECT_EQ(run("26\n63\n"), std::string(MENU_TEXT) + "\n" + SQUARE_CHART + "\nKNIGHT_ATTACKS[63]\n" +
                                 bitmap(bit(F7) | bit(G6)));
  EXPECT_EQ(run("33 55\n"), std::string(MENU_TEXT) + "\n" + SQUARE_CHART + "\nBLACK_PAWN_DOUBLE_MOVES[55]\n" +
                                bitmap(bit(H5)));
}

// d1 in the initial position: b1, c1, e1, f1, g1 occupied (state 63), so the
// rank attacks reach c1 and e1 only.
TEST_F(BitmapMenuTest, RankAttackEntryForTheCurrentOccupancy) {
  const std::string head = std::string(MENU_TEXT) + "\n" + SQUARE_CHART + "\n";
  EXPECT_EQ(run("34 3\n"), head + bitmap(bit(C1) | bit(E1)));
  EXPECT_EQ(run<Edition::Kest>("34 3\n"), head + "state is:\nd: 63 b:111111" + bitmap(bit(C1) | bit(E1)));
}

// d1 lies on the a4-d1 diagonal with inner squares b3 (empty) and c2
// (occupied). The state's higher bits hold d1 itself and the next diagonal
// (full state 6, significant part 2); the attack stops at c2.
TEST_F(BitmapMenuTest, DiagonalAttackEntryShowsTheSignificantBits) {
  const std::string head = std::string(MENU_TEXT) + "\n" + SQUARE_CHART + "\n";
  EXPECT_EQ(run("36 3\n"), head + "\nsignificant numbers is 2, masked state: \n" + bitmap(bit(C2)));
  EXPECT_EQ(run<Edition::Kest>("36 3\n"),
            head + "state is:\nd:  6 b:000110\nsignificant numbers is 2, masked state: \nd:  2 b:000010" +
                bitmap(bit(C2)));
  // a1 and h1 are diagonals of one square: no inner squares, no attacks,
  // and every state bit belongs to other diagonals (h1, g1, h2, f1, g2).
  EXPECT_EQ(run("36 0\n"), head + "\nsignificant numbers is 0, masked state: \n" + bitmap(0));
  EXPECT_EQ(run<Edition::Kest>("37 7\n"), head +
                                              "state is:\nd: 31 b:011111\nsignificant numbers is 0, masked "
                                              "state: \nd:  0 b:000000" +
                                              bitmap(0));
}

// Answers outside the offered range, words that are no number and the end of
// input end the menu after their line end; exactly one word is consumed per
// question.
TEST_F(BitmapMenuTest, BadAnswersEndTheMenu) {
  struct Case {
    const char* input;
    std::string output;
    const char* rest;
  };
  const std::string menu = MENU_TEXT;
  const std::string chart = std::string(SQUARE_CHART);
  const Case cases[] = {
      {"38 d", menu + "\n", "d "},
      {"-1 d", menu + "\n", "d "},
      {"abc d", menu + "\n", "d "},
      {"", menu, ""},
      {"   \n", menu, ""},
      {"18 64 d", menu + "\n" + chart + "\n", "d "},
      {"35 -1 d", menu + "\n" + chart + "\n", "d "},
      {"18 x d", menu + "\n" + chart + "\n", "d "},
      {"20", menu + "\n" + chart, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(run(c.input), c.output);
    EXPECT_EQ(rest(), c.rest);
  }
}

}  // namespace
}  // namespace kest
