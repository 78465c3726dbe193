#pragma once
// Which of the generated moves of a position are legal, found without
// making them: the men that check the king and the men pinned to it are
// worked out once for the position, and each move is then tested against
// them. Perft counts the moves of its last ply this way.

#include <array>
#include <cstdint>

#include "core/attack_test.h"
#include "core/attacks.h"
#include "core/bitops.h"
#include "core/board.h"
#include "core/make_move.h"
#include "core/move_buffer.h"

namespace kest {

namespace detail {

// The squares strictly between two squares of one rank, file or diagonal;
// empty for squares on no common line (and for neighbours).
constexpr std::array<std::array<Bitboard, 64>, 64> buildSquaresBetween() {
  std::array<std::array<Bitboard, 64>, 64> between{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      const int df = fileOf(b) - fileOf(a), dr = rankOf(b) - rankOf(a);
      const int adf = df < 0 ? -df : df, adr = dr < 0 ? -dr : dr;
      if (a == b || (df != 0 && dr != 0 && adf != adr)) continue;
      const int step = (df > 0) - (df < 0) + 8 * ((dr > 0) - (dr < 0));
      for (int s = a + step; s != b; s += step) between[a][b] |= bit(s);
    }
  return between;
}

}  // namespace detail

inline constexpr std::array<std::array<Bitboard, 64>, 64> SQUARES_BETWEEN = detail::buildSquaresBetween();

// The legality of the side to move's generated moves in one position.
//
// A move of the king is legal when its square is not attacked; in check
// the king's own square is taken out of the occupancy for that test, so
// that it cannot step back along the checking line. A castling the
// generator lists is a king move like the others: the generator has
// already made sure that the king stands on no attacked square, crosses
// none and lands on none. Any other move must, in check, take the one
// checking man or step between it and the king (in double check only the
// king can move), and a pinned man must stay on the line of its pin. An
// en-passant capture takes a man from a square it does not move to, which
// can uncover the king along the rank; it is made, tested and taken back.
template <Edition E>
class MoveLegality {
 public:
  explicit MoveLegality(const Board& pos) : us_(pos.sideToMove()), them_(us_ ^ 1) {
    const Bitboard kings = pos.pieces(makePiece(us_, KING));
    // Without exactly one king the tests below do not apply: every move is
    // then made and tested as the engine does.
    if (kings == 0 || (kings & (kings - 1)) != 0) {
      makeEveryMove_ = true;
      return;
    }
    king_ = std::countr_zero(kings);
    const Bitboard* men = pos.piecesOf(them_);
    const Bitboard straight = men[ROOK] | men[QUEEN];
    const Bitboard diagonal = men[BISHOP] | men[QUEEN];
    const BitboardTable& pawnReach = us_ == WHITE_SIDE ? WHITE_PAWN_ATTACKS : BLACK_PAWN_ATTACKS;
    checkers_ = (KNIGHT_ATTACKS[king_] & men[KNIGHT]) | (pawnReach[king_] & men[PAWN]) |
                (KING_ATTACKS[king_] & men[KING]);
    if (straight & ROOK_RAYS[king_])
      checkers_ |=
          (rankAttacks(pos.occupiedSquares000(), king_) | fileAttacks(pos.occupiedSquares090(), king_)) &
          straight;
    if (diagonal & BISHOP_RAYS[king_])
      checkers_ |= (diagA8H1Attacks(pos.occupiedSquares045(), king_) |
                    diagA1H8Attacks(pos.occupiedSquares315(), king_)) &
                   diagonal;
    // A man of ours alone between the king and a slider of theirs on one
    // of its lines is pinned.
    const Bitboard own = pos.sidePieces(us_);
    for (Bitboard snipers = (ROOK_RAYS[king_] & straight) | (BISHOP_RAYS[king_] & diagonal); snipers;) {
      const Bitboard between = SQUARES_BETWEEN[king_][popFirst(snipers)] & pos.occupiedSquares000();
      if (between != 0 && (between & (between - 1)) == 0 && (between & own) != 0) pinned_ |= between;
    }
    if (checkers_ == 0)
      targets_ = ~Bitboard{0};
    else if ((checkers_ & (checkers_ - 1)) == 0)
      targets_ = checkers_ | SQUARES_BETWEEN[king_][std::countr_zero(checkers_)];
    else
      targets_ = 0;
  }

