// The random sequence behind the keys, and the signatures built from them.

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/libc_random.h"
#include "core/make_move.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

// Redraws the first hash keys by hand from the random sequence and compares them with the
// generated table, then uses that table to check board signatures. Signatures of positions that
// differ in one respect are XORed, so that everything in common cancels and just the differing key
// is left. The last tests compare the counters of a fresh set-up with fixed numbers.
TEST(LibcRandom, ReproducesTheCLibrarySequence) {
  LibcRandom ours;
  EXPECT_EQ(ours.next(), 1804289383);
  std::srand(1);  // the C library's never-seeded state
  LibcRandom fresh;
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(fresh.next(), std::rand()) << "draw " << i;
}

TEST(HashKeys, DrawnSideKeyFirstThenSquareMajor) {
  LibcRandom r;
  auto draw = [&] {
    Key k = 0;
    // Five draws go into a key, at shifts 0, 15, 30, 45 and 60. A draw is wider than 15 bits, so
    // neighbours overlap and are mixed by the XOR.
    for (int shift = 0; shift <= 60; shift += 15) k ^= static_cast<Key>(r.next()) << shift;
    return k;
  };
  // The order of these three lines matters, because each call takes the next five numbers from the
  // same generator.
  const Key side = draw();
  const Key a1Empty = draw();
  const Key a1Knight = draw();
  const HashKeys& keys = testing::generatedKeys();
  EXPECT_EQ(keys.KEY_BLACK_TO_MOVE, side);
  EXPECT_EQ(keys.KEY[0][0], a1Empty);
  EXPECT_EQ(keys.KEY[0][1], a1Knight);
}

TEST(Signatures, SideToMoveAndRights) {
  Board white = testing::boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Board black = testing::boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  Board noRights = testing::boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1");
  EXPECT_EQ(white.signature() ^ black.signature(), testing::generatedKeys().KEY_BLACK_TO_MOVE);
  EXPECT_EQ(white.psignature(), black.psignature());
  // Castling rights are not part of the signature, so code that must tell such positions apart has
  // to compare the rights separately.
  EXPECT_EQ(white.signature(), noRights.signature());
  // The earlier edition's pawn signature carries the side key too.
  Board blackK = testing::boardFromFen<Edition::Kest>("r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1");
  EXPECT_EQ(blackK.psignature() ^ white.psignature(), testing::generatedKeys().KEY_BLACK_TO_MOVE);
}

TEST(Signatures, StartPositionFromFenEqualsNewGame) {
  Board fen = testing::boardFromFen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  Board fresh = testing::startBoard();
  EXPECT_EQ(fen.signature(), fresh.signature());
  EXPECT_EQ(fen.psignature(), fresh.psignature());
}

TEST(SetUp, CountersOfTheInitialPosition) {
  Board b = testing::startBoard();
  EXPECT_EQ(b.valMat(0), 3900);
  EXPECT_EQ(b.valMat(1), 3900);
  EXPECT_EQ(b.minors(0), 4);
  // A queen counts twice among the majors: two rooks plus 2 give 4.
  EXPECT_EQ(b.majors(0), 4);
  EXPECT_EQ(b.totalPieces(0), 31);
  EXPECT_EQ(b.matIndex(0), 39);
  EXPECT_EQ(b.castled(0), 0);
  EXPECT_EQ(b.castled(1), 0);
  EXPECT_EQ(b.pieceCount(WHITE_PAWN), 8);
  EXPECT_EQ(b.kingLocation(WHITE_SIDE), E1);
  EXPECT_EQ(b.kingLocation(BLACK_SIDE), E8);
  EXPECT_EQ(b.valPos(0), b.valPos(1));
}

TEST(SetUp, BareKingsAndAKingOffHome) {
  const HashKeys& keys = testing::generatedKeys();
  Board b = testing::boardFromFen("8/8/8/3k4/8/8/8/6K1 w - - 0 1");
  EXPECT_EQ(b.psignature(), keys.KEY[G1][WHITE_KING] ^ keys.KEY[D5][BLACK_KING]);
  EXPECT_EQ(b.valMat(0) + b.valMat(1) + b.minors(0) + b.majors(1) + b.totalPieces(0), 0);
  EXPECT_EQ(b.pieceCount(WHITE_KING), 1);
  EXPECT_EQ(b.pieceCount(BLACK_KING), 1);
  EXPECT_EQ(b.castled(0), 1);
  EXPECT_EQ(b.castled(1), 1);
}

}  // namespace
}  // namespace kest
