#pragma once
// Piece-square values of pawns, knights, bishops, rooks and queens, per
// edition. The board keeps their sums up to date with every move (the king
// contributes nothing to them; its tables belong to the evaluation).

#include <array>

#include "core/types.h"

namespace kest {

// A table as the board is seen from white's side: first row rank 8, last
// row rank 1, columns a to h.
using VisualTable = std::array<int, 64>;

// Value of a white man on a square, index 0 = a1.
constexpr int whiteValue(const VisualTable& t, Square s) { return t[8 * (8 - rankOf(s)) + fileOf(s) - 1]; }

using PieceSquareTables = std::array<std::array<int, 64>, 16>;  // [piece code][square]

// Values by piece code and square, black men read at the mirrored square.
extern const PieceSquareTables PIECE_SQUARE_KESTX;
extern const PieceSquareTables PIECE_SQUARE_KEST;

template <Edition E>
constexpr const PieceSquareTables& pieceSquareTables() {
  if constexpr (E == Edition::Kestx)
    return PIECE_SQUARE_KESTX;
  else
    return PIECE_SQUARE_KEST;
}

// The tables of the full edition, also read by its evaluation tests.
extern const VisualTable PAWN_SQUARE_TABLE;
extern const VisualTable KNIGHT_SQUARE_TABLE;
extern const VisualTable BISHOP_SQUARE_TABLE;
extern const VisualTable ROOK_SQUARE_TABLE;
extern const VisualTable QUEEN_SQUARE_TABLE;

}  // namespace kest
