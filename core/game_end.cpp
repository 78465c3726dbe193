#include "core/game_end.h"

#include "core/attack_test.h"
#include "core/legality.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

bool hasLegalMove(Board& board) {
  MoveList list;
  generateMoves<KX>(board, board.sideToMove, allTargets(board, board.sideToMove), list);
  for (Move m : list)
    if (keepsKingSafe<KX>(board, m)) return true;
  return false;
}

// Whether, right after the double step `m`, the side then to move could
// capture en passant; tested on the current board, which has the same
// placement and side to move as the position after `m`.
bool enPassantWasPossible(Board& board, Move m) {
  if (kindOf(m.piece()) != PAWN || (m.to() - m.from() != 16 && m.from() - m.to() != 16)) return false;
  const int mover = colourOf(m.piece());
  const Piece capturer = makePiece(mover ^ 1, PAWN);
  const Square behind = (m.from() + m.to()) / 2;
  for (int df : {-1, 1}) {
    const int file = fileOf(m.to()) + df;
    if (file < 1 || file > 8) continue;
    const Square from = m.to() + df;
    if (board.square[from] != capturer || board.square[behind] != EMPTY) continue;
    if (keepsKingSafe<KX>(board, Move{from, behind, capturer, m.piece(), capturer})) return true;
  }
  return false;
}

}  // namespace

GameResult gameResult(Board& board) {
  const int s = board.sideToMove;
  const Bitboard king = board.pieces[makePiece(s, KING)];
  const bool inCheckNow = king != 0 && isAttacked(board, s ^ 1, king);
  const bool canMove = hasLegalMove(board);
  if (inCheckNow && !canMove) return s == BLACK_SIDE ? GameResult::WhiteMates : GameResult::BlackMates;
  if (!canMove) return GameResult::Stalemate;

  int reversibleCount = 0, repetitionCount = 0;
  const int rights = board.castlingRights();
  const int n = board.plyCount();
  int k = n - 1;
  for (; k >= 0 && board.history[k].reversible; --k) {
    ++reversibleCount;
    const PlyRecord& r = board.history[k];
    if (r.signature == board.signature && r.castling == rights) ++repetitionCount;
  }
  if (k >= 0) {
    const PlyRecord& r = board.history[k];
    if (r.signature == board.signature && r.castling == rights &&
        (k == n - 1 || !enPassantWasPossible(board, r.move)))
      ++repetitionCount;
  }
  if (repetitionCount >= 3) return GameResult::Repetition;
  if (reversibleCount > 100) return GameResult::FiftyMoveRule;
  const Bitboard men = board.occupiedSquares000 & ~(board.pieces[WHITE_KING] | board.pieces[BLACK_KING]);
  if (men == 0) return GameResult::InsufficientMaterial;
  return GameResult::None;
}

}  // namespace kest
