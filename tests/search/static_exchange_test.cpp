#include "search/static_exchange.h"

#include <gtest/gtest.h>

#include <string>

#include "core/move_generator.h"
#include "notation/move_text.h"
#include "tests/core/board_fixture.h"

namespace kest {
namespace {

Move generated(const Board& board, const std::string& text) {
  MoveList moves;
  generateMoves<Edition::Kestx>(board, board.sideToMove(), allTargets(board, board.sideToMove()), moves);
  for (Move m : moves)
    if (coordinateText(m) == text) return m;
  ADD_FAILURE() << "no move " << text;
  return Move{};
}

// Each case: the exchange's value worked out by hand (P 100, N B 300, R 500,
// Q 900). exchangeAtLeast holds at that value and fails one above it.
struct ExchangeCase {
  const char* fen;
  const char* move;
  int value;
  const char* why;
};

TEST(StaticExchangeTest, ValueOfTheExchangeOnTheTargetSquare) {
  const ExchangeCase cases[] = {
      {"4k3/8/8/3p4/8/8/8/3RK3 w - -", "d1d5", 100, "an undefended pawn"},
      {"4k3/8/2p5/3p4/8/8/8/3RK3 w - -", "d1d5", 100 - 500, "a pawn defended by a pawn"},
      {"4k3/8/2p5/3p4/4P3/8/8/3RK3 w - -", "e4d5", 100, "pawn takes pawn, pawn takes back, the rook takes"},
      {"4k3/3r4/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", 100, "doubled rooks win the pawn against one rook"},
      {"3rk3/3r4/8/3p4/8/8/3R4/3RK3 w - -", "d2d5", 100 - 500,
       "two rooks against two: the second rook is lost"},
      {"4k3/8/8/3n4/4P3/8/8/4K3 w - -", "e4d5", 300, "pawn takes an undefended knight"},
      {"4k3/8/4p3/3n4/8/8/8/3QK3 w - -", "d1d5", 300 - 900, "the queen takes a knight a pawn defends"},
      {"4k3/8/8/3q4/8/1B6/8/4K3 w - -", "b3d5", 900, "a bishop takes an undefended queen"},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1g1", 0, "castling wins nothing"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", 100, "en passant"},
      // The bishop behind the queen joins once the queen has taken: an
      // attack through a man that moved off the line counts.
      {"4k3/8/2p5/3p4/8/5B2/6B1/4K3 w - -", "f3d5", 100 - 300 + 100, "x-ray: the second bishop takes back"},
      // A pawn that takes back opens the line of the bishop behind it:
      // after Nxd5 exd5 the rook may not take, so the knight is lost.
      {"4k3/5b2/4p3/3p4/8/2N5/8/3RK3 w - -", "c3d5", 100 - 300, "x-ray behind a pawn"},
      {"8/8/3k4/3p4/8/8/8/3QK3 w - -", "d1d5", 100 - 900, "the king takes back"},
      {"8/8/3k4/3p4/8/8/3Q4/3RK3 w - -", "d2d5", 100, "the king may not take a man the rook behind defends"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b7b8q", 800, "a queen promotion gains 800"},
  };
  for (const ExchangeCase& c : cases) {
    Board board = testing::boardFromFen(c.fen);
    const Move m = generated(board, c.move);
    EXPECT_TRUE(exchangeAtLeast(board, m, c.value)) << c.why;
    EXPECT_FALSE(exchangeAtLeast(board, m, c.value + 1)) << c.why;
  }
}

}  // namespace
}  // namespace kest
