// Perft against the published counts of the standard test positions.

#include "core/perft.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/legality.h"
#include "core/perft_legality.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

using testing::boardFromFen;

struct PerftCase {
  const char* fen;
  int depth;
  std::uint64_t nodes;
};

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";
constexpr const char* POSITION3 = "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1";
constexpr const char* POSITION4 = "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1";
constexpr const char* POSITION5 = "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8";
constexpr const char* POSITION6 = "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10";
// Position 4 with colours exchanged, and e.p./castling corner cases.
constexpr const char* POSITION4_MIRRORED = "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1";

constexpr PerftCase CASES[] = {
    {START, 1, 20},
    {START, 2, 400},
    {START, 3, 8902},
    {START, 4, 197281},
    {START, 5, 4865609},
    {START, 6, 119060324},
    {KIWIPETE, 1, 48},
    {KIWIPETE, 2, 2039},
    {KIWIPETE, 3, 97862},
    {KIWIPETE, 4, 4085603},
    {KIWIPETE, 5, 193690690},
    {POSITION3, 1, 14},
    {POSITION3, 2, 191},
    {POSITION3, 3, 2812},
    {POSITION3, 4, 43238},
    {POSITION3, 5, 674624},
    {POSITION3, 6, 11030083},
    {POSITION4, 1, 6},
    {POSITION4, 2, 264},
    {POSITION4, 3, 9467},
    {POSITION4, 4, 422333},
    {POSITION4, 5, 15833292},
    {POSITION5, 1, 44},
    {POSITION5, 2, 1486},
    {POSITION5, 3, 62379},
    {POSITION5, 4, 2103487},
    {POSITION5, 5, 89941194},
    {POSITION6, 1, 46},
    {POSITION6, 2, 2079},
    {POSITION6, 3, 89890},
    {POSITION6, 4, 3894594},
    {POSITION6, 5, 164075551},
    {POSITION4_MIRRORED, 4, 422333},
    // En passant only with the FEN's e.p. square; castling only with its rights.
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", 1, 9},
    {"8/8/8/2k5/3Pp3/8/8/4K3 b - - 0 1", 1, 8},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", 1, 24},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, 26},
    {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 3, 13744},
    // A pinned e.p. capture and a discovered check through it.
    {"8/8/8/K2pP2r/8/8/8/7k w - d6 0 1", 1, 6},
    {"3k4/3p4/8/K1P4r/8/8/8/8 b - - 0 1", 6, 1134888},
    {"8/8/4k3/8/2p5/8/B2P2K1/8 w - - 0 1", 6, 1015133},
    {"r3k2r/1b4bq/8/8/8/8/7B/R3K2R w KQkq - 0 1", 4, 1274206},
    {"2K2r2/4P3/8/8/8/8/8/3k4 w - - 0 1", 6, 3821001},
    {"8/P1k5/K7/8/8/8/8/8 w - - 0 1", 6, 92683},
};

// Under the consistency-checking debug build only the small trees run.
#ifdef KEST_CONSISTENCY_CHECKS
constexpr std::uint64_t NODE_LIMIT = 300000;
#else
constexpr std::uint64_t NODE_LIMIT = ~std::uint64_t{0};
#endif

TEST(Perft, StandardPositionsMatchPublishedCounts) {
  int checked = 0;
  for (const PerftCase& c : CASES) {
    if (c.nodes > NODE_LIMIT) continue;
    Board board = boardFromFen(c.fen);
    const Key signature = board.signature();
    Perft<Edition::Kestx> perft;
    EXPECT_EQ(perft.count(board, c.depth), c.nodes) << c.fen << " depth " << c.depth;
    EXPECT_EQ(board.signature(), signature);
    EXPECT_EQ(board.plyCount(), 0);
    ++checked;
  }
  if (NODE_LIMIT == ~std::uint64_t{0})
    EXPECT_EQ(checked, 44);
  else
    EXPECT_GE(checked, 25);
}

