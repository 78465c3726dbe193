#include "core/game_end.h"

#include "core/attack_test.h"
#include "core/legality.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

template <Edition E>
bool hasLegalMove(Board& board) {
  MoveList list;
  generateMoves<E>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
  for (Move m : list)
    if (keepsKingSafe<E>(board, m)) return true;
  return false;
}

// Whether, right after the double step `m`, the side then to move could
// capture en passant; tested on the current board, which has the same
// placement and side to move as the position after `m`.
template <Edition E>
bool enPassantWasPossible(Board& board, Move m) {
  if (kindOf(m.piece()) != PAWN || (m.to() - m.from() != 16 && m.from() - m.to() != 16)) return false;
  const int mover = colourOf(m.piece());
  const Piece capturer = makePiece(mover ^ 1, PAWN);
  const Square behind = (m.from() + m.to()) / 2;
  for (int df : {-1, 1}) {
    const int file = fileOf(m.to()) + df;
    if (file < 1 || file > 8) continue;
    const Square from = m.to() + df;
    if (board.square(from) != capturer || board.square(behind) != EMPTY) continue;
    if (keepsKingSafe<E>(board, Move{from, behind, capturer, m.piece(), capturer})) return true;
  }
  return false;
}

// The side to move is mated or stalemated.
GameResult mateOrStalemate(Board& board, bool canMove) {
  if (canMove) return GameResult::None;
  if (!inCheck(board)) return GameResult::Stalemate;
  return board.sideToMove() == BLACK_SIDE ? GameResult::WhiteMates : GameResult::BlackMates;
}

bool onlyKings(const Board& board) {
  return (board.occupiedSquares000() & ~(board.pieces(WHITE_KING) | board.pieces(BLACK_KING))) == 0;
}

// GameEndTest::ReversibleRun: counts the current position and the
// positions after the moves of the current run of reversible plies (and
// after the move that ended it), from a history that keeps the signature
// after each move; it also counts the run for the fifty-move rule.
template <Edition E>
GameState reversibleRunState(Board& board) {
  static_assert(BoardRules<E>::HISTORY_SIGNATURE == RecordedSignature::AfterMove);
  const GameResult mate = mateOrStalemate(board, hasLegalMove<E>(board));
  if (mate != GameResult::None) return {mate, 0};

  int reversibleCount = 0, repetitionCount = 0;
  const int rights = board.castlingRights();
  const int n = board.plyCount();
  int k = n - 1;
  for (; k >= 0 && board.history()[k].reversible; --k) {
    ++reversibleCount;
    const PlyRecord& r = board.history()[k];
    if (r.signature == board.signature() && r.castling == rights) ++repetitionCount;
  }
  if (k >= 0) {
    const PlyRecord& r = board.history()[k];
    if (r.signature == board.signature() && r.castling == rights &&
        (k == n - 1 || !enPassantWasPossible<E>(board, r.move)))
      ++repetitionCount;
  }
  if (repetitionCount >= 3) return {GameResult::Repetition, repetitionCount};
  if (reversibleCount > 100) return {GameResult::FiftyMoveRule, repetitionCount};
  if (onlyKings(board)) return {GameResult::InsufficientMaterial, repetitionCount};
  return {GameResult::None, repetitionCount};
}

// GameEndTest::WholeGameLine: counts how often the current position stood
// before a move of the whole game line, from a history that keeps the
// signature of the position before each move; a position counts only with
// the same castling rights and the same chance of an en-passant capture.
template <Edition E>
GameState wholeGameLineState(Board& board) {
  static_assert(BoardRules<E>::HISTORY_SIGNATURE == RecordedSignature::BeforeMove);
  const bool canMove = hasLegalMove<E>(board);
  const GameResult mate = mateOrStalemate(board, canMove);
  if (mate == GameResult::WhiteMates || mate == GameResult::BlackMates) return {mate, 0};

  const GameHistory& h = board.history();
  const int n = board.plyCount();
  const int rights = board.castlingRights();
  const bool enPassantNow = n > 0 && enPassantWasPossible<E>(board, h[n - 1].move);
  int before = 0;
  for (int k = 0; k < n; ++k) {
    if (h[k].signature != board.signature()) continue;
    const int rightsThen = k == 0 ? board.startRights().castling : h[k - 1].castling;
    const bool enPassantThen = k > 0 && enPassantWasPossible<E>(board, h[k - 1].move);
    if (rightsThen == rights && enPassantThen == enPassantNow) ++before;
  }
  if (before > 2) return {GameResult::Repetition, before};
  if (mate == GameResult::Stalemate) return {mate, before};
  if (onlyKings(board)) return {GameResult::InsufficientMaterial, before};
  return {GameResult::None, before};
}

}  // namespace

template <Edition E>
GameState gameState(Board& board) {
  if constexpr (BoardRules<E>::GAME_END == GameEndTest::ReversibleRun)
    return reversibleRunState<E>(board);
  else
    return wholeGameLineState<E>(board);
}

std::string_view resultText(GameResult result) {
  switch (result) {
    case GameResult::WhiteMates:
      return "1-0 {White mates}";
    case GameResult::BlackMates:
      return "0-1 {Black mates}";
    case GameResult::Stalemate:
      return "1/2-1/2 {Stalemate}";
    case GameResult::Repetition:
      return "1/2-1/2 {Draw by Repetition}";
    case GameResult::FiftyMoveRule:
      return "1/2-1/2 {Draw by 50 Move Rule}";
    case GameResult::InsufficientMaterial:
      return "1/2-1/2 {Insufficient material}";
    case GameResult::None:
      break;
  }
  return "";
}

GameResult gameResult(Board& board) { return gameState<KX>(board).result; }

template GameState gameState<Edition::Kestx>(Board&);
template GameState gameState<Edition::Kest>(Board&);

}  // namespace kest
