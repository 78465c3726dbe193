#include "core/validity.h"

#include "core/attack_test.h"
#include "core/bitops.h"
#include "core/make_move.h"

namespace kest {
namespace {

constexpr std::string_view SIDE_NOT_TO_MOVE_IN_CHECK = "The side not to move is in check";

}  // namespace

std::optional<std::string_view> positionProblem(const Board& b) {
  auto count = [&](Piece p) { return bitCnt(b.pieces(p)); };
  auto men = [&](int side) {
    Piece base = side == WHITE_SIDE ? WHITE : BLACK;
    return count(base | PAWN) + count(base | KNIGHT) + count(base | BISHOP) + count(base | ROOK) +
           count(base | QUEEN);
  };
  if (count(WHITE_KING) == 0) return "No white king found";
  if (count(WHITE_KING) > 1) return "More than 1 white king found";
  if (count(BLACK_KING) == 0) return "No black king found";
  if (count(BLACK_KING) > 1) return "More than 1 black king found";
  if (count(WHITE_PAWN) > 8) return "Too many white pawns";
  if (count(BLACK_PAWN) > 8) return "Too many black pawns";
  if (men(WHITE_SIDE) > 15) return "Too many white pieces";
  if (men(BLACK_SIDE) > 15) return "Too many black pieces";
  const Bitboard rank1 = 0xFFull, rank8 = 0xFFull << 56;
  if (b.pieces(WHITE_PAWN) & rank1) return "There is a white pawn on the 1st rank";
  if (b.pieces(WHITE_PAWN) & rank8) return "There is a white pawn on the 8th rank";
  if (b.pieces(BLACK_PAWN) & rank1) return "There is a black pawn on the 1st rank";
  if (b.pieces(BLACK_PAWN) & rank8) return "There is a black pawn on the 8th rank";
  if (kingAttacked(b, b.sideToMove() ^ 1)) return SIDE_NOT_TO_MOVE_IN_CHECK;
  return std::nullopt;
}

template <Edition E>
std::optional<std::string_view> handOverMove(Board& board) {
  if (inCheck(board)) return SIDE_NOT_TO_MOVE_IN_CHECK;
  switchSide<E>(board);
  return std::nullopt;
}

template std::optional<std::string_view> handOverMove<Edition::Kestx>(Board&);
template std::optional<std::string_view> handOverMove<Edition::Kest>(Board&);

}  // namespace kest
