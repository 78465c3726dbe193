#include "book/polyglot_key.h"

#include "book/polyglot_random.h"
#include "core/bitops.h"
#include "core/legality.h"

namespace kest {
namespace {

constexpr std::size_t CASTLE_OFFSET = 768;
constexpr std::size_t EN_PASSANT_OFFSET = 772;
constexpr std::size_t TURN_OFFSET = 780;

// The format's kind of a man: black pawn 0, white pawn 1, black knight 2,
// ... white king 11.
constexpr int formatKind(Piece p) {
  constexpr int ORDER[8] = {-1, 1, 0, 5, -1, 2, 3, 4};  // by our kind: knight 1, pawn 2, king 3, ...
  return 2 * ORDER[kindOf(p)] + (colourOf(p) == WHITE_SIDE ? 1 : 0);
}

constexpr Piece MEN[12] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING,
                           BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING};

// The square of the pawn that has just made a double step, or NO_SQUARE:
// after the last move of the game line, or, before any move, as the start
// position's en-passant square says.
Square doubleStepSquare(const Board& b) {
  const int mover = b.sideToMove() ^ 1;
  if (b.history().empty()) {
    const Square ep = b.startRights().epSquare;
    return ep == NO_SQUARE ? NO_SQUARE : ep + (mover == WHITE_SIDE ? 8 : -8);
  }
  const Move m = b.lastMove();
  const int step = mover == WHITE_SIDE ? 16 : -16;
  return m.piece() == makePiece(mover, PAWN) && m.to() == m.from() + step ? m.to() : NO_SQUARE;
}

}  // namespace

Key polyglotKey(const Board& b) {
  Key key = 0;
  for (Piece p : MEN)
    for (Bitboard men = b.pieces(p); men;)
      key ^= POLYGLOT_RANDOM[64 * static_cast<std::size_t>(formatKind(p)) +
                             static_cast<std::size_t>(popFirst(men))];
  const int rights = b.castlingRights();
  const int flags[4] = {CASTLE_WHITE_OO, CASTLE_WHITE_OOO, CASTLE_BLACK_OO, CASTLE_BLACK_OOO};
  for (std::size_t i = 0; i < 4; ++i)
    if (rights & flags[i]) key ^= POLYGLOT_RANDOM[CASTLE_OFFSET + i];
  if (const Square pushed = doubleStepSquare(b); isSquare(pushed)) {
    const Piece taker = makePiece(b.sideToMove(), PAWN);
    const int file = pushed & 7;
    if ((file > 0 && b.square(pushed - 1) == taker) || (file < 7 && b.square(pushed + 1) == taker))
      key ^= POLYGLOT_RANDOM[EN_PASSANT_OFFSET + static_cast<std::size_t>(file)];
  }
  if (b.sideToMove() == WHITE_SIDE) key ^= POLYGLOT_RANDOM[TURN_OFFSET];
  return key;
}

std::uint16_t polyglotMove(Move m) {
  Square to = m.to();
  if (m.isCastle()) to = (to & 7) == 6 ? to + 1 : to - 2;  // onto the rook: g1 -> h1, c1 -> a1
  int promotion = 0;
  if (m.isPromotion()) {
    constexpr int CODE[8] = {0, 1, 0, 0, 0, 2, 3, 4};  // by our kind: knight 1, bishop 5, rook 6, queen 7
    promotion = CODE[kindOf(m.promote())];
  }
  // A square is 8 x row + file, so its six bits are the file and the row.
  return static_cast<std::uint16_t>(to | (m.from() << 6) | (promotion << 12));
}

Move legalMoveOfPolyglot(Board& board, std::uint16_t move) {
  MoveList legal;
  generateLegalMoves<Edition::Kestx>(board, legal);
  for (Move m : legal)
    if (polyglotMove(m) == move) return m;
  return Move{};
}

}  // namespace kest
