#include "notation/move_text.h"

namespace kest {
namespace {

void appendSquare(std::string& s, Square sq) {
  s.push_back(static_cast<char>('a' + (sq & 7)));
  s.push_back(static_cast<char>('1' + (sq >> 3)));
}

bool isCastleMove(Move m) {
  return (m.piece() == WHITE_KING && m.from() == E1 && (m.to() == G1 || m.to() == C1)) ||
         (m.piece() == BLACK_KING && m.from() == E8 && (m.to() == G8 || m.to() == C8));
}

}  // namespace

std::string shortMoveText(Move m) {
  if (isCastleMove(m)) return (m.to() == G1 || m.to() == G8) ? "O-O" : "O-O-O";
  std::string s;
  const int kind = kindOf(m.piece());
  if (kind != PAWN) s.push_back(PIECE_LETTERS[kind]);
  if (m.capture() != EMPTY) {
    if (kind == PAWN) s.push_back(static_cast<char>('a' + (m.from() & 7)));
    s.push_back('x');
  }
  appendSquare(s, m.to());
  const int promo = kindOf(m.promote());
  if (promo == KNIGHT || promo == BISHOP || promo == ROOK || promo == QUEEN) {
    s.push_back('=');
    s.push_back(PIECE_LETTERS[promo]);
  }
  return s;
}

std::string coordinateText(Move m) {
  std::string s;
  appendSquare(s, m.from());
  appendSquare(s, m.to());
  if (m.isPromotion()) s.push_back(" n   brq"[kindOf(m.promote())]);
  return s;
}

}  // namespace kest
