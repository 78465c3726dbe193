#include "core/board.h"

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/piece_square.h"
#include "core/piece_tables.h"

namespace kest {

constinit const int CASTLE_KEEP[64] = {
    CASTLE_ALL & ~CASTLE_WHITE_OOO, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL & ~(CASTLE_WHITE_OO | CASTLE_WHITE_OOO), CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_WHITE_OO,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_BLACK_OOO, CASTLE_ALL, CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL & ~(CASTLE_BLACK_OO | CASTLE_BLACK_OOO), CASTLE_ALL, CASTLE_ALL,
    CASTLE_ALL & ~CASTLE_BLACK_OO,
};

MoveList Board::gameLine() const {
  MoveList line;
  line.reserve(history.size());
  for (const PlyRecord& r : history) line.push_back(r.move);
  return line;
}

template <Edition E>
void initBoardFromSquares(Board& pos) {
  const HashKeys& keys = *pos.keys;
  for (Bitboard& b : pos.pieces) b = 0;
  pos.sidePieces[0] = pos.sidePieces[1] = 0;
  pos.occupiedSquares045 = pos.occupiedSquares090 = pos.occupiedSquares315 = 0;
  for (Square s = 0; s < 64; ++s) {
    Piece p = pos.square[s];
    if (!isPiece(p)) {
      pos.square[s] = EMPTY;
      continue;
    }
    pos.pieces[p] |= bit(s);
    pos.sidePieces[colourOf(p)] |= bit(s);
    pos.occupiedSquares045 |= SQUARE_BIT_045[s];
    pos.occupiedSquares090 |= SQUARE_BIT_090[s];
    pos.occupiedSquares315 |= SQUARE_BIT_315[s];
  }
  pos.occupiedSquares000 = pos.sidePieces[0] | pos.sidePieces[1];

  pos.signature = pos.psignature = 0;
  for (int c = 0; c < 2; ++c) {
    pos.valMat[c] = pos.valPos[c] = pos.minors[c] = pos.majors[c] = 0;
    pos.totalPieces[c] = pos.matIndex[c] = 0;
  }
  for (int& n : pos.pieceCount) n = 0;
  const PieceSquareTables& pst = pieceSquareTables<E>();
  for (Piece p : SETUP_ORDER) {
    int c = colourOf(p);
    for (Bitboard b = pos.pieces[p]; b;) {
      Square s = popFirst(b);
      pos.signature ^= keys.KEY[s][p];
      if (PAWN_OR_KING[p]) pos.psignature ^= keys.KEY[s][p];
      pos.valPos[c] += pst[p][s];
    }
    int n = bitCnt(pos.pieces[p]);
    pos.pieceCount[p] = n;
    pos.valMat[c] += n * MATERIAL_VALUE[p];
    pos.minors[c] += n * MINOR_COUNT[p];
    pos.majors[c] += n * MAJOR_UNITS[p];
    pos.totalPieces[c] += n * PIECE_TOTAL_WEIGHT[p];
    pos.matIndex[c] += n * MATERIAL_INDEX_WEIGHT[p];
  }
  if (pos.sideToMove == BLACK_SIDE) {
    pos.signature ^= keys.KEY_BLACK_TO_MOVE;
    if constexpr (E == Edition::Kest) pos.psignature ^= keys.KEY_BLACK_TO_MOVE;
  }
  pos.kingLocation[0] = firstOne(pos.pieces[WHITE_KING]);
  pos.kingLocation[1] = firstOne(pos.pieces[BLACK_KING]);
  pos.castled[0] = (pos.pieces[WHITE_KING] & bit(E1)) ? 0 : 1;
  pos.castled[1] = (pos.pieces[BLACK_KING] & bit(E8)) ? 0 : 1;
}

template <Edition E>
void initBoard(Board& pos) {
  static constexpr Piece BACK_RANK[8] = {ROOK, KNIGHT, BISHOP, QUEEN, KING, BISHOP, KNIGHT, ROOK};
  for (auto& s : pos.square) s = EMPTY;
  for (int f = 0; f < 8; ++f) {
    pos.square[A1 + f] = WHITE | BACK_RANK[f];
    pos.square[A2 + f] = WHITE_PAWN;
    pos.square[A7 + f] = BLACK_PAWN;
    pos.square[A8 + f] = BLACK | BACK_RANK[f];
  }
  pos.sideToMove = WHITE_SIDE;
  initBoardFromSquares<E>(pos);
}

void resetGameLine(Board& pos, const StartRights& rights) {
  pos.history.clear();
  pos.startRights = rights;
}

int castlingRightsOnBoard(const Board& pos, int rights) {
  auto has = [&](Piece p, Square s) { return pos.square[s] == p; };
  if (!has(WHITE_KING, E1)) rights &= ~(CASTLE_WHITE_OO | CASTLE_WHITE_OOO);
  if (!has(WHITE_ROOK, H1)) rights &= ~CASTLE_WHITE_OO;
  if (!has(WHITE_ROOK, A1)) rights &= ~CASTLE_WHITE_OOO;
  if (!has(BLACK_KING, E8)) rights &= ~(CASTLE_BLACK_OO | CASTLE_BLACK_OOO);
  if (!has(BLACK_ROOK, H8)) rights &= ~CASTLE_BLACK_OO;
  if (!has(BLACK_ROOK, A8)) rights &= ~CASTLE_BLACK_OOO;
  return rights;
}

template void initBoardFromSquares<Edition::Kestx>(Board&);
template void initBoardFromSquares<Edition::Kest>(Board&);
template void initBoard<Edition::Kestx>(Board&);
template void initBoard<Edition::Kest>(Board&);

}  // namespace kest
