// Making and taking back moves: every field restored, incremental values
// equal to a fresh set-up, and the history kept per ply.

#include "core/make_move.h"

#include <gtest/gtest.h>

#include "core/consistency.h"
#include "core/legality.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

using testing::boardFromFen;
using testing::expectSameBoard;

// Makes moves, takes them back and compares the board with a copy, with a fresh set-up or with
// fixed numbers. The templates run the same check for both editions over chosen positions or
// random games, while the single tests look at history records and counters. In the Kestx edition
// makeMove also passes the turn, in Kest it does not, so sequences of Kest moves go through
// playMove or call switchSide themselves. Moves are taken back last first, makeMove with
// unmakeMove and playMove with takeBack.
template <Edition E>
void makeUnmakeEveryMove(const char* fen) {
  Board board = boardFromFen<E>(fen);
  const Board before = board;
  MoveList list;
  // These moves are not yet filtered for legality, so making and taking back must also work for a
  // move that leaves the mover's own king attacked.
  generateMoves<E>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
  ASSERT_FALSE(list.empty());
  for (Move m : list) {
    makeMove<E>(board, m);
    EXPECT_EQ(consistencyProblems<E>(board), "") << fen;
    unmakeMove<E>(board, m);
    expectSameBoard(board, before);
  }
}

// Between them these give castling on both wings, an en passant capture on f6 and, in the last
// one, the promotion g2h1, which also takes the rook that White's castling right depends on.
constexpr const char* MIXED[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
    "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
    "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
    "4k3/1P6/8/8/8/8/6p1/4K2R b K - 0 1",
};

TEST(MakeUnmake, RestoresEveryFieldForEveryMove) {
  for (const char* fen : MIXED) {
    makeUnmakeEveryMove<Edition::Kestx>(fen);
    makeUnmakeEveryMove<Edition::Kest>(fen);
  }
}

// Long random games in both editions: after every move the incremental
// values equal a fresh set-up; taking every move back gives the start.
template <Edition E>
void randomGames() {
  // A fixed seed replays the same games on every run, so a reported game and ply can be found
  // again. It must not be zero, since the shifts and XORs below would then give zero for ever.
  std::uint64_t x = 88172645463325252ull;
  for (int game = 0; game < 40; ++game) {
    Board board = testing::startBoard<E>();
    const Board start = board;
    MoveList list;
    std::vector<Move> played;
    for (int ply = 0; ply < 400; ++ply) {
      generateLegalMoves<E>(board, list);
      // An empty list means mate or stalemate. Draws by repetition are not looked at, so a game
      // may run through all 400 plies and fill a long history.
      if (list.empty()) break;
      x ^= x << 13, x ^= x >> 7, x ^= x << 17;
      Move m = list[x % list.size()];
      playMove<E>(board, m);
      played.push_back(m);
      ASSERT_EQ(consistencyProblems<E>(board), "") << "game " << game << " ply " << ply;
    }
    EXPECT_EQ(board.plyCount(), static_cast<int>(played.size()));
    while (!played.empty()) {
      takeBack<E>(board, played.back());
      played.pop_back();
    }
    expectSameBoard(board, start);
  }
}

// The signature foretold for every kind of move is the one playing it gives.
template <Edition E>
void signaturesForetold(const char* fen) {
  Board board = boardFromFen<E>(fen);
  MoveList list;
  generateMoves<E>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
  for (Move m : list) {
    // This has to be asked before the move is played, as it works from the position in front of
    // the move. It takes no edition, yet must fit both, because playMove passes the turn in either
    // one.
    const Key foretold = signatureAfter(board, m);
    playMove<E>(board, m);
    EXPECT_EQ(foretold, board.signature()) << fen << " move " << m.uInt;
    takeBack<E>(board, m);
  }
}

TEST(MakeUnmake, SignatureAfterAMoveIsForetold) {
  for (const char* fen : MIXED) {
    signaturesForetold<Edition::Kestx>(fen);
    signaturesForetold<Edition::Kest>(fen);
  }
}

