#include "search/evaluation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "core/libc_random.h"
#include "search/evaluation_terms.h"
#include "search/pawn_structure.h"

namespace kest {

// Pawn blocks in failure messages.
void PrintTo(const PawnBlock& p, std::ostream* out) {
  *out << "{" << p.whitePawnScore << ", " << p.whitePassedScore << ", " << p.whiteKingShelter << ", "
       << p.blackPawnScore << ", " << p.blackPassedScore << ", " << p.blackKingShelter << "}";
}

namespace {

// A board from a FEN of four fields (placement, side, castling, e.p.).
void setUp(Board& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling = "-", ep = "-";
  in >> placement >> side >> castling >> ep;
  const Result<> set = setupFEN<Edition::Kestx>(board, placement, side, castling, ep);
  ASSERT_TRUE(set.ok()) << fen << ": " << set.message();
}

class EvaluationTest : public ::testing::Test {
 protected:
  EvaluationTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate());
  }

  Board board(const std::string& fen) {
    Board b(keys);
    setUp(b, fen);
    return b;
  }

  HashKeys keys;
  PawnTable table;
  Evaluator evaluator{table};
};

struct PawnBlockCase {
  const char* fen;
  PawnBlock expected;
};

// Hand-worked pawn blocks: {white pawn score, white passed, white shelter,
// black pawn score, black passed, black shelter}.
const PawnBlockCase PAWN_BLOCK_CASES[] = {
    // e2 and e3: the rear pawn alone is doubled, both are isolated, e3 is
    // backward; both are passed.
    {"k7/8/8/8/8/4P3/4P3/7K w - -", {-87, 60, -75, 0, 0, -75}},
    // A d2 pawn beside them: no longer isolated, passed pawns supported, d2
    // alone on its file.
    {"k7/8/8/8/8/4P3/3PP3/7K w - -", {5, 105, -75, 0, 0, -75}},
    // King on g1 behind f2, g2, h2: 17 + 17 + 17 / 2.
    {"k7/8/8/8/8/8/5PPP/6K1 w - -", {60, 105, 42, 0, 0, -75}},
    // The h file empty of all pawns: -50 + 17 + 8.
    {"k7/8/8/8/8/8/5PP1/6K1 w - -", {40, 70, -25, 0, 0, -75}},
    // King on the e file: the e and f files hold no pawn.
    {"k7/8/8/8/8/8/3P4/4K3 w - -", {-10, 30, -60, 0, 0, -75}},
    // Advanced passed pawn with its king adjacent; it storms the black
    // king's b file on black's 2nd rank.
    {"8/1P6/2K5/8/8/8/8/k7 w - -", {-22, 70, -75, 0, 0, -104}},
    // The same for black, with tropism 11 at distance 3 from the white king.
    {"8/8/8/8/8/2k5/1p6/4K3 b - -", {0, 0, -90, -11, 70, -75}},
    // Passed on the 6th rank: square value 20 and the advanced bonus.
    {"k7/8/3P4/8/8/8/8/7K w - -", {-11, 55, -75, 0, 0, -75}},
    // Blocked pawns: not passed, not backward (an enemy pawn in front), not
    // alone on their file; tropism 6 at distance 4.
    {"k7/8/8/4p3/4P3/8/8/7K w - -", {-24, 0, -75, -24, 0, -75}},
};

TEST_F(EvaluationTest, PawnBlockTermsMatchHandWorkedValues) {
  for (const PawnBlockCase& c : PAWN_BLOCK_CASES) {
    const Board b = board(c.fen);
    EXPECT_EQ(computePawnBlock(b), c.expected) << c.fen;
    evaluator.evaluate(b);
    EXPECT_EQ(evaluator.lastPawnBlock(), c.expected) << c.fen;
  }
}

struct ScoreCase {
  const char* fen;
  Score expected;
};

