#pragma once
// The terms of the full edition's evaluation beyond the pawn block, each a
// small routine written once for either side. A routine templated on a side
// returns its value as good for that side; the evaluation adds white's and
// subtracts black's.

#include <algorithm>

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/board.h"
#include "core/geometry.h"
#include "core/pawn_masks.h"
#include "search/evaluation_weights.h"
#include "search/pawn_table.h"

namespace kest {

// A side's scaling index: its material index shifted right by one bit,
// clamped to the 64 entries of the scaling tables. Positions with more
// material than a game can reach (15 queens give 67) read the last entry,
// which equals every entry from 9 up.
constexpr int scalingIndex(int materialIndex) { return std::clamp(materialIndex >> 1, 0, 63); }

// A score computed as white minus black, for the side to move.
inline int forSideToMove(const Board& b, int whiteMinusBlack) {
  return b.sideToMove() == WHITE_SIDE ? whiteMinusBlack : -whiteMinusBlack;
}

// Closeness of a set of men to the enemy king: the table value of each
// man's distance, `distance` being the king's row of DISTANCE.
inline int sumTropism(Bitboard men, const DistanceValues& table, const std::array<int, 64>& distance) {
  int sum = 0;
  while (men) sum += table[distance[popFirst(men)]];
  return sum;
}

// value x factor / 16, rounded towards minus infinity (arithmetic shift).
constexpr int scaleBy16(int value, int factor) { return (value * factor) >> 4; }

// The pawn block's share of the score, white minus black: structure, then
// shelter and passed pawns, each scaled by the opponent's material.
inline int pawnBlockTerms(const PawnBlock& p, int whiteIndex, int blackIndex) {
  return (p.whitePawnScore - p.blackPawnScore) +
         scaleBy16(p.whiteKingShelter, KING_SAFETY_SCALE[blackIndex]) -
         scaleBy16(p.blackKingShelter, KING_SAFETY_SCALE[whiteIndex]) +
         scaleBy16(p.whitePassedScore, PASSED_PAWN_SCALE[blackIndex]) -
         scaleBy16(p.blackPassedScore, PASSED_PAWN_SCALE[whiteIndex]);
}

// Whether `Strong` has exactly king, bishop and knight against a bare king,
// with no pawn on the board.
template <int Strong>
bool isKbnkEnding(const Board& b) {
  constexpr int Weak = Strong ^ 1;
  return b.totalPieces(Weak) == 0 && b.totalPieces(Strong) == 6 &&
         (b.pieces(WHITE_PAWN) | b.pieces(BLACK_PAWN)) == 0 && b.pieceCount(makePiece(Strong, BISHOP)) >= 1 &&
         b.pieceCount(makePiece(Strong, KNIGHT)) >= 1;
}

// In that ending: the bonus for driving the bare king into a corner of the
// bishop's square colour, read at the bare king's own square.
template <int Strong>
int kbnkCorner(const Board& b) {
  const bool lightBishop = (b.pieces(makePiece(Strong, BISHOP)) & LIGHT_SQUARES) != 0;
  const SquareValues& corner = lightBishop ? KBNK_CORNER_LIGHT : KBNK_CORNER_DARK;
  return -corner[b.kingLocation(Strong ^ 1)];
}

// King placement blended by the opponent's scaling index: the middlegame
// and endgame table values weighted 16 - w and w over 16, each product
// rounded down on its own.
template <int Us>
int kingPlacement(const Board& b, int opponentIndex) {
  const Square k = relativeSquare<Us>(b.kingLocation(Us));
  const int endgame = KING_ENDGAME_WEIGHT[opponentIndex];
  return scaleBy16(16 - endgame, KING_MIDDLEGAME_TABLE[k]) + scaleBy16(endgame, KING_ENDGAME_TABLE[k]);
}

// Knights, bishops, rooks and queens of one side: bishop pair or bad lone
// bishop, bishop mobility and hemmed rooks as the result, closeness to the
// enemy king added to `tropism`. `Instruction`: bits are counted by the
// population-count instruction (see countBits).
template <int Us, bool Instruction = BUILT_WITH_POPCOUNT>
[[gnu::always_inline]] inline int pieceTerms(const Board& b, int& tropism) {
  const Square enemyKing = b.kingLocation(Us ^ 1);
  const Bitboard own = b.sidePieces(Us);
  const auto& distance = DISTANCE[enemyKing];
  int score = 0;

  tropism += sumTropism(b.pieces(makePiece(Us, KNIGHT)), KNIGHT_TROPISM, distance);

  const Bitboard bishops = b.pieces(makePiece(Us, BISHOP));
  const int bishopCount = b.pieceCount(makePiece(Us, BISHOP));
  if (bishopCount >= 2) {
    score += BISHOP_PAIR_BONUS;
  } else if (bishopCount == 1) {
    const Bitboard colour = (bishops & LIGHT_SQUARES) ? LIGHT_SQUARES : DARK_SQUARES;
    score -= BAD_BISHOP_PENALTY * countBits<Instruction>(b.pieces(makePiece(Us, PAWN)) & colour);
  }
  for (Bitboard bb = bishops; bb;) {
    const Square s = popFirst(bb);
    tropism += BISHOP_TROPISM[distance[s]];
    const Bitboard reach =
        diagA8H1Attacks(b.occupiedSquares045(), s) | diagA1H8Attacks(b.occupiedSquares315(), s);
    score += BISHOP_MOBILITY * countBits<Instruction>(reach & ~own);
  }

  for (Bitboard r = b.pieces(makePiece(Us, ROOK)); r;) {
    const Square s = popFirst(r);
    tropism += ROOK_TROPISM[distance[s]];
    // The neighbours on the rank, one at the edge files; all of them own men
    // means the rook is hemmed in.
    if (((PMASK_W[s] | PMASK_E[s]) & ~own) == 0) score -= ROOK_HEMMED_PENALTY;
  }

  tropism += sumTropism(b.pieces(makePiece(Us, QUEEN)), QUEEN_TROPISM, distance);
  return score;
}

// The penalty of a side that has not castled (its king was on its home
// square at set-up and has made no castling move since).
template <int Us>
int kingOnHome(const Board& b) {
  return b.castled(Us) == 0 ? -KING_ON_HOME_PENALTY : 0;
}

// Material imbalance, white minus black, from the counts of minors and
// major units (rook 1, queen 2); applied only while one side has more than
// three points of pieces.
inline int materialImbalance(const Board& b) {
  if (b.totalPieces(WHITE_SIDE) <= 3 && b.totalPieces(BLACK_SIDE) <= 3) return 0;
  constexpr int U = IMBALANCE_UNIT;
  constexpr int HALF = U >> 1;
  constexpr int QUARTER = U >> 2;
  const int wm = b.minors(WHITE_SIDE), wj = b.majors(WHITE_SIDE);
  const int bm = b.minors(BLACK_SIDE), bj = b.majors(BLACK_SIDE);
  if (wm == bm) {
    if (wj != bj) return wj > bj ? U : -U;
    const bool whiteQueen = b.pieceCount(WHITE_QUEEN) > 0;
    const bool blackQueen = b.pieceCount(BLACK_QUEEN) > 0;
    if (whiteQueen && !blackQueen) return HALF;
    if (blackQueen && !whiteQueen) return -HALF;
    return 0;
  }
  if (wj == bj) return wm > bm ? U : -U;
  if (bj - wj == 1) {  // black has the extra major unit
    if (wm > bm + 1) return U;
    return wm > bm ? -QUARTER : 0;
  }
  if (wj - bj == 1) {  // white has the extra major unit
    if (wm < bm - 1) return -U;
    return bm > wm ? QUARTER : 0;
  }
  if (wj - bj == 2 || bj - wj == 2) {
    if (wm > bm + 2) return U;
    if (bm > wm + 2) return -U;
  }
  return 0;
}

}  // namespace kest