// A side switched while a move is made (the null move of the search, a
// side handed over at the console) stays switched when the move is taken
// back: the position before the move with the other side to move, its
// signatures included.
template <Edition E>
void sideSwitchedInBetween(const char* fen) {
  Board board = boardFromFen<E>(fen);
  // The expected board never sees a move: it is the starting position with just the side switched.
  Board expected = board;
  switchSide<E>(expected);
  MoveList list;
  generateMoves<E>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
  for (Move m : list) {
    // A fresh copy is needed for each move, because the switched side outlasts the unmake and the
    // next move in the list would then start with the wrong side to move.
    Board b = board;
    makeMove<E>(b, m);
    switchSide<E>(b);
    // With White to move, Kestx goes to Black on the make, back to White on the switch and to
    // Black on the unmake. Kest stays with White, goes to Black on the switch and stays there.
    // Both end with Black, so the unmake must turn the current side round or leave it alone, not
    // restore a saved one.
    unmakeMove<E>(b, m);
    EXPECT_EQ(consistencyProblems<E>(b), "") << fen;
    expectSameBoard(b, expected);
  }
}

TEST(MakeUnmake, SideSwitchedBetweenMakeAndUnmakeStaysSwitched) {
  for (const char* fen : MIXED) {
    sideSwitchedInBetween<Edition::Kestx>(fen);
    sideSwitchedInBetween<Edition::Kest>(fen);
  }
}

TEST(MakeUnmake, RandomGamesStayConsistent) {
  randomGames<Edition::Kestx>();
  randomGames<Edition::Kest>();
}

// Gives the first generated move between two squares; for a promotion that is the queen, which
// this edition lists first. A miss is reported with ADD_FAILURE because the fatal assertions need
// a function that returns void.
Move find(Board& b, Square from, Square to) {
  MoveList list;
  generateMoves<Edition::Kestx>(b, b.sideToMove(), allTargets(b, b.sideToMove()), list);
  for (Move m : list)
    if (m.from() == from && m.to() == to) return m;
  ADD_FAILURE() << "move not generated";
  return Move{};
}

TEST(MakeUnmake, HistoryOfAKnightShuffle) {
  Board b = testing::startBoard();
  const Key start = b.signature();
  for (auto [from, to] : {std::pair{G1, F3}, {G8, F6}, {F3, G1}, {F6, G8}})
    makeMove<Edition::Kestx>(b, find(b, from, to));
  EXPECT_EQ(b.signature(), start);
  EXPECT_EQ(b.sideToMove(), WHITE_SIDE);
  // Record 3 belongs to the fourth move and holds the signature after it, so it equals that of the
  // starting position.
  EXPECT_EQ(b.history()[3].signature, start);
  for (const PlyRecord& r : b.history()) EXPECT_EQ(r.reversible, 1);
}

TEST(MakeUnmake, PawnStepRecordsSignatureAfterTheMove) {
  const HashKeys& keys = testing::generatedKeys();
  Board b = testing::startBoard();
  const Key start = b.signature(), pstart = b.psignature();
  makeMove<Edition::Kestx>(b, find(b, E2, E4));
  EXPECT_EQ(b.history()[0].reversible, 0);
  // The pawn's key is taken out on e2 and put in on e4, and the side key is flipped. The double
  // step adds no key of its own for en passant.
  EXPECT_EQ(b.history()[0].signature,
            start ^ keys.KEY[E2][WHITE_PAWN] ^ keys.KEY[E4][WHITE_PAWN] ^ keys.KEY_BLACK_TO_MOVE);
  EXPECT_EQ(b.psignature(), pstart ^ keys.KEY[E2][WHITE_PAWN] ^ keys.KEY[E4][WHITE_PAWN]);
}

TEST(MakeUnmake, CastlingSetsAndClearsTheCastledFlag) {
  Board b = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  Move oo = find(b, E1, G1);
  EXPECT_EQ(oo, WHITE_OO_CASTL);
  makeMove<Edition::Kestx>(b, oo);
  EXPECT_EQ(b.castled(0), 1);
  EXPECT_EQ(b.square(F1), WHITE_ROOK);
  EXPECT_EQ(b.square(H1), EMPTY);
  // Castling is neither a pawn move nor a capture and is recorded as reversible, although it gives
  // up castling rights.
  EXPECT_EQ(b.history()[0].reversible, 1);
  unmakeMove<Edition::Kestx>(b, oo);
  EXPECT_EQ(b.castled(0), 0);
  EXPECT_EQ(b.square(H1), WHITE_ROOK);
}