// King, bishop and knight against a bare king: material, scaled shelter and
// the corner only. The bare king's shelter -75 scaled by 6/16 is
// -450 >> 4 = -29 (rounded down); on d4 it is -90, and -540 >> 4 = -34.
const ScoreCase KBNK_CASES[] = {
    {"k7/8/8/8/8/8/8/4KBN1 w - -", 600 + 29 + 100},  // light bishop, king in a light corner
    {"k7/8/8/8/8/8/8/4KBN1 b - -", -(600 + 29 + 100)},
    {"8/8/8/8/8/2K5/8/1N3B1k w - -", 600 + 29 + 100},  // h1, the other light corner
    {"8/8/8/8/3k4/8/8/4KBN1 w - -", 600 + 34 + 30},    // d4, on the a1-h8 diagonal
    {"k7/8/8/8/8/8/8/2B1K1N1 w - -", 600 + 29 + 30},   // dark bishop: a8 is far from its corners
    {"4kbn1/8/8/8/8/8/8/K7 b - -", 600 + 29 + 100},    // black has the pieces
};

TEST_F(EvaluationTest, KingBishopKnightEndingNeedsBothPiecesAndNoPawns) {
  struct Case {
    const char* fen;
    bool white;
    bool black;
  };
  const Case cases[] = {
      {"k7/8/8/8/8/8/8/4KBN1 w - -", true, false},    {"4kbn1/8/8/8/8/8/8/K7 b - -", false, true},
      {"k7/8/8/8/8/8/P7/4KBN1 w - -", false, false},   // a white pawn
      {"k7/p7/8/8/8/8/8/4KBN1 w - -", false, false},   // a black pawn
      {"k7/8/8/8/8/8/8/2B1KB2 w - -", false, false},   // two bishops
      {"k7/8/8/8/8/8/8/1N2K1N1 w - -", false, false},  // two knights
      {"kn6/8/8/8/8/8/8/4KBN1 w - -", false, false},   // the other king is not bare
  };
  for (const Case& c : cases) {
    const Board b = board(c.fen);
    EXPECT_EQ(isKbnkEnding<WHITE_SIDE>(b), c.white) << c.fen;
    EXPECT_EQ(isKbnkEnding<BLACK_SIDE>(b), c.black) << c.fen;
  }
}

TEST_F(EvaluationTest, KingBishopKnightEndingScoresTheCorner) {
  for (const ScoreCase& c : KBNK_CASES) EXPECT_EQ(evaluator.evaluate(board(c.fen)), c.expected) << c.fen;
}

// Whole evaluations worked by hand.
const ScoreCase FULL_CASES[] = {
    // 100 material, pawn -10, passed 30 x 32/16, e2 pawn -40; kings fully on
    // their endgame tables (30 each); neither side castled.
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", 110},
    {"4k3/8/8/8/8/8/4P3/4K3 b - -", -110},
    // The white king off its home square counts as castled: only black pays.
    {"4k3/8/8/8/8/8/4P3/3K4 w - -", 130},
    // 1400 material; black shelter -90 x 14/16 = -79 (rounded down); kings
    // 30 against 10 x 30 >> 4 = 18; rook and queen -7; majors +120.
    {"4k3/8/8/8/8/8/8/R2QK3 b - -", -(1400 + 79 + 30 - 18 - 7 + 120)},
    // 15 queens: material index 135 would give scaling index 67; it reads
    // entry 63. Black shelter -75 at full weight, black king on its
    // middlegame table (-40), queen squares 18, tropism 7 x 4, majors +120.
    {"QQQQQQQQ/QQQQQQQ1/8/8/8/8/8/k6K b - -", -(13500 + 75 + 40 + 18 + 28 + 120)},
};

TEST_F(EvaluationTest, WholeEvaluationMatchesHandWorkedScores) {
  for (const ScoreCase& c : FULL_CASES) EXPECT_EQ(evaluator.evaluate(board(c.fen)), c.expected) << c.fen;
}

TEST(ScalingIndexTest, IsHalfTheMaterialIndexClampedToTheTables) {
  EXPECT_EQ(scalingIndex(39), 19);
  EXPECT_EQ(scalingIndex(1), 0);
  EXPECT_EQ(scalingIndex(127), 63);
  EXPECT_EQ(scalingIndex(135), 63);
  EXPECT_EQ(KING_SAFETY_SCALE[63], KING_SAFETY_SCALE[9]);
  EXPECT_EQ(PASSED_PAWN_SCALE[63], PASSED_PAWN_SCALE[9]);
  EXPECT_EQ(KING_ENDGAME_WEIGHT[63], KING_ENDGAME_WEIGHT[9]);
}

