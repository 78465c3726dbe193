// Generation order, target sets, and castling and en-passant rights.

#include "core/move_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/attack_test.h"
#include "core/make_move.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

using testing::boardFromFen;

// Turns generated moves into text and compares it whole, where the order counts, or searches it
// for one move, where just its presence does. Some tests take the rights from a FEN, others play
// moves first through findMove and play, to see which rights are left afterwards. The last two
// tests compare the growing list with the fixed-room buffer and query isAttacked directly.
std::string coords(const MoveList& list) {
  std::string s;
  for (Move m : list) {
    s += static_cast<char>('a' + (m.from() & 7));
    s += static_cast<char>('1' + (m.from() >> 3));
    s += static_cast<char>('a' + (m.to() & 7));
    s += static_cast<char>('1' + (m.to() >> 3));
    // The string is indexed by piece kind: 1 gives n, 5 gives b, 6 gives r and 7 gives q. The
    // blanks keep the letters in their places.
    if (m.isPromotion()) s += " n   brq"[kindOf(m.promote())];
    // The space follows the last move too, so the text of a single move ends in one.
    s += ' ';
  }
  return s;
}

template <Edition E = Edition::Kestx>
std::string generated(const Board& b, Bitboard target) {
  MoveList list;
  generateMoves<E>(b, b.sideToMove(), target, list);
  return coords(list);
}

TEST(MoveGenerator, InitialPositionOrderPerEdition) {
  Board b = testing::startBoard();
  // Kestx lists pawn moves before knight moves and Kest the other way round. Comparing the whole
  // string also catches a missing or an extra move.
  EXPECT_EQ(generated(b, allTargets(b, 0)),
            "a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 g2g3 g2g4 h2h3 h2h4 "
            "b1a3 b1c3 g1f3 g1h3 ");
  EXPECT_EQ(generated<Edition::Kest>(b, allTargets(b, 0)),
            "b1a3 b1c3 g1f3 g1h3 a2a3 a2a4 b2b3 b2b4 c2c3 c2c4 d2d3 d2d4 e2e3 e2e4 f2f3 f2f4 "
            "g2g3 g2g4 h2h3 h2h4 ");
}

TEST(MoveGenerator, PromotionsByDestinationThenPiece) {
  Board b = boardFromFen("r3k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  // Eight moves of five characters with seven spaces between them make 47, which cuts the text off
  // before the king's moves.
  EXPECT_EQ(generated(b, allTargets(b, 0)).substr(0, 47), "b7a8q b7a8r b7a8b b7a8n b7b8q b7b8r b7b8b b7b8n");
}

TEST(MoveGenerator, BlockedSingleStepSuppressesTheDoubleStep) {
  Board b = boardFromFen("4k3/8/8/8/8/4n3/4P3/4K3 w - - 0 1");
  // The square e4 is empty here, so a test of the destination alone would let the double step
  // through; e3 must be empty as well.
  EXPECT_EQ(generated(b, allTargets(b, 0)).find("e2e4"), std::string::npos);
}

TEST(MoveGenerator, TargetSetsSeparateCapturesAndQuietMoves) {
  Board b = boardFromFen("r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6 0 1");
  std::string captures = generated(b, captureTargets(b, 0));
  std::string quiet = generated(b, quietTargets(b));
  // The en passant capture lands on the empty square d6, yet it has to come with the captures and
  // stay out of the quiet moves. Otherwise it would be generated twice or not at all when the two
  // sets are used one after the other.
  EXPECT_NE(captures.find("e5d6"), std::string::npos);
  EXPECT_NE(captures.find("a1a8"), std::string::npos);
  EXPECT_EQ(captures.find("e1g1"), std::string::npos);
  EXPECT_NE(quiet.find("e1g1"), std::string::npos);
  EXPECT_EQ(quiet.find("e5d6"), std::string::npos);
  EXPECT_EQ(quiet.find("a1a8"), std::string::npos);
}

struct RightsCase {
  const char* fen;
  const char* move;
  bool generatedExpected;
};

// Castling and en passant follow the FEN's fields and the moves made since.
TEST(MoveGenerator, CastlingAndEnPassantRights) {
  // The last two rows show that a black pawn on d5 beside the white one is not enough: without d6
  // as the en passant square there is no capture.
  const RightsCase cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", "e1g1", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "e1g1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1", "e1c1", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R b Kq - 0 1", "e8g8", false},
      {"r3k2r/8/8/8/8/8/5r2/R3K2R w KQkq - 0 1", "e1g1", false},  // f1 attacked
      {"r3k2r/8/8/8/8/8/8/R3K1NR w KQkq - 0 1", "e1g1", false},   // g1 occupied
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", true},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", false},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - c6 0 1", "e5d6", false},
  };
  for (const RightsCase& c : cases) {
    Board b = boardFromFen(c.fen);
    EXPECT_EQ(generated(b, allTargets(b, b.sideToMove())).find(c.move) != std::string::npos,
              c.generatedExpected)
        << c.fen << " " << c.move;
  }
}

Move findMove(Board& b, const char* text) {
  MoveList list;
  generateMoves<Edition::Kestx>(b, b.sideToMove(), allTargets(b, b.sideToMove()), list);
  // A list of one move is written out and compared with its closing space, so a promotion must be
  // named with its letter, as in b7a8q.
  for (Move m : list)
    if (coords(MoveList{m}) == std::string(text) + " ") return m;
  ADD_FAILURE() << text << " not generated";
  return Move{};
}