TEST(MakeUnmake, CapturePromotionBookkeeping) {
  Board b = boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  const Board before = b;
  MoveList list;
  generateMoves<Edition::Kestx>(b, WHITE_SIDE, allTargets(b, WHITE_SIDE), list);
  Move promo;
  for (Move m : list)
    if (m.from() == B7 && m.to() == A8 && m.promote() == WHITE_QUEEN) promo = m;
  ASSERT_EQ(promo.capture(), BLACK_ROOK);
  makeMove<Edition::Kestx>(b, promo);
  EXPECT_EQ(b.pieceCount(WHITE_PAWN), before.pieceCount(WHITE_PAWN) - 1);
  EXPECT_EQ(b.pieceCount(WHITE_QUEEN), before.pieceCount(WHITE_QUEEN) + 1);
  // The new queen counts as two majors and the captured rook as one. In matIndex the queen brings
  // 9 and the lost pawn takes 1, hence 8 below, while totalPieces leaves pawns out and rises by
  // the full 9.
  EXPECT_EQ(b.majors(0), before.majors(0) + 2);
  EXPECT_EQ(b.majors(1), before.majors(1) - 1);
  EXPECT_EQ(b.totalPieces(0), before.totalPieces(0) + 9);
  EXPECT_EQ(b.matIndex(0), before.matIndex(0) + 8);
}

TEST(MakeUnmake, EnPassantRemovesThePawnBesideTheMover) {
  Board b = boardFromFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1");
  Move ep = find(b, E5, D6);
  EXPECT_EQ(ep.capture(), BLACK_PAWN);
  // A promote field holding the mover's own pawn marks en passant, so a filled field alone does
  // not mean a promotion.
  EXPECT_EQ(ep.promote(), WHITE_PAWN);
  const Bitboard occ = b.occupiedSquares000();
  makeMove<Edition::Kestx>(b, ep);
  EXPECT_EQ(b.square(D5), EMPTY);
  EXPECT_EQ(b.square(D6), WHITE_PAWN);
  // Three squares change where an ordinary capture changes one: e5 and d5 become empty and d6 is
  // filled.
  EXPECT_EQ(occ ^ b.occupiedSquares000(), bit(E5) | bit(D5) | bit(D6));
}

// The earlier edition leaves the side switch to its callers and keeps the
// signature before each move.
TEST(MakeUnmake, EarlierEditionLeavesTheSideToTheCaller) {
  Board b = testing::startBoard<Edition::Kest>();
  const Key start = b.signature();
  MoveList list;
  generateMoves<Edition::Kest>(b, WHITE_SIDE, allTargets(b, WHITE_SIDE), list);
  makeMove<Edition::Kest>(b, list[0]);
  EXPECT_EQ(b.sideToMove(), WHITE_SIDE);
  EXPECT_EQ(b.history()[0].signature, start);
  switchSide<Edition::Kest>(b);
  EXPECT_EQ(consistencyProblems<Edition::Kest>(b), "");
  // The second list: the index of the last pawn move or capture, copied
  // forward by the other moves.
  const char* moves[][2] = {{"e7", "e5"}, {"g1", "f3"}, {"b8", "c6"}, {"d2", "d4"}, {"e5", "d4"}};
  // Index 0 is the move made above, a knight move. Then e7e5 stands at 1 and the two knight moves
  // copy that 1, d2d4 stands at 4, and the capture e5d4 at 5.
  const int expected[] = {1, 1, 1, 4, 5};
  for (int i = 0; i < 5; ++i) {
    generateMoves<Edition::Kest>(b, b.sideToMove(), allTargets(b, b.sideToMove()), list);
    Square from = (moves[i][0][0] - 'a') + 8 * (moves[i][0][1] - '1');
    Square to = (moves[i][1][0] - 'a') + 8 * (moves[i][1][1] - '1');
    for (Move m : list)
      if (m.from() == from && m.to() == to) playMove<Edition::Kest>(b, m);
    // Also catches a move that was not found: one ply from before the loop plus i + 1 played in
    // it.
    ASSERT_EQ(b.plyCount(), i + 2);
    EXPECT_EQ(b.history().back().lastIrreversible, expected[i]) << moves[i][0] << moves[i][1];
  }
}

}  // namespace
}  // namespace kest
