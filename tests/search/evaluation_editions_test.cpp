// What the evaluations of both editions share: the start position is
// even, a position and its colour-mirrored twin score the same, and the
// pawn table never changes a score.

#include <gtest/gtest.h>

#include <string>

#include "search/evaluation.h"
#include "tests/core/board_fixture.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

using edition_tests::mirrored;
using edition_tests::mirroredMove;
using edition_tests::VARIED_POSITIONS;

template <class Tag>
class EvaluationEditionsTest : public ::testing::Test {
 protected:
  static constexpr Edition E = Tag::value;

  EvaluationEditionsTest() { EXPECT_TRUE(table.allocate()); }

  static Board board(const std::string& fen) { return testing::boardFromFen<E>(fen); }

  BasicPawnTable<E> table;
  BasicEvaluator<E> evaluator{table};
  BasicPawnTable<E> noRecords;  // caches nothing: every evaluation computes the pawn block
  BasicEvaluator<E> uncached{noRecords};
  // Counts bits without the processor's instruction even where it has one.
  BasicPawnTable<E> portableRecords;
  BasicEvaluator<E> portable{portableRecords, false};
};
TYPED_TEST_SUITE(EvaluationEditionsTest, edition_tests::BothEditions, edition_tests::EditionName);

TYPED_TEST(EvaluationEditionsTest, StartPositionIsZeroForEitherSide) {
  EXPECT_EQ(this->evaluator.evaluate(this->board("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -")), 0);
  EXPECT_EQ(this->evaluator.evaluate(this->board("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq -")), 0);
}

TYPED_TEST(EvaluationEditionsTest, ColourMirroredTwinScoresTheSame) {
  for (const std::string& fen : VARIED_POSITIONS) {
    const Board b = this->board(fen);
    EXPECT_EQ(this->evaluator.evaluate(b), this->evaluator.evaluate(mirrored<TestFixture::E>(b))) << fen;
  }
}

TYPED_TEST(EvaluationEditionsTest, PawnTableHitGivesTheSameResultAsAMiss) {
  for (const std::string& fen : VARIED_POSITIONS) {
    const Board b = this->board(fen);
    BasicPawnTable<TestFixture::E> fresh;
    ASSERT_TRUE(fresh.allocate(1000));
    BasicEvaluator<TestFixture::E> e(fresh);
    const Score missed = e.evaluate(b);
    const auto computed = e.lastPawnBlock();
    EXPECT_EQ(fresh.counts().misses, 1u);
    const Score hit = e.evaluate(b);
    EXPECT_EQ(fresh.counts().hits, 1u);
    EXPECT_EQ(hit, missed) << fen;
    EXPECT_TRUE(e.lastPawnBlock() == computed) << fen;
    EXPECT_EQ(this->uncached.evaluate(b), missed) << fen;
  }
}

// Along every line of two plies from a few positions the incrementally kept
// board scores the same with and without the pawn table (one record shared
// by every position included), with and without the population-count
// instruction, and the same as its mirrored twin rebuilt from scratch.
TYPED_TEST(EvaluationEditionsTest, PositionsReachedByMovesStaySymmetricAndCacheTransparent) {
  BasicPawnTable<TestFixture::E> tiny;
  ASSERT_TRUE(tiny.allocate(1));
  BasicEvaluator<TestFixture::E> single(tiny);
  for (const char* fen : {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
                          "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"}) {
    Board b = this->board(fen);
    Board twin = mirrored<TestFixture::E>(b);
    MoveList first, second;
    generateLegalMoves<TestFixture::E>(b, first);
    for (Move m1 : first) {
      playMove<TestFixture::E>(b, m1);
      playMove<TestFixture::E>(twin, mirroredMove(m1));
      generateLegalMoves<TestFixture::E>(b, second);
      for (Move m2 : second) {
        playMove<TestFixture::E>(b, m2);
        playMove<TestFixture::E>(twin, mirroredMove(m2));
        const Score s = this->evaluator.evaluate(b);
        ASSERT_EQ(s, this->uncached.evaluate(b)) << fen;
        ASSERT_EQ(s, single.evaluate(b)) << fen;
        ASSERT_EQ(s, this->portable.evaluate(b)) << fen;
        ASSERT_EQ(s, this->uncached.evaluate(twin)) << fen;
        takeBack<TestFixture::E>(twin, mirroredMove(m2));
        takeBack<TestFixture::E>(b, m2);
      }
      takeBack<TestFixture::E>(twin, mirroredMove(m1));
      takeBack<TestFixture::E>(b, m1);
    }
  }
  EXPECT_GT(tiny.counts().collisions, 0u);
}

}  // namespace
}  // namespace kest
