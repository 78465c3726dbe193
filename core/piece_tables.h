#pragma once
// Properties of each piece code, looked up by the incremental updates.

#include <array>

#include "core/types.h"

namespace kest {

using PieceProperty = std::array<int, 16>;

namespace detail {
constexpr PieceProperty byKind(int knight, int pawn, int king, int bishop, int rook, int queen) {
  PieceProperty t{};
  const int v[8] = {0, knight, pawn, king, 0, bishop, rook, queen};
  for (int c = 0; c < 16; ++c) t[c] = v[c & 7];
  return t;
}
}  // namespace detail

// Material in centipawns; the king counts 0.
inline constexpr PieceProperty MATERIAL_VALUE = detail::byKind(300, 100, 0, 300, 500, 900);
// Weight in the material index: P 1, N 3, B 3, R 5, Q 9.
inline constexpr PieceProperty MATERIAL_INDEX_WEIGHT = detail::byKind(3, 1, 0, 3, 5, 9);
// Weight in the piece totals, pawns not counted.
inline constexpr PieceProperty PIECE_TOTAL_WEIGHT = detail::byKind(3, 0, 0, 3, 5, 9);
inline constexpr PieceProperty MINOR_COUNT = detail::byKind(1, 0, 0, 1, 0, 0);
// Major units: a rook 1, a queen 2.
inline constexpr PieceProperty MAJOR_UNITS = detail::byKind(0, 0, 0, 0, 1, 2);
// The men that enter the pawn signature.
inline constexpr PieceProperty PAWN_OR_KING = detail::byKind(0, 1, 1, 0, 0, 0);

// The twelve piece codes in set-up order: white P N B R Q K, then black.
inline constexpr Piece SETUP_ORDER[12] = {WHITE_PAWN,   WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK,
                                          WHITE_QUEEN,  WHITE_KING,   BLACK_PAWN,   BLACK_KNIGHT,
                                          BLACK_BISHOP, BLACK_ROOK,   BLACK_QUEEN,  BLACK_KING};

}  // namespace kest
