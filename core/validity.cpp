/*
 * Decides whether a position may go into play, and passes the move across without one being made.
 * checkPosition stops at its first failing test, so the order of the tests decides which message
 * the user sees. handOverMove tests only for check, because the side to move is about to become
 * the side not to move.
 */
#include "core/validity.h"

#include "core/attack_test.h"
#include "core/bitops.h"
#include "core/make_move.h"

namespace kest {
namespace {

constexpr std::string_view SIDE_NOT_TO_MOVE_IN_CHECK = "The side not to move is in check";

}  // namespace

Result<> checkPosition(const Board& b) {
  auto count = [&](Piece p) { return bitCnt(b.pieces(p)); };
  // Counts everything but the king, hence the limit of 15 below. Promoted pieces have no limit of
  // their own: nine queens, two rooks, two bishops and two knights make 15 and pass.
  auto men = [&](int side) {
    Piece base = side == WHITE_SIDE ? WHITE : BLACK;
    return count(base | PAWN) + count(base | KNIGHT) + count(base | BISHOP) + count(base | ROOK) +
           count(base | QUEEN);
  };
  if (count(WHITE_KING) == 0) return failure("No white king found");
  if (count(WHITE_KING) > 1) return failure("More than 1 white king found");
  if (count(BLACK_KING) == 0) return failure("No black king found");
  if (count(BLACK_KING) > 1) return failure("More than 1 black king found");
  if (count(WHITE_PAWN) > 8) return failure("Too many white pawns");
  if (count(BLACK_PAWN) > 8) return failure("Too many black pawns");
  if (men(WHITE_SIDE) > 15) return failure("Too many white pieces");
  if (men(BLACK_SIDE) > 15) return failure("Too many black pieces");
  const Bitboard rank1 = 0xFFull, rank8 = 0xFFull << 56;
  if (b.pieces(WHITE_PAWN) & rank1) return failure("There is a white pawn on the 1st rank");
  if (b.pieces(WHITE_PAWN) & rank8) return failure("There is a white pawn on the 8th rank");
  if (b.pieces(BLACK_PAWN) & rank1) return failure("There is a black pawn on the 1st rank");
  if (b.pieces(BLACK_PAWN) & rank8) return failure("There is a black pawn on the 8th rank");
  // Comes after the king counts, so each side has exactly one king by now.
  if (kingAttacked(b, b.sideToMove() ^ 1)) return failure(SIDE_NOT_TO_MOVE_IN_CHECK);
  return {};
}

template <Edition E>
Result<> handOverMove(Board& board) {
  if (inCheck(board)) return failure(SIDE_NOT_TO_MOVE_IN_CHECK);
  switchSide<E>(board);
  return {};
}

// The template body is visible only in this file, so an edition used elsewhere must be
// instantiated here or linking fails.
template Result<> handOverMove<Edition::Kestx>(Board&);
template Result<> handOverMove<Edition::Kest>(Board&);

}  // namespace kest
