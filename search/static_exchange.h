#pragma once
// Static exchange evaluation: what a move wins or loses on its target
// square when both sides go on capturing there with their cheapest man,
// each free to stop when going on would lose. Pins and checks are not
// looked at.

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/board.h"
#include "core/move.h"

namespace kest {

// The values of the exchange by kind of man (knight 1, pawn 2, king 3,
// bishop 5, rook 6, queen 7): the king is worth more than everything else
// together, so that it takes last and only when nothing can take it back.
inline constexpr int EXCHANGE_VALUE[8] = {0, 300, 100, 20000, 0, 300, 500, 900};

inline int exchangeValue(Piece p) { return EXCHANGE_VALUE[kindOf(p)]; }

// The four occupancies of the board as the exchange empties squares.
struct ExchangeOccupancy {
  Bitboard o000, o045, o090, o315;

  explicit ExchangeOccupancy(const Board& b)
      : o000(b.occupiedSquares000()),
        o045(b.occupiedSquares045()),
        o090(b.occupiedSquares090()),
        o315(b.occupiedSquares315()) {}

  void empty(Square s) {
    const RotatedBits& r = ROTATED_BITS[s];
    o000 &= ~r.b000;
    o045 &= ~r.b045;
    o090 &= ~r.b090;
    o315 &= ~r.b315;
  }
  Bitboard diagonal(Square s) const { return diagA8H1Attacks(o045, s) | diagA1H8Attacks(o315, s); }
  Bitboard straight(Square s) const { return rankAttacks(o000, s) | fileAttacks(o090, s); }
};

// Whether move m, pseudo-legal on board b, wins at least `threshold` in
// the exchange on its target square. Castling wins nothing.
inline bool exchangeAtLeast(const Board& b, Move m, int threshold) {
  if (m.isCastle()) return 0 >= threshold;
  const Square from = m.from(), to = m.to();
  int gain = exchangeValue(m.capture());
  int mover = exchangeValue(m.piece());
  if (m.isPromotion()) {
    gain += exchangeValue(m.promote()) - EXCHANGE_VALUE[PAWN];
    mover = exchangeValue(m.promote());
  }
  // swap: what the side that moved last stands to lose if the other side
  // takes back, measured against the threshold.
  int swap = gain - threshold;
  if (swap < 0) return false;
  swap = mover - swap;
  if (swap <= 0) return true;

  ExchangeOccupancy occ(b);
  occ.empty(from);
  if (m.isEnPassant()) occ.empty(to + (colourOf(m.piece()) == WHITE_SIDE ? -8 : 8));
  const Bitboard diagonalMen =
      b.pieces(WHITE_BISHOP) | b.pieces(BLACK_BISHOP) | b.pieces(WHITE_QUEEN) | b.pieces(BLACK_QUEEN);
  const Bitboard straightMen =
      b.pieces(WHITE_ROOK) | b.pieces(BLACK_ROOK) | b.pieces(WHITE_QUEEN) | b.pieces(BLACK_QUEEN);
  Bitboard attackers = (occ.diagonal(to) & diagonalMen) | (occ.straight(to) & straightMen) |
                       (KNIGHT_ATTACKS[to] & (b.pieces(WHITE_KNIGHT) | b.pieces(BLACK_KNIGHT))) |
                       (KING_ATTACKS[to] & (b.pieces(WHITE_KING) | b.pieces(BLACK_KING))) |
                       (BLACK_PAWN_ATTACKS[to] & b.pieces(WHITE_PAWN)) |
                       (WHITE_PAWN_ATTACKS[to] & b.pieces(BLACK_PAWN));
  int side = colourOf(m.piece());
  // 1 while the side that moved first comes out at or above the threshold.
  int result = 1;
  for (;;) {
    side ^= 1;
    attackers &= occ.o000;
    const Bitboard own = attackers & b.sidePieces(side);
    if (own == 0) break;
    result ^= 1;
    int kind = KING;
    for (int k : {PAWN, KNIGHT, BISHOP, ROOK, QUEEN}) {
      if (own & b.pieces(makePiece(side, k))) {
        kind = k;
        break;
      }
    }
    if (kind == KING) {
      // The king takes only when nothing can take it back.
      return (attackers & occ.o000 & b.sidePieces(side ^ 1)) != 0 ? result ^ 1 : result;
    }
    swap = EXCHANGE_VALUE[kind] - swap;
    if (swap < result) break;
    occ.empty(firstOne(own & b.pieces(makePiece(side, kind))));
    if (kind == PAWN || kind == BISHOP || kind == QUEEN) attackers |= occ.diagonal(to) & diagonalMen;
    if (kind == ROOK || kind == QUEEN) attackers |= occ.straight(to) & straightMen;
  }
  return result != 0;
}

}  // namespace kest
