#pragma once
// The built-in weights and tables of the full edition's evaluation, in
// centipawns. None of them can be changed at run time.
//
// Square tables are indexed by square (a1 = 0) and give the value for a white
// man; a black man reads the vertically mirrored square. In the source they
// are written as the board is seen from white's side: first row rank 8, last
// row rank 1, columns a to h.

#include <array>
#include <optional>

#include "core/geometry.h"
#include "core/piece_square.h"
#include "core/types.h"

namespace kest {

using SquareValues = std::array<int, 64>;   // by square, a1 = 0
using DistanceValues = std::array<int, 8>;  // by king distance 0 ... 7
using ScalingTable = std::array<int, 64>;   // factors over 16 by scaling index

// The square a side's man reads in the square tables: its own square for
// white, the vertically mirrored one for black.
template <int Side>
constexpr Square relativeSquare(Square s) {
  return Side == WHITE_SIDE ? s : mirrorSquare(s);
}

namespace detail {

// Converts a table written rank 8 first into one indexed by square.
constexpr SquareValues bySquare(const VisualTable& visual) {
  SquareValues t{};
  for (Square s = 0; s < 64; ++s) t[s] = whiteValue(visual, s);
  return t;
}

// The same table mirrored left to right.
constexpr SquareValues mirrorFiles(const SquareValues& t) {
  SquareValues m{};
  for (Square s = 0; s < 64; ++s) m[s] = t[s ^ 7];
  return m;
}

// A scaling table from its values at the indices 0 ... 8; every index from
// 9 up holds `rest`.
constexpr ScalingTable scaling(const std::array<int, 9>& first, int rest) {
  ScalingTable t{};
  for (int i = 0; i < 64; ++i) t[i] = i < 9 ? first[i] : rest;
  return t;
}

}  // namespace detail

// Pawn structure.
inline constexpr DistanceValues PAWN_TROPISM = {0, 19, 14, 11, 6, 0, 0, 0};
inline constexpr int PASSED_PAWN_BASE = 30;
inline constexpr int PASSED_PAWN_SUPPORTED = 5;
inline constexpr int PASSED_PAWN_ADVANCED = 5;
inline constexpr int PASSED_PAWN_KING_NEAR = 5;
inline constexpr int DOUBLED_PAWN_PENALTY = 15;
inline constexpr int ISOLATED_PAWN_PENALTY = 30;
inline constexpr int BACKWARD_PAWN_PENALTY = 12;
inline constexpr int LONE_FILE_PAWN_BONUS = 20;

// The numbers and terms of the pawn-structure block and of the king
// shelter, in a record so that one routine serves both editions: a term
// only one edition's block has is an optional, empty in the other's record.
// Shelter and storm values are by the first of the king's 2nd, 3rd and 4th
// ranks that holds a pawn of that side on the file, or none.
struct ShelterWeights {
  int rank2, rank3, rank4, none;
};
// What a passed pawn gets beyond the base bonus: a bonus by its square (as
// white sees it, a black pawn read at the mirrored square), one with an own
// pawn on a neighbouring square (PMASK_NEIGHBOURS), and on its 6th or 7th
// rank one for the advance and one more with its own king next to it.
struct PassedPawnBonuses {
  SquareValues bySquare;
  int supported, advanced, kingNear;
};
struct PawnStructureWeights {
  int doubled, isolated, backward, loneFile, passedBase;
  ShelterWeights shelter;  // own pawns in front of the king
  ShelterWeights storm;    // enemy pawns there
  int openFileNearKing;    // king on the d or e file, per pawnless file
  // Pawn tropism, by the distance to the enemy king, counted with the
  // structure; without it the evaluation counts pawn tropism of its own.
  std::optional<DistanceValues> tropism;
  std::optional<PassedPawnBonuses> passedBonuses;
  // A shelter's edge file with no pawn of either colour is worth minus this
  // instead of its shelter and storm values.
  std::optional<int> emptyEdgeFilePenalty;
};

// Bonus per passed pawn by its square.
inline constexpr VisualTable PASSED_PAWN_TABLE_AS_SEEN = {
    // rank 8 first, files a to h
    0,  0,  0,  0,  0,  0,  0,  0,   //
    35, 30, 30, 30, 30, 30, 30, 35,  //
    20, 20, 20, 20, 20, 20, 20, 20,  //
    15, 15, 15, 15, 15, 15, 15, 15,  //
    5,  5,  5,  5,  5,  5,  5,  5,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0,   //
    0,  0,  0,  0,  0,  0,  0,  0};
inline constexpr SquareValues PASSED_PAWN_TABLE = detail::bySquare(PASSED_PAWN_TABLE_AS_SEEN);

// King shelter: own pawns in front of the king and enemy pawns storming it,
// by the first of the king's 2nd, 3rd and 4th ranks that holds one.
inline constexpr int OPEN_FILE_NEAR_KING_PENALTY = 30;
inline constexpr int SHELTER_PAWN_RANK2 = 10;
inline constexpr int SHELTER_PAWN_RANK3 = -12;
inline constexpr int SHELTER_PAWN_RANK4 = -18;
inline constexpr int SHELTER_PAWN_NONE = -24;
inline constexpr int STORM_PAWN_RANK2 = -22;
inline constexpr int STORM_PAWN_RANK3 = -19;
inline constexpr int STORM_PAWN_RANK4 = -12;
inline constexpr int STORM_PAWN_NONE = 7;
inline constexpr int EMPTY_EDGE_FILE_PENALTY = 50;

inline constexpr PawnStructureWeights PAWN_STRUCTURE_WEIGHTS = {
    DOUBLED_PAWN_PENALTY,
    ISOLATED_PAWN_PENALTY,
    BACKWARD_PAWN_PENALTY,
    LONE_FILE_PAWN_BONUS,
    PASSED_PAWN_BASE,
    {SHELTER_PAWN_RANK2, SHELTER_PAWN_RANK3, SHELTER_PAWN_RANK4, SHELTER_PAWN_NONE},
    {STORM_PAWN_RANK2, STORM_PAWN_RANK3, STORM_PAWN_RANK4, STORM_PAWN_NONE},
    OPEN_FILE_NEAR_KING_PENALTY,
    PAWN_TROPISM,
    PassedPawnBonuses{PASSED_PAWN_TABLE, PASSED_PAWN_SUPPORTED, PASSED_PAWN_ADVANCED, PASSED_PAWN_KING_NEAR},
    EMPTY_EDGE_FILE_PENALTY};

// Closeness of pieces to the enemy king.
inline constexpr DistanceValues KNIGHT_TROPISM = {0, 14, 9, 6, 1, 0, 0, 0};
inline constexpr DistanceValues BISHOP_TROPISM = {0, 12, 7, 5, 0, 0, 0, 0};
inline constexpr DistanceValues ROOK_TROPISM = {0, 12, 8, 6, 4, 2, 0, 0};
inline constexpr DistanceValues QUEEN_TROPISM = {0, 22, 18, 13, 8, 6, 4, 0};

// Piece terms.
inline constexpr int BISHOP_PAIR_BONUS = 30;
inline constexpr int BAD_BISHOP_PENALTY = 4;
inline constexpr int BISHOP_MOBILITY = 3;
inline constexpr int ROOK_HEMMED_PENALTY = 20;
inline constexpr int KING_ON_HOME_PENALTY = 20;
inline constexpr int IMBALANCE_UNIT = 120;

// King placement, blended between these two by the opponent's material.
inline constexpr VisualTable KING_MIDDLEGAME_TABLE_AS_SEEN = {
    // rank 8 first, files a to h
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -40, -40, -40, -40, -40, -40, -40, -40,  //
    -20, -20, -20, -20, -20, -20, -20, -20,  //
    0,   20,  40,  -20, 0,   -20, 40,  20};
inline constexpr SquareValues KING_MIDDLEGAME_TABLE = detail::bySquare(KING_MIDDLEGAME_TABLE_AS_SEEN);

inline constexpr VisualTable KING_ENDGAME_TABLE_AS_SEEN = {
    // rank 8 first, files a to h
    0,  10, 20, 30, 30, 20, 10, 0,   //
    10, 20, 30, 40, 40, 30, 20, 10,  //
    20, 30, 40, 50, 50, 40, 30, 20,  //
    30, 40, 50, 60, 60, 50, 40, 30,  //
    30, 40, 50, 60, 60, 50, 40, 30,  //
    20, 30, 40, 50, 50, 40, 30, 20,  //
    10, 20, 30, 40, 40, 30, 20, 10,  //
    0,  10, 20, 30, 30, 20, 10, 0};
inline constexpr SquareValues KING_ENDGAME_TABLE = detail::bySquare(KING_ENDGAME_TABLE_AS_SEEN);

// King, bishop and knight against a bare king: read at the bare king's own
// square (not mirrored for colour), by the colour of the bishop's square.
inline constexpr VisualTable KBNK_CORNER_LIGHT_AS_SEEN = {
    // rank 8 first, files a to h
    -100, -90, -80, -70, -60, -50, -40, -30,  //
    -90,  -80, -70, -60, -50, -40, -30, -40,  //
    -80,  -70, -60, -50, -40, -30, -40, -50,  //
    -70,  -60, -50, -40, -30, -40, -50, -60,  //
    -60,  -50, -40, -30, -40, -50, -60, -70,  //
    -50,  -40, -30, -40, -50, -60, -70, -80,  //
    -40,  -30, -40, -50, -60, -70, -80, -90,  //
    -30,  -40, -50, -60, -70, -80, -90, -100};
inline constexpr SquareValues KBNK_CORNER_LIGHT = detail::bySquare(KBNK_CORNER_LIGHT_AS_SEEN);

inline constexpr SquareValues KBNK_CORNER_DARK = detail::mirrorFiles(KBNK_CORNER_LIGHT);

// Factors over 16 by the opponent's scaling index (its material index shifted
// right by one): shelter fades out as the opponent's material goes, passed
// pawns grow, and the king moves from its middlegame to its endgame table.
inline constexpr ScalingTable KING_SAFETY_SCALE = detail::scaling({0, 2, 4, 6, 8, 10, 12, 14, 16}, 16);
inline constexpr ScalingTable PASSED_PAWN_SCALE = detail::scaling({32, 32, 32, 32, 32, 32, 32, 20, 18}, 16);
inline constexpr ScalingTable KING_ENDGAME_WEIGHT = detail::scaling({16, 16, 16, 16, 16, 16, 16, 10, 5}, 0);

}  // namespace kest