// The earlier edition generates in another order but the same moves.
TEST(Perft, EarlierEditionCountsTheSame) {
  int checked = 0;
  for (const PerftCase& c : CASES) {
    if (c.nodes > 5000000 || c.nodes > NODE_LIMIT) continue;
    Board board = boardFromFen<Edition::Kest>(c.fen);
    Perft<Edition::Kest> perft;
    EXPECT_EQ(perft.count(board, c.depth), c.nodes) << c.fen << " depth " << c.depth;
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// The lines counted in both ways: those up to a number of leaves, fewer
// with the slow consistency checks of the position switched on. The
// biggest trees are left to scripts/perft-check.py, which counts the whole
// table through the program.
#ifdef KEST_CONSISTENCY_CHECKS
constexpr std::uint64_t BOTH_WAYS_NODE_LIMIT = 100000;
#else
constexpr std::uint64_t BOTH_WAYS_NODE_LIMIT = 5000000;
#endif

TEST(Perft, TableInBothModesAndBothEditions) {
  int checked = 0;
  for (const PerftCase& c : CASES) {
    if (c.nodes > BOTH_WAYS_NODE_LIMIT) continue;
    for (PerftMode mode : {PerftMode::Fast, PerftMode::MakeEveryMove}) {
      const char* name = mode == PerftMode::Fast ? "fast" : "making every move";
      Board board = boardFromFen(c.fen);
      Perft<Edition::Kestx> perft(mode);
      EXPECT_EQ(perft.count(board, c.depth), c.nodes) << c.fen << " depth " << c.depth << ", " << name;
      Board earlier = boardFromFen<Edition::Kest>(c.fen);
      Perft<Edition::Kest> kestPerft(mode);
      EXPECT_EQ(kestPerft.count(earlier, c.depth), c.nodes)
          << c.fen << " depth " << c.depth << ", " << name << ", earlier edition";
    }
    ++checked;
  }
  EXPECT_GE(checked, 25);
}

// The test from checks and pins gives, move by move, the verdict of making
// the move and testing the king, in every position of the trees below the
// standard positions and the corner cases (both editions: their boards
// differ in the side switch of make).
template <Edition E>
void compareVerdictsBelow(Board& board, int depth, int& positions) {
  MoveList moves = makeMoveList();
  generateMoves<E>(board, board.sideToMove(), allTargets(board, board.sideToMove()), moves);
  MoveBuffer buffer;
  for (Move m : moves) buffer.push_back(m);
  const MoveLegality<E> legality(board);
  std::uint64_t legal = 0;
  for (Move m : moves) {
    const bool expected = keepsKingSafe<E>(board, m);
    ASSERT_EQ(legality.isLegal(board, m), expected) << "move " << m.from() << "-" << m.to() << " piece "
                                                    << m.piece() << " after " << board.plyCount() << " plies";
    legal += expected;
  }
  ASSERT_EQ(legality.countLegal(board, buffer), legal);
  ++positions;
  if (depth == 0) return;
  for (Move m : moves) {
    if (!keepsKingSafe<E>(board, m)) continue;
    playMove<E>(board, m);
    compareVerdictsBelow<E>(board, depth - 1, positions);
    takeBack<E>(board, m);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

TEST(Perft, LegalityFromChecksAndPinsAgreesWithMakingTheMove) {
  std::vector<std::string> fens;
  for (const PerftCase& c : CASES)
    if (fens.empty() || fens.back() != c.fen) fens.push_back(c.fen);
  // Checks of every kind: a double check, a pawn check the e.p. capture
  // answers, a slider the king must not step away from along its line.
  fens.push_back("4k3/8/8/8/8/5n2/1R4B1/r3K3 w - - 0 1");
  fens.push_back("8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1");
  fens.push_back("8/8/8/8/k2Pp2Q/8/8/4K3 b - d3 0 1");
  fens.push_back("4k3/8/8/8/8/8/4r3/4K3 w - - 0 1");
  fens.push_back("4k3/4r3/8/8/4B3/8/8/4K3 w - - 0 1");
  int positions = 0;
  for (const std::string& fen : fens) {
    Board board = boardFromFen(fen);
    compareVerdictsBelow<Edition::Kestx>(board, 2, positions);
    ASSERT_FALSE(HasFatalFailure()) << fen;
    Board earlier = boardFromFen<Edition::Kest>(fen);
    compareVerdictsBelow<Edition::Kest>(earlier, 1, positions);
    ASSERT_FALSE(HasFatalFailure()) << fen << " (earlier edition)";
  }
  EXPECT_GT(positions, 10000);
}

// A count stops when a line is waiting at its input, never because the
// input has ended.
TEST(Perft, StopsForWaitingInputOnly) {
  Board board = boardFromFen(START);
  StringInput waiting("game\n");
  Perft<Edition::Kestx> stoppable(waiting);
  EXPECT_LT(stoppable.count(board, 6), 119060324u);
  EXPECT_TRUE(stoppable.stopped());
  EXPECT_EQ(waiting.get(), 'g');  // the line is still there to be read

  StringInput ended("");
  ASSERT_TRUE(ended.ended());
  Perft<Edition::Kestx> uninterrupted(ended);
  EXPECT_EQ(uninterrupted.count(board, 5), 4865609u);
  EXPECT_FALSE(uninterrupted.stopped());
}

TEST(Perft, DivideListsLegalRootMovesInGenerationOrder) {
  Board board = boardFromFen(START);
  Perft<Edition::Kestx> perft;
  auto roots = perft.divide(board, 2);
  ASSERT_EQ(roots.size(), 20u);
  EXPECT_EQ(roots.front().move.from(), A2);
  EXPECT_EQ(roots.front().move.to(), A3);
  EXPECT_EQ(roots.back().move.from(), G1);
  EXPECT_EQ(roots.back().move.to(), H3);
  for (const auto& r : roots) EXPECT_EQ(r.nodes, 20u);
}

}  // namespace
}  // namespace kest
