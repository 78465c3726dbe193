/*
 * Builds a position from 64 piece codes and starts the game line that goes with it. setUpSquares
 * fills the square array, bitboards and occupancies, then derives signatures and counters from the
 * bitboards; initBoard feeds it the opening array. It leaves castling rights and history as they
 * were: resetGameLine sets those, so a new game on a used board needs both calls, in either order.
 */
#include "core/board.h"

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/piece_square.h"
#include "core/piece_tables.h"

namespace kest {

// Indexed from a1 = 0 to h8 = 63 and meant as an AND mask: e1 holds 15 & ~3 = 12, h8 holds 15 & ~4
// = 11. Squares other than the king and rook homes hold 15 and change nothing.
constinit const int CASTLE_KEEP[64] = {
    CASTLE_ALL & ~CASTLE_WHITE_OOO,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL & ~(CASTLE_WHITE_OO | CASTLE_WHITE_OOO),
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_WHITE_OO,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_BLACK_OOO,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL & ~(CASTLE_BLACK_OO | CASTLE_BLACK_OOO),
    CASTLE_ALL,
    CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_BLACK_OO,
};

MoveList Board::gameLine() const {
  MoveList line;
  line.reserve(history_.size());
  for (const PlyRecord& r : history_) line.push_back(r.move);
  return line;
}

template <Edition E>
void setUpSquares(Board& pos, const Piece (&squares)[64], int sideToMove) {
  const HashKeys& keys = *pos.keys_;
  pos.sideToMove_ = sideToMove;
  for (Bitboard& b : pos.pieces_) b = 0;
  pos.sidePieces_[0] = pos.sidePieces_[1] = 0;
  // Everything the squares decide starts again from zero; the castling
  // rights belong to the game line.
  RestoredFields& f = pos.restored_;
  const int castling = f.castling;
  f = RestoredFields{};
  f.castling = castling;
  for (Square s = 0; s < 64; ++s) {
    const Piece p = squares[s];
    if (!isPiece(p)) {
      pos.square_[s] = EMPTY;
      continue;
    }
    pos.square_[s] = p;
    pos.pieces_[p] |= bit(s);
    pos.sidePieces_[colourOf(p)] |= bit(s);
    f.occupiedSquares045 |= SQUARE_BIT_045[s];
    f.occupiedSquares090 |= SQUARE_BIT_090[s];
    f.occupiedSquares315 |= SQUARE_BIT_315[s];
  }
  // The normal occupancy needs no table, since the side bitboards already use its bit order.
  f.occupiedSquares000 = pos.sidePieces_[0] | pos.sidePieces_[1];

  for (int c = 0; c < 2; ++c) {
    pos.valMat_[c] = pos.minors_[c] = pos.majors_[c] = 0;
    pos.totalPieces_[c] = pos.matIndex_[c] = 0;
  }
  for (int& n : pos.pieceCount_) n = 0;
  const PieceSquareTables& pst = pieceSquareTables<E>();
  // A code missing from SETUP_ORDER would stand on the board yet be absent from signatures and
  // counters.
  for (Piece p : SETUP_ORDER) {
    const int c = colourOf(p);
    // b is a copy that popFirst empties; pieces_[p] stays whole for the count below.
    for (Bitboard b = pos.pieces_[p]; b;) {
      const Square s = popFirst(b);
      f.signature ^= keys.KEY[s][p];
      if (PAWN_OR_KING[p]) f.psignature ^= keys.KEY[s][p];
      f.valPos[c] += pst[p][s];
    }
    const int n = bitCnt(pos.pieces_[p]);
    pos.pieceCount_[p] = n;
    // Two white rooks add 2 x 500 = 1000 here, 2 to majors_ and 10 to totalPieces_.
    pos.valMat_[c] += n * MATERIAL_VALUE[p];
    pos.minors_[c] += n * MINOR_COUNT[p];
    pos.majors_[c] += n * MAJOR_UNITS[p];
    pos.totalPieces_[c] += n * PIECE_TOTAL_WEIGHT[p];
    pos.matIndex_[c] += n * MATERIAL_INDEX_WEIGHT[p];
  }
  if (pos.sideToMove_ == BLACK_SIDE) {
    f.signature ^= keys.KEY_BLACK_TO_MOVE;
    if constexpr (BoardRules<E>::PAWN_SIGNATURE_HAS_SIDE_KEY) f.psignature ^= keys.KEY_BLACK_TO_MOVE;
  }
  for (int c : {WHITE_SIDE, BLACK_SIDE}) {
    const Bitboard king = pos.pieces_[makePiece(c, KING)];
    // A side without a king gets NO_SQUARE, where firstOne would return 127; with several kings
    // the lowest square counts.
    pos.kingLocation_[c] = king ? firstOne(king) : NO_SQUARE;
  }
  pos.castled_[0] = (pos.pieces_[WHITE_KING] & bit(E1)) ? 0 : 1;
  pos.castled_[1] = (pos.pieces_[BLACK_KING] & bit(E8)) ? 0 : 1;
}

template <Edition E>
void initBoard(Board& pos) {
  static constexpr Piece BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  Piece squares[64] = {};
  for (int f = 0; f < 8; ++f) {
    squares[A1 + f] = WHITE | BACK_RANK[f];
    squares[A2 + f] = WHITE_PAWN;
    squares[A7 + f] = BLACK_PAWN;
    squares[A8 + f] = BLACK | BACK_RANK[f];
  }
  setUpSquares<E>(pos, squares, WHITE_SIDE);
}

void resetGameLine(Board& pos, const StartRights& rights) {
  ++pos.gameLineNumber_;
  pos.history_.clear();
  pos.startRights_ = rights;
  // Written together with startRights_, because castlingRights() reads this copy and must equal
  // the start rights while the history is empty.
  pos.restored_.castling = rights.castling;
}

// Rights are only cleared, never added, and the board itself is not changed: 15 without a white
// rook on h1 becomes 14.
int castlingRightsOnBoard(const Board& pos, int rights) {
  auto has = [&](Piece p, Square s) { return pos.square(s) == p; };
  if (!has(WHITE_KING, E1)) rights &= ~(CASTLE_WHITE_OO | CASTLE_WHITE_OOO);
  if (!has(WHITE_ROOK, H1)) rights &= ~CASTLE_WHITE_OO;
  if (!has(WHITE_ROOK, A1)) rights &= ~CASTLE_WHITE_OOO;
  if (!has(BLACK_KING, E8)) rights &= ~(CASTLE_BLACK_OO | CASTLE_BLACK_OOO);
  if (!has(BLACK_ROOK, H8)) rights &= ~CASTLE_BLACK_OO;
  if (!has(BLACK_ROOK, A8)) rights &= ~CASTLE_BLACK_OOO;
  return rights;
}

// The template bodies are in this source file, so these lines supply the instances that other
// sources link to; a further edition needs its own.
template void setUpSquares<Edition::Kestx>(Board&, const Piece (&)[64], int);
template void setUpSquares<Edition::Kest>(Board&, const Piece (&)[64], int);
template void initBoard<Edition::Kestx>(Board&);
template void initBoard<Edition::Kest>(Board&);

}  // namespace kest