void play(Board& b, std::initializer_list<const char*> moves) {
  // Each move is looked up in the position left by the one before. As makeMove passes the turn in
  // this edition, the texts must alternate between the sides.
  for (const char* m : moves) makeMove<Edition::Kestx>(b, findMove(b, m));
}

TEST(MoveGenerator, RightsLostByMovesFromOrToHomeSquares) {
  Board b = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  play(b, {"h1h2", "a8a7", "h2h1", "a7a8"});  // rooks back home
  std::string moves = generated(b, allTargets(b, 0));
  // The pieces stand as in the FEN again, but the h1 rook has moved, so the king-side right is
  // gone. The a1 rook and the king have not, so e1c1 remains.
  EXPECT_EQ(moves.find("e1g1"), std::string::npos);
  EXPECT_NE(moves.find("e1c1"), std::string::npos);
  Board k = boardFromFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1");
  play(k, {"e1f1", "e8f8", "f1e1", "f8e8"});  // kings back home
  EXPECT_EQ(generated(k, allTargets(k, 0)).find("e1g1"), std::string::npos);
  // A rook captured on its corner takes the right with it, even when
  // another rook arrives there later.
  Board c = boardFromFen("r3k2r/8/8/8/8/8/6b1/R3K1R1 b Qkq - 0 1");
  play(c, {"g2h1", "g1g2", "a8b8", "g2h2", "b8a8", "h2h1"});
  EXPECT_EQ(generated(c, allTargets(c, 0)).find("e1g1"), std::string::npos);
}

TEST(MoveGenerator, EnPassantOnlyRightAfterTheDoubleStep) {
  Board b = boardFromFen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  play(b, {"d7d5"});
  // The FEN named no en passant square, so this right comes from the double step just made.
  EXPECT_NE(generated(b, allTargets(b, 0)).find("e5d6"), std::string::npos);
  Board late = boardFromFen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  play(late, {"d7d5", "e1e2", "e8e7"});
  // The pawns stand as before and White is to move again, but the right lasted for the one reply
  // only.
  EXPECT_EQ(generated(late, allTargets(late, 0)).find("e5d6"), std::string::npos);
}

// The fixed-room buffer of the search gets the same moves in the same order
// as a growing list, in ordinary positions and in set-ups that no game
// reaches: a side with 63 men, queens all over the board.
TEST(MoveGenerator, FixedRoomHoldsTheMovesOfAnyPosition) {
  std::vector<Board> boards;
  for (const char* fen :
       {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
        "R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - -", "3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/3Q4/1Q4Q1/K6k b - -",
        "8/PPPPPPPP/K7/8/8/k7/pppppppp/8 w - -"})
    boards.push_back(boardFromFen(fen));
  // Every square but one holding a white queen, the black king on the last.
  Piece squares[64];
  // All 64 squares are filled first and h8 is then overwritten, which leaves 63 queens and no
  // white king. Generation must therefore not depend on finding a king.
  for (Piece& p : squares) p = WHITE_QUEEN;
  squares[H8] = BLACK_KING;
  Board crowded = testing::startBoard();
  setUpSquares<Edition::Kestx>(crowded, squares, WHITE_SIDE);
  boards.push_back(crowded);
  for (const Board& b : boards) {
    // Both sides are generated whoever is to move, since the side is an argument of its own and is
    // not read from the board.
    for (int side : {WHITE_SIDE, BLACK_SIDE}) {
      MoveList list;
      MoveBuffer buffer;
      generateMoves<Edition::Kestx>(b, side, allTargets(b, side), list);
      generateMoves<Edition::Kestx>(b, side, allTargets(b, side), buffer);
      ASSERT_LE(buffer.size(), MAX_GENERATED_MOVES);
      // Compares element by element, so the same moves in another order would fail.
      EXPECT_EQ(MoveList(buffer.begin(), buffer.end()), list);
    }
  }
}

TEST(AttackTest, ReverseLookups) {
  Board b = boardFromFen("4k3/8/8/8/4P2P/8/8/r3K3 w - - 0 1");
  // The side named is the attacker, and the answer is true if at least one square of the set is
  // attacked. An empty set therefore gives false.
  EXPECT_FALSE(isAttacked(b, BLACK_SIDE, 0));
  EXPECT_TRUE(isAttacked(b, BLACK_SIDE, bit(D1)));
  EXPECT_FALSE(isAttacked(b, BLACK_SIDE, bit(F1)));  // the king blocks the rank
  EXPECT_TRUE(isAttacked(b, WHITE_SIDE, bit(D5)));
  EXPECT_TRUE(isAttacked(b, WHITE_SIDE, bit(F5)));
  // A pawn attacks diagonally and not straight ahead: from e4 it covers d5 and f5, but not e5.
  EXPECT_FALSE(isAttacked(b, WHITE_SIDE, bit(E5)));
  EXPECT_FALSE(isAttacked(b, WHITE_SIDE, bit(A5)));  // no wrap from h4
  // One attacked square is enough: e5 is not attacked, but the king on e1 covers d1.
  EXPECT_TRUE(isAttacked(b, WHITE_SIDE, bit(D1) | bit(E5)));
  Board kings = boardFromFen("8/8/8/3k4/8/3K4/8/8 w - - 0 1");
  // Kings count as attackers too: d4 lies between them and is covered from both sides.
  EXPECT_TRUE(isAttacked(kings, BLACK_SIDE, bit(D4)));
  EXPECT_TRUE(isAttacked(kings, WHITE_SIDE, bit(D4)));
}

}  // namespace
}  // namespace kest
