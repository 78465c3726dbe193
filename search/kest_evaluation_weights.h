#pragma once
// The built-in weights and tables of the earlier edition's evaluation, in
// centipawns. Its piece-square tables for pawns, knights, bishops, rooks
// and queens live with the board (core/piece_square), which keeps their
// sums; the king's endgame table is the full edition's.

#include "search/evaluation_weights.h"

namespace kest {

// Pawn structure (a passed pawn gets a flat bonus and counts with the
// structure) and king shelter, added unscaled.
inline constexpr PawnStructureWeights KEST_PAWN_STRUCTURE_WEIGHTS = {
    20,                  // doubled
    30,                  // isolated
    12,                  // backward
    15,                  // alone on its file
    30,                  // passed
    {0, -10, -20, -24},  // own pawn on the 2nd, 3rd, 4th rank, none
    {-12, -10, -8, 0},   // enemy pawn there
    10,                  // king on the d or e file, per pawnless file
    std::nullopt,        // pawn tropism: counted at every evaluation, outside the block
    std::nullopt,        // passed pawns: the flat bonus only
    std::nullopt};       // an empty edge file: its shelter and storm values as any file

// Closeness to the enemy king by king distance; pawns count at every
// evaluation, outside the pawn table.
inline constexpr DistanceValues KEST_PAWN_TROPISM = {0, 15, 10, 7, 2, 0, 0, 0};
inline constexpr DistanceValues KEST_KNIGHT_TROPISM = {0, 14, 9, 6, 1, 0, 0, 0};
inline constexpr DistanceValues KEST_BISHOP_TROPISM = {0, 12, 7, 5, 0, 0, 0, 0};
inline constexpr DistanceValues KEST_ROOK_TROPISM = {0, 10, 6, 4, 2, 0, 0, 0};
inline constexpr DistanceValues KEST_QUEEN_TROPISM = {0, 16, 12, 7, 2, 0, 0, 0};

// A king reads its middlegame table while the opponent's material (pawns
// included) exceeds this, otherwise the endgame table.
inline constexpr int KEST_KING_MIDDLEGAME_MATERIAL = 1200;

inline constexpr VisualTable KEST_KING_MIDDLEGAME_TABLE_AS_SEEN = {
    // rank 8 first, files a to h
    -90, -60, -90, -90, -90, -90, -60, -90,  //
    -40, -40, -50, -50, -50, -50, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -30, -40, -40, -40, -40, -40, -40, -30,  //
    -20, -20, -20, -20, -20, -20, -20, -20,  //
    0,   20,  40,  -20, 0,   -20, 40,  20};
inline constexpr SquareValues KEST_KING_MIDDLEGAME_TABLE =
    detail::bySquare(KEST_KING_MIDDLEGAME_TABLE_AS_SEEN);

// Material imbalance: the one amount it adds or takes.
inline constexpr int KEST_IMBALANCE = 120;

}  // namespace kest
