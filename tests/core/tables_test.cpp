// The precomputed square, rotation, attack and mask tables.

#include <gtest/gtest.h>

#include "core/attacks.h"
#include "core/geometry.h"
#include "core/pawn_masks.h"

namespace kest {
namespace {

// Builds a bitboard from named squares; a square listed twice counts once.
Bitboard squares(std::initializer_list<Square> list) {
  Bitboard b = 0;
  for (Square s : list) b |= bit(s);
  return b;
}

// The 45-degree tables number the board diagonal by diagonal from one corner. The seven shorter
// diagonals before the longest hold 1 + 2 + ... + 7 = 28 squares, so the longest takes indices 28
// to 35: a8 to h1 in ROTATE_045, a1 to h8 in ROTATE_315.
TEST(Tables, RotatedIndicesOfCornerSquares) {
  EXPECT_EQ(ROTATE_045[H1], 35);
  EXPECT_EQ(ROTATE_045[A8], 28);
  EXPECT_EQ(ROTATE_045[A1], 0);
  EXPECT_EQ(ROTATE_045[A2], 1);
  EXPECT_EQ(ROTATE_045[B1], 2);
  EXPECT_EQ(ROTATE_045[H8], 63);
  EXPECT_EQ(ROTATE_315[A1], 28);
  EXPECT_EQ(ROTATE_315[H8], 35);
  EXPECT_EQ(ROTATE_315[H1], 0);
  EXPECT_EQ(ROTATE_315[G1], 1);
  EXPECT_EQ(ROTATE_315[H2], 2);
  EXPECT_EQ(ROTATE_315[A8], 63);
  EXPECT_EQ(ROTATE_090[A1], 7);
  EXPECT_EQ(ROTATE_090[H8], 56);
}

TEST(Tables, RotationsArePermutations) {
  for (const SquareTable* t : {&ROTATE_045, &ROTATE_090, &ROTATE_315}) {
    Bitboard seen = 0;
    for (int s = 0; s < 64; ++s) seen |= bit((*t)[s]);
    // 64 lookups can fill all 64 bits only if no index occurs twice.
    EXPECT_EQ(seen, ~Bitboard{0});
  }
}

TEST(Tables, ShortDiagonalsIgnoreTheirState) {
  // These diagonals have one or two squares, so nothing can stand between their ends. Their state
  // must not matter, whatever the lookup extracts.
  for (Square s : {B1, A2, A1, H8, G8, H7}) {
    EXPECT_EQ(DIAGA8H1_SHIFT[s], 0) << s;
    for (int state = 1; state < 64; ++state) EXPECT_EQ(DIAGA8H1_ATTACKS[s][state], DIAGA8H1_ATTACKS[s][0]);
  }
  EXPECT_EQ(DIAGA8H1_ATTACKS[B1][0], bit(A2));
  EXPECT_EQ(DIAGA8H1_ATTACKS[A1][0], 0u);
  EXPECT_EQ(DIAGA8H1_ATTACKS[H8][0], 0u);
}

TEST(Tables, LineAttacksStopAtTheFirstBlocker) {
  EXPECT_EQ(RANK_ATTACKS[D4][0], squares({A4, B4, C4, E4, F4, G4, H4}));
  // The state covers the six inner squares of a line, as a piece on the last square blocks nothing
  // further. With all six occupied (63), d4 reaches just its two neighbours.
  EXPECT_EQ(RANK_ATTACKS[D4][63], squares({C4, E4}));
  // File states count downwards from d7, so bit 1 is d6; on the diagonal bit 0 is b2 and bit 4 is
  // f6. The blocker itself is still attacked.
  EXPECT_EQ(FILE_ATTACKS[D4][1 << 1], squares({D1, D2, D3, D5, D6}));
  EXPECT_EQ(DIAGA1H8_ATTACKS[D4][1 << 4], squares({A1, B2, C3, E5, F6}));
}

// Every lookup through the rotated occupancy equals a plain ray walk.
TEST(Tables, LookupsAgreeWithRayWalksOnRandomOccupancies) {
  // Walks from the square next to s to the edge or the first occupied square, which is included. s
  // itself never is.
  auto walk = [](Square s, Bitboard occ, int df, int dr) {
    Bitboard b = 0;
    for (int f = (s & 7) + df, r = (s >> 3) + dr; f >= 0 && f < 8 && r >= 0 && r < 8; f += df, r += dr) {
      b |= bit(8 * r + f);
      if (occ & bit(8 * r + f)) break;
    }
    return b;
  };
  // A fixed, nonzero seed repeats the same boards on every run; this shift-and-xor generator would
  // stay at zero forever if started there.
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (int trial = 0; trial < 2000; ++trial) {
    x ^= x << 13, x ^= x >> 7, x ^= x << 17;
    // Combining two shifted copies leaves about a quarter of the squares occupied, so that rays of
    // varied length occur.
    const Bitboard occ = x & (x >> 3);
    // The same men entered under three other numberings. Ranks need none, because their squares
    // are already adjacent bits in occ.
    Bitboard o045 = 0, o090 = 0, o315 = 0;
    for (int s = 0; s < 64; ++s)
      if (occ & bit(s)) o045 |= SQUARE_BIT_045[s], o090 |= SQUARE_BIT_090[s], o315 |= SQUARE_BIT_315[s];
    for (Square s = 0; s < 64; ++s) {
      ASSERT_EQ(rankAttacks(occ, s), walk(s, occ, 1, 0) | walk(s, occ, -1, 0));
      ASSERT_EQ(fileAttacks(o090, s), walk(s, occ, 0, 1) | walk(s, occ, 0, -1));
      ASSERT_EQ(diagA8H1Attacks(o045, s), walk(s, occ, 1, -1) | walk(s, occ, -1, 1));
      ASSERT_EQ(diagA1H8Attacks(o315, s), walk(s, occ, 1, 1) | walk(s, occ, -1, -1));
    }
  }
}

TEST(Tables, PawnTablesCoverTheEdgeRanks) {
  // Entries exist even where no such pawn can stand, such as a1. At the board's edge they must not
  // wrap: h4 attacks g5 and nothing on the a-file.
  EXPECT_EQ(WHITE_PAWN_MOVES[A1], bit(A2));
  EXPECT_EQ(WHITE_PAWN_ATTACKS[A1], bit(B2));
  EXPECT_EQ(WHITE_PAWN_ATTACKS[H4], bit(G5));
  EXPECT_EQ(WHITE_PAWN_MOVES[E8], 0u);
  EXPECT_EQ(BLACK_PAWN_MOVES[E1], 0u);
  for (Square s = 0; s < 64; ++s) {
    EXPECT_EQ(WHITE_PAWN_DOUBLE_MOVES[s] != 0, rankOf(s) == 2);
    EXPECT_EQ(BLACK_PAWN_DOUBLE_MOVES[s] != 0, rankOf(s) == 7);
  }
}

TEST(Tables, PawnMasksAndDistances) {
  EXPECT_EQ(PMASK_PASSED_WHITE[D4], squares({C5, C6, C7, C8, D5, D6, D7, D8, E5, E6, E7, E8}));
  EXPECT_EQ(PMASK_NEIGHBOURS[D4], squares({C3, C4, C5, E3, E4, E5}));
  EXPECT_EQ(PMASK_SW[A1], 0u);
  EXPECT_EQ(PMASK_ADJACENT_FILES[A5], FILE_MASK[2]);
  // Distance is the larger of the file and rank differences: d4 to e6 is 1 and 2, hence 2.
  EXPECT_EQ(DISTANCE[A1][H8], 7);
  EXPECT_EQ(DISTANCE[D4][E6], 2);
  EXPECT_TRUE(LIGHT_SQUARES & bit(A8));
  EXPECT_TRUE(LIGHT_SQUARES & bit(H1));
  EXPECT_TRUE(DARK_SQUARES & bit(A1));
  // Files count from 1, and the empty entries 0 and 9 let code ask for the neighbour beyond the a-
  // or h-file without a range check.
  EXPECT_EQ(FILE_MASK[0], 0u);
  EXPECT_EQ(FILE_MASK[9], 0u);
}

}  // namespace
}  // namespace kest
