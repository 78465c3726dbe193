// The polyglot key of a position and the polyglot form of a move, against
// the test keys the format's description publishes and hand-worked move
// words.

#include "book/polyglot_key.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "book/polyglot_random.h"
#include "core/fen.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
using testing::generatedKeys;
using testing::legalMoveOf;

std::vector<std::string> wordsOf(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

struct PublishedKey {
  const char* moves;  // played from the initial position
  const char* fen;    // the same position
  Key key;
};

// The format's test positions: the initial position; after 1.e4 and 1...d5
// no en-passant key, as no pawn can take; after 3...f5 beside the pawn on e5
// and after 5.c4 beside the pawn on b4 it is there; the white rights go
// with the king's move e1e2, the black ones with e8f7, and the queen-side
// rook's move a1a3 takes white's long castling.
const PublishedKey PUBLISHED[] = {
    {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0x463b96181691fc9cull},
    {"e2e4", "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0x823c9b50fd114196ull},
    {"e2e4 d7d5", "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6", 0x0756b94461c50fb0ull},
    {"e2e4 d7d5 e4e5", "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq -", 0x662fafb965db29d4ull},
    {"e2e4 d7d5 e4e5 f7f5", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
     0x22a48b5a8e47ff78ull},
    {"e2e4 d7d5 e4e5 f7f5 e1e2", "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq -",
     0x652a607ca3f242c1ull},
    {"e2e4 d7d5 e4e5 f7f5 e1e2 e8f7", "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - -",
     0x00fdd303c946bdd9ull},
    {"a2a4 b7b5 h2h4 b5b4 c2c4", "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3",
     0x3c8123ea7b067637ull},
    {"a2a4 b7b5 h2h4 b5b4 c2c4 b4c3 a1a3", "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq -",
     0x5c3f9b829b279560ull},
};

TEST(PolyglotKeyTest, PublishedTestKeysAfterMovesAndFromFen) {
  const HashKeys keys = generatedKeys();
  for (const PublishedKey& p : PUBLISHED) {
    SCOPED_TRACE(p.fen);
    Board played(keys);
    startFromInitialPosition(played);
    for (const std::string& m : wordsOf(p.moves)) makeMove<KX>(played, legalMoveOf(played, m));
    EXPECT_EQ(polyglotKey(played), p.key);

    const std::vector<std::string> f = wordsOf(p.fen);
    Board set(keys);
    ASSERT_TRUE(setupFEN<KX>(set, f[0], f[1], f[2], f[3]));
    EXPECT_EQ(polyglotKey(set), p.key);
  }
}

// Each castling right has its own number: the initial position without
// one of them differs from the initial position's key by that number alone.
TEST(PolyglotKeyTest, CastlingRightsGoOneByOne) {
  const HashKeys keys = generatedKeys();
  const std::pair<const char*, std::size_t> rights[] = {
      {"Qkq", 768}, {"Kkq", 769}, {"KQq", 770}, {"KQk", 771}};
  for (const auto& [castling, number] : rights) {
    Board b(keys);
    ASSERT_TRUE(setupFEN<KX>(b, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", "w", castling, "-"));
    EXPECT_EQ(polyglotKey(b), 0x463b96181691fc9cull ^ POLYGLOT_RANDOM[number]) << castling;
  }
}

// The en-passant number is that of the file of the pawn that made the
// double step, and only when a pawn of the side to move stands beside it
// on the same rank: not one across the edge of the board (h4 and a5 are
// neighbouring squares but not neighbours), and not the mover's own. The
// key is compared with that of the same men and rights without a double
// step just made.
TEST(PolyglotKeyTest, EnPassantFileOnlyWhenAPawnCanTake) {
  const HashKeys keys = generatedKeys();
  struct Case {
    const char* moves;
    int file;  // -1: no en-passant number
  };
  const Case cases[] = {
      {"a2a4 h7h6 a4a5 b7b5", 1},       // the white pawn on a5 beside b5
      {"h2h4 a7a6 h4h5 g7g5", 6},       // h5 beside g5
      {"a2a4 h7h5 a4a5 h5h4 g2g4", 6},  // the black pawn on h4 beside g4
      {"h2h4 a7a5", -1},                // a white pawn on h4, the square before a5
      {"g2g3 a7a5 h2h4", -1},           // a black pawn on a5, the square after h4
      {"d2d4 h7h6 c2c4", -1},           // beside c4 only white's own pawn on d4
      {"e2e4 g8f6 e4e5 d7d5", 3},       // e5 beside d5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moves);
    Board played(keys);
    startFromInitialPosition(played);
    for (const std::string& m : wordsOf(c.moves)) makeMove<KX>(played, legalMoveOf(played, m));
    Piece squares[64];
    for (Square s = 0; s < 64; ++s) squares[s] = played.square(s);
    Board still(keys);
    setUpSquares<KX>(still, squares, played.sideToMove());
    resetGameLine(still, StartRights{played.castlingRights(), NO_SQUARE});
    const Key expected = c.file < 0 ? 0 : POLYGLOT_RANDOM[772 + static_cast<std::size_t>(c.file)];
    EXPECT_EQ(polyglotKey(played) ^ polyglotKey(still), expected);
  }
}

// Moves in the format's 16 bits: to square, from square shifted by 6, the
// promotion by 12; castling onto the rook.
TEST(PolyglotKeyTest, MovesAreWrittenAsTheFormatSays) {
  const HashKeys keys = generatedKeys();
  struct Case {
    const char* fen;
    const char* move;
    std::uint16_t word;
  };
  const Case cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "e2e4", 28 | 12 << 6},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "g1f3", 21 | 6 << 6},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1g1", 7 | 4 << 6},    // e1h1
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "e1c1", 0 | 4 << 6},    // e1a1
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8g8", 63 | 60 << 6},  // e8h8
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "e8c8", 56 | 60 << 6},  // e8a8
      {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8n", 60 | 52 << 6 | 1 << 12},
      {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8b", 60 | 52 << 6 | 2 << 12},
      {"8/4P3/8/8/8/8/k7/4K3 w - -", "e7e8r", 60 | 52 << 6 | 3 << 12},
      {"3r4/4P3/8/8/8/8/k7/4K3 w - -", "e7d8q", 59 | 52 << 6 | 4 << 12},
      {"8/8/8/8/1p6/8/k1P5/4K3 w - -", "c2c4", 26 | 10 << 6},
      {"8/8/8/8/1pP5/8/k7/4K3 b - c3", "b4c3", 18 | 25 << 6},  // en passant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    const std::vector<std::string> f = wordsOf(c.fen);
    Board b(keys);
    ASSERT_TRUE(setupFEN<KX>(b, f[0], f[1], f[2], f[3]));
    const Move m = legalMoveOf(b, c.move);
    EXPECT_EQ(polyglotMove(m), c.word);
    EXPECT_EQ(legalMoveOfPolyglot(b, c.word), m);
  }
}

// A word that names no legal move of the position gives none: the move 0,
// a move of the side not to move, onto an own man, castling through check
// or without the right, a promotion to a king's code.
TEST(PolyglotKeyTest, WordsOfNoLegalMoveGiveNone) {
  const HashKeys keys = generatedKeys();
  Board b(keys);
  ASSERT_TRUE(setupFEN<KX>(b, "r3k2r/8/8/8/8/5b2/8/R3K2R", "w", "Qkq", "-"));
  const std::uint16_t words[] = {
      0,                    // a1a1
      52 | 60 << 6,         // e8e7: black's king
      4 | 0 << 6,           // a1e1: onto the own king
      7 | 4 << 6,           // e1h1 without the right
      0 | 4 << 6,           // e1a1 through d1, which the bishop on f3 attacks
      8 | 0 << 6 | 5 << 12  // a1a2 with promotion code 5
  };
  for (std::uint16_t w : words) EXPECT_TRUE(legalMoveOfPolyglot(b, w).isNull()) << w;
  EXPECT_FALSE(legalMoveOfPolyglot(b, 8 | 0 << 6).isNull());  // a1a2 itself is legal
}

}  // namespace
}  // namespace kest