  // Whether a move the generator listed for the side to move keeps its
  // king safe. The board is the one the test was made for; an en-passant
  // capture is made on it and taken back.
  [[gnu::always_inline]] bool isLegal(Board& pos, Move m) const {
    if (makeEveryMove_) [[unlikely]]
      return madeMoveIsLegal(pos, m);
    const Square from = m.from(), to = m.to();
    if (kindOf(m.piece()) == KING) return kingMayGo(pos, from, to);
    if (m.isEnPassant()) [[unlikely]]
      return madeMoveIsLegal(pos, m);
    if (!(targets_ & bit(to))) return false;
    return !(pinned_ & bit(from)) || staysOnPinLine(from, to);
  }

  // The number of legal moves of a list generated for the side to move.
  std::uint64_t countLegal(Board& pos, const MoveBuffer& list) const {
    std::uint64_t nodes = 0;
    for (Move m : list) nodes += isLegal(pos, m);
    return nodes;
  }

 private:
  // A pinned man moves towards its king or away from it along the pin.
  bool staysOnPinLine(Square from, Square to) const {
    return (SQUARES_BETWEEN[king_][to] & bit(from)) != 0 || (SQUARES_BETWEEN[king_][from] & bit(to)) != 0;
  }

  // Out of check no slider's line reaches the king's square, so the king
  // there shields no square from one: the square is tested as it stands.
  bool kingMayGo(const Board& pos, Square from, Square to) const {
    if (checkers_ == 0) return !isSquareAttacked(pos, them_, to);
    return !attackedWithout(pos, from, to);
  }

  // Whether `them` attack square t once square `gone` is empty.
  bool attackedWithout(const Board& pos, Square gone, Square t) const {
    const Bitboard* men = pos.piecesOf(them_);
    const Bitboard straight = men[ROOK] | men[QUEEN];
    const Bitboard diagonal = men[BISHOP] | men[QUEEN];
    const RotatedBits& g = ROTATED_BITS[gone];
    if (straight & ROOK_RAYS[t]) {
      if (rankAttacks(pos.occupiedSquares000() & ~g.b000, t) & straight) return true;
      if (fileAttacks(pos.occupiedSquares090() & ~g.b090, t) & straight) return true;
    }
    if (diagonal & BISHOP_RAYS[t]) {
      if (diagA8H1Attacks(pos.occupiedSquares045() & ~g.b045, t) & diagonal) return true;
      if (diagA1H8Attacks(pos.occupiedSquares315() & ~g.b315, t) & diagonal) return true;
    }
    const BitboardTable& pawnReach = us_ == WHITE_SIDE ? WHITE_PAWN_ATTACKS : BLACK_PAWN_ATTACKS;
    return (KNIGHT_ATTACKS[t] & men[KNIGHT]) != 0 || (pawnReach[t] & men[PAWN]) != 0 ||
           (KING_ATTACKS[t] & men[KING]) != 0;
  }

  bool madeMoveIsLegal(Board& pos, Move m) const {
    playMove<E>(pos, m);
    const bool legal = !kingAttacked(pos, us_);
    takeBack<E>(pos, m);
    return legal;
  }

  int us_, them_;
  Square king_ = 0;
  Bitboard checkers_ = 0;  // their men that attack our king
  Bitboard pinned_ = 0;    // our men pinned to our king
  Bitboard targets_ = 0;   // where a man other than the king may go: anywhere, or onto the check
  bool makeEveryMove_ = false;
};

}  // namespace kest