TEST(ScaleBy16Test, RoundsTowardsMinusInfinity) {
  EXPECT_EQ(scaleBy16(-450, 1), -29);
  EXPECT_EQ(scaleBy16(-75, 6), -29);
  EXPECT_EQ(scaleBy16(75, 6), 28);
  EXPECT_EQ(scaleBy16(-16, 1), -1);
  EXPECT_EQ(scaleBy16(-1, 1), -1);
}

struct PieceCase {
  const char* fen;
  int score;    // white's piece terms
  int tropism;  // white's closeness to the black king
};

const PieceCase PIECE_CASES[] = {
    {"4k3/8/8/8/8/8/8/RN2K3 w - -", -20, 0},   // a1 rook hemmed by its b1 knight
    {"4k3/8/8/8/8/8/8/R3K3 w - -", 0, 0},      // b1 empty
    {"4k3/8/8/8/8/8/8/Rn2K3 w - -", 0, 0},     // b1 holds a black man
    {"4k3/8/8/8/8/8/8/4K1NR w - -", -20, 0},   // h1 looks only at g1
    {"4k3/8/8/8/8/8/8/2NRK3 w - -", -20, 0},   // d1 between own men
    {"4k3/8/8/8/8/8/8/3RK3 w - -", 0, 0},      // d1 with c1 free
    {"4k3/8/8/8/8/8/8/2B1K3 w - -", 21, 0},    // lone bishop, 7 squares
    {"4k3/8/8/8/8/8/3P4/2B1K3 w - -", 2, 0},   // own pawn on its colour, blocking
    {"4k3/8/8/8/8/4p3/8/2B1K3 w - -", 12, 0},  // a black pawn counts as reached
    {"4k3/8/8/8/8/8/8/2B1KB2 w - -", 72, 0},   // the pair and 7 + 7 squares
    {"4k3/8/2N5/8/8/8/Q7/4K3 w - -", 0, 9 + 4},
};

TEST_F(EvaluationTest, PieceTermsOfOneSide) {
  for (const PieceCase& c : PIECE_CASES) {
    const Board b = board(c.fen);
    int tropism = 0;
    EXPECT_EQ(pieceTerms<WHITE_SIDE>(b, tropism), c.score) << c.fen;
    EXPECT_EQ(tropism, c.tropism) << c.fen;
  }
}

const ScoreCase IMBALANCE_CASES[] = {
    {"rr2k3/8/8/8/8/8/8/3QK3 w - -", 60},    // same units, only white has a queen
    {"4k3/8/8/8/8/8/8/R3K3 w - -", 120},     // an extra major unit
    {"4k3/8/8/8/8/8/8/1NB1K3 w - -", 120},   // extra minors
    {"1n2k3/8/8/8/8/8/8/1N2K3 w - -", 0},    // neither side has more than 3
    {"r3k3/8/8/8/8/8/8/1NB1K3 w - -", 120},  // two minors for the rook
    {"r3k3/8/8/8/8/8/8/1N2K3 w - -", -30},   // one minor for the rook
    {"1nb1k3/8/8/8/8/8/8/R3K3 w - -", -120}, {"1n2k3/8/8/8/8/8/8/R3K3 w - -", 30},
    {"1nbbk3/8/8/8/8/8/8/3QK3 w - -", -120},  // three minors for the queen
    {"1nb1k3/8/8/8/8/8/8/3QK3 w - -", 0},     // two minors for the queen
    {"1n2k3/8/8/8/8/8/8/R2QK3 w - -", 0},     // three units apart
};

TEST_F(EvaluationTest, MaterialImbalance) {
  for (const ScoreCase& c : IMBALANCE_CASES) EXPECT_EQ(materialImbalance(board(c.fen)), c.expected) << c.fen;
}

}  // namespace
}  // namespace kest
