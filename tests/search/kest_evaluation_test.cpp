#include "search/kest_evaluation.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "search/kest_evaluation_terms.h"
#include "search/pawn_structure.h"
#include "tests/core/board_fixture.h"

namespace kest {

void PrintTo(const KestPawnBlock& p, std::ostream* out) {
  *out << "{shelter " << p.whiteKingShelter << ", " << p.blackKingShelter << "; pawns " << p.whitePawnScore
       << ", " << p.blackPawnScore << "}";
}

namespace {

constexpr Edition K = Edition::Kest;

Board kestBoard(const std::string& fen) { return testing::boardFromFen<K>(fen); }

class KestEvaluationTest : public ::testing::Test {
 protected:
  KestEvaluationTest() { EXPECT_TRUE(table.allocate()); }

  KestPawnTable table;
  KestEvaluator evaluator{table};
};

// The pawn signature carries the side to move: the same pawns with the
// other side to move are another record.
TEST_F(KestEvaluationTest, PawnRecordsDependOnTheSideToMove) {
  evaluator.evaluate(kestBoard("4k3/8/8/8/8/8/4P3/4K3 w - -"));
  evaluator.evaluate(kestBoard("4k3/8/8/8/8/8/4P3/4K3 b - -"));
  evaluator.evaluate(kestBoard("4k3/8/8/8/8/8/4P3/4K3 w - -"));
  EXPECT_EQ(table.counts().misses, 2u);
  EXPECT_EQ(table.counts().hits, 1u);
}

struct BlockCase {
  const char* fen;
  KestPawnBlock expected;  // {white shelter, black shelter, white pawns, black pawns}
};

const BlockCase BLOCK_CASES[] = {
    // e2 and e3: the rear pawn alone is doubled (20), both isolated (30),
    // e3 backward (12), both passed (a flat 30), neither alone on its file.
    // Kings on h1 and a8 have no shelter pawns: -24 - 24 - 24 / 2, and a
    // pawnless edge file costs nothing extra.
    {"k7/8/8/8/8/4P3/4P3/7K w - -", {-60, -60, -32, 0}},
    // Shelter by the nearest own pawn (h3 -10, g2 0, f4 -20) and storm by
    // the nearest enemy pawn (h4 -8, f3 -10); the inner f file counts half:
    // -18 + 0 + -30 / 2. f4 is passed; g2 is alone on its file; h3 is
    // neither isolated nor backward. Black: f3 isolated and backward, h4
    // isolated and blocked.
    {"k7/8/8/8/5P1p/5p1P/6P1/6K1 w - -", {-33, -60, 45, -72}},
    // Kings on the d file: 10 per pawnless file among c, d and e. d2 is
    // passed, isolated and alone on its file.
    {"3k4/8/8/8/8/8/3P4/3K4 w - -", {-20, -20, 15, 0}},
    // A black pawn on white's second rank storms the g file with -12, where
    // white has no pawn (-24); h3 shelters with -10, f2 with 0. f2 and h3
    // are passed, isolated and alone on their files, h3 also backward; so
    // is black's g2.
    {"k7/8/8/8/8/7P/5Pp1/6K1 w - -", {-10 - 36 + 0, -60, 15 + 3, 3}},
};

TEST_F(KestEvaluationTest, PawnBlockMatchesHandWorkedValues) {
  for (const BlockCase& c : BLOCK_CASES) {
    const Board b = kestBoard(c.fen);
    EXPECT_EQ(computePawnBlock<K>(b), c.expected) << c.fen;
    evaluator.evaluate(b);
    EXPECT_EQ(evaluator.lastPawnBlock(), c.expected) << c.fen;
  }
}

TEST(KestEvaluationTerms, TropismOfPawnsAndPieces) {
  // Distances to the black king on e8: pawn d6 2 (10), knight c6 2 (9),
  // bishop f6 2 (7), queen a4 4 (2), rook h4 4 (2).
  EXPECT_EQ(kestTropism<WHITE_SIDE>(kestBoard("4k3/8/2NP1B2/8/Q6R/8/8/4K3 w - -")), 30);
  // Adjacent rook, pawn and queen: 10, 15 and 16.
  EXPECT_EQ(kestTropism<BLACK_SIDE>(kestBoard("7k/8/8/8/8/8/2rpq3/3K4 w - -")), 10 + 15 + 16);
  EXPECT_EQ(kestTropism<WHITE_SIDE>(kestBoard("7k/8/8/8/8/8/2rpq3/3K4 w - -")), 0);
}

TEST(KestEvaluationTerms, KingPlacementByTheOpponentsMaterial) {
  struct Case {
    const char* fen;
    int white, black;
  };
  const Case cases[] = {
      // Black has 1200 (queen and knight): white's king on g1 reads the
      // endgame table (10); white has 0, black's king on the endgame table.
      {"n3k3/8/8/8/8/8/8/q5K1 w - -", 10, 30},
      // 1300 with a pawn: the middlegame table (40 on g1).
      {"n3k3/p7/8/8/8/8/8/q5K1 w - -", 40, 30},
      // Its own middlegame table: -60 on b8, -50 on d7, -30 on a3, and for
      // black the mirrored squares (b1 for -60); a king facing no material
      // reads its endgame table (10 on g1 and g8).
      {"4k3/8/8/8/8/8/8/qnr1r1K1 w - -", 40, 30},
      {"1K6/8/8/8/8/8/8/qnr1r1k1 w - -", -60, 10},
      {"8/3K4/8/8/8/8/8/qnr1r1k1 w - -", -50, 10},
      {"8/8/8/8/8/K7/8/qnr1r1k1 w - -", -30, 10},
      {"QNR1R3/8/8/8/8/8/8/1k4K1 b - -", 10, -60},
  };
  for (const Case& c : cases) {
    const Board b = kestBoard(c.fen);
    EXPECT_EQ(kestKingPlacement<WHITE_SIDE>(b), c.white) << c.fen;
    EXPECT_EQ(kestKingPlacement<BLACK_SIDE>(b), c.black) << c.fen;
  }
}

TEST(KestEvaluationTerms, MaterialImbalance) {
  struct Case {
    const char* fen;
    int expected;
  };
  const Case cases[] = {
      {"r3k3/8/8/8/8/8/8/3QK3 w - -", 120},      // same counts, only white has a queen
      {"rr2k3/8/8/8/8/8/8/3QK3 w - -", 0},       // a queen counts one major: equal minors, other majors
      {"4k3/8/8/8/8/8/8/R3K3 w - -", 0},         // an extra major alone counts nothing
      {"4k3/8/8/8/8/8/8/1NB1K3 w - -", 120},     // extra minors, equal majors
      {"4k3/8/8/8/8/8/8/1N2K3 w - -", 120},      // applied however little material is left
      {"1n2k3/8/8/8/8/8/8/1N2K3 w - -", 0},      // equal minors and majors, no queen
      {"r3k3/8/8/8/8/8/8/1NB1K3 w - -", 120},    // two minors for the rook
      {"r3k3/8/8/8/8/8/8/1N2K3 w - -", 0},       // one minor for the rook
      {"1nb1k3/8/8/8/8/8/8/R3K3 w - -", -120},   // black's two minors for the rook
      {"1nbbk3/8/8/8/8/8/8/R2QK3 w - -", -120},  // three minors for two majors
      {"1nb1k3/8/8/8/8/8/8/R2QK3 w - -", 0},     // two minors for two majors
      {"1nbbk3/8/8/8/8/8/8/RR1QK3 w - -", 0},    // three majors apart
      {"3qk3/8/8/8/8/8/8/1NB1K3 w - -", 120},    // white has two minors more against a major
  };
  for (const Case& c : cases) EXPECT_EQ(kestMaterialImbalance(kestBoard(c.fen)), c.expected) << c.fen;
}

struct ScoreCase {
  const char* fen;
  Score expected;
};

// Whole evaluations worked by hand.
const ScoreCase FULL_CASES[] = {
    // 100 material; e2 pawn -40 on the square table, +15 structure (passed
    // 30, isolated -30, alone 15); both kings -20 shelter; kings on their
    // endgame tables; no pawn tropism at distance 6.
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", 75},
    {"4k3/8/8/8/8/8/4P3/4K3 b - -", -75},
    // Three passed pawns alone on their files (45 each); black's a8 king
    // shelter -60 counts unscaled; the g1 king on its endgame table (10).
    {"k7/8/8/8/8/8/5PPP/6K1 w - -", 300 + 135 + 60 + 10},
    // Two bishops: no pair bonus and no mobility; -2 each on the queen
    // table; the extra minors count 120.
    {"4k3/8/8/8/8/8/8/2B1KB2 w - -", 600 - 4 + 120},
    // An a1 rook next to its knight is not hemmed in; the uncastled kings
    // pay nothing. Knight b1 -10; one minor for a rook is no imbalance.
    {"4k3/8/8/8/8/8/8/RN2K3 w - -", 800 - 10},
    // White's 1400 puts the black king on its middlegame table (0 on e8),
    // black's 500 the white king on the endgame table (30); queen d1 -2;
    // rook and queen against rook: equal minors, no imbalance.
    {"r3k3/8/8/8/8/8/8/R2QK3 w - -", 900 - 2 + 30},
    // King, bishop and knight against king: no corner rule. Bishop f1 -2,
    // knight g1 -10; shelter -30 against -60; the white king on the
    // endgame table (30), the black one on a8 (0); two minors more 120.
    {"k7/8/8/8/8/8/8/4KBN1 w - -", 600 - 12 + 30 + 30 + 120},
};

TEST_F(KestEvaluationTest, WholeEvaluationMatchesHandWorkedScores) {
  for (const ScoreCase& c : FULL_CASES) EXPECT_EQ(evaluator.evaluate(kestBoard(c.fen)), c.expected) << c.fen;
}

TEST_F(KestEvaluationTest, EvaluationTermsDisplay) {
  std::ostringstream out;
  printEvaluationTerms(out, kestBoard("4k3/8/8/8/8/8/4P3/4K3 w - -"), evaluator);
  EXPECT_EQ(out.str(),
            "\n"
            "Evaluation terms:\n"
            "=================\n"
            "White material            =  +1.00     Black material            =  +0.00\n"
            "White position            =  -0.40     Black position            =  +0.00\n"
            "White pawn structure      =  +0.15     Black pawn structure      =  +0.00\n"
            "Unsc White king safety    =  -0.20     Unsc Black king safety    =  -0.20\n"
            "                            ------                                 ------\n"
            "White total               =  +0.55     Black total               =  -0.20\n"
            "\n"
            "Total score =  +0.75\n"
            "\n");

  // Black to move: every term as before, the total for black.
  out.str("");
  printEvaluationTerms(out, kestBoard("r3k3/8/8/8/8/8/4P3/R2QK3 b - -"), evaluator);
  EXPECT_EQ(out.str(),
            "\n"
            "Evaluation terms:\n"
            "=================\n"
            "White material            = +15.00     Black material            =  +5.00\n"
            "White position            =  -0.42     Black position            =  +0.00\n"
            "White pawn structure      =  +0.15     Black pawn structure      =  +0.00\n"
            "Unsc White king safety    =  -0.20     Unsc Black king safety    =  -0.20\n"
            "                            ------                                 ------\n"
            "White total               = +14.53     Black total               =  +4.80\n"
            "\n"
            "Total score = -10.03\n"
            "\n");
}

}  // namespace
}  // namespace kest
