#pragma once
// The shape of the weights of the full-strength evaluation: every weight
// is a pair of a middle-game and an end-game value in centipawns, and the
// record is one flat array of them, cut into named fields. The engine
// compiles one record in as constants (search/full_evaluation_weights.h,
// written by the tuner); the tuner reads, changes and writes records of
// this shape at run time.

#include <array>
#include <cstddef>
#include <string_view>

namespace kest {

// One weight: its value in the middle game and in the end game; the
// evaluation blends the two by the game phase.
struct Weight {
  int mg = 0;
  int eg = 0;
  friend constexpr bool operator==(const Weight&, const Weight&) = default;
};

// The fields of the record in their order. Tables by piece kind use the
// order pawn, knight, bishop, rook, queen, king (`PieceIndex`); tables by
// square are indexed a1 = 0 from white's side, black reading the
// vertically mirrored square; tables by rank count from the side's own
// back rank (index 0 = rank 1).
enum class Field : int {
  Material,          // by piece index, pawn to queen
  PieceSquare,       // 6 x 64: by piece index, then square
  KnightMobility,    // by reachable squares 0 ... 8
  BishopMobility,    // 0 ... 13
  RookMobility,      // 0 ... 14
  QueenMobility,     // 0 ... 27
  Doubled,           // pawn with an own pawn in front of it on its file
  Isolated,          // no own pawn on either neighbouring file
  Backward,          // no own pawn beside or behind it, no enemy pawn in front
  LoneFile,          // the only pawn of either colour on its file
  Connected,         // by rank: pawn with an own pawn beside it or defending it
  PawnTropism,       // by king distance 0 ... 7 of a pawn to the enemy king
  PassedRank,        // by rank
  PassedSupported,   // passed pawn with an own pawn on a neighbouring square
  PassedFreePath,    // by rank: nothing stands on the squares in front of it
  PassedBlocked,     // by rank: the square in front of it is occupied
  PassedOwnKing,     // per rank step above the 3rd times the own king's distance to its stop square
  PassedEnemyKing,   // the same with the enemy king's distance
  Shelter,           // by shelter file (edge, middle, inner), then own pawn nearest rank (ShelterIndex)
  Storm,             // the same for enemy pawns there
  OpenFileNearKing,  // king on the d or e file: per pawnless file around it
  EmptyEdgeFile,     // the edge file of the king's wing holds no pawn
  KnightTropism,     // by king distance to the enemy king
  BishopTropism,
  RookTropism,
  QueenTropism,
  KingAttack,  // by attack units on the enemy king's zone, 0 ... 31
  BishopPair,
  BadBishop,         // lone bishop: per own pawn on its square colour
  RookHemmed,        // rook whose neighbours on its rank are own men or the edge
  RookOpenFile,      // no pawn on the rook's file
  RookHalfOpenFile,  // no own pawn on it, an enemy one
  KnightOutpost,     // on the 4th to 6th rank, defended by a pawn, no enemy pawn can drive it off
  BishopOutpost,
  ThreatByPawn,   // by piece index of the enemy piece a pawn attacks, knight to queen
  ThreatByMinor,  // by piece index of the enemy piece a knight or bishop attacks, pawn to queen
  ThreatByRook,   // by piece index of the enemy piece a rook attacks, pawn to queen
  Hanging,        // enemy piece or pawn attacked and not defended
  Imbalance,      // per quarter unit of the material-imbalance rule
  Tempo,          // the side to move
  Count
};

struct FieldShape {
  std::string_view name;
  int count;
};

// Names and sizes of the fields, in the order of `Field`.
inline constexpr std::array<FieldShape, static_cast<std::size_t>(Field::Count)> FIELD_SHAPES = {{
    {"material", 5},
    {"piece_square", 6 * 64},
    {"knight_mobility", 9},
    {"bishop_mobility", 14},
    {"rook_mobility", 15},
    {"queen_mobility", 28},
    {"doubled", 1},
    {"isolated", 1},
    {"backward", 1},
    {"lone_file", 1},
    {"connected", 8},
    {"pawn_tropism", 8},
    {"passed_rank", 8},
    {"passed_supported", 1},
    {"passed_free_path", 8},
    {"passed_blocked", 8},
    {"passed_own_king", 1},
    {"passed_enemy_king", 1},
    {"shelter", 12},
    {"storm", 12},
    {"open_file_near_king", 1},
    {"empty_edge_file", 1},
    {"knight_tropism", 8},
    {"bishop_tropism", 8},
    {"rook_tropism", 8},
    {"queen_tropism", 8},
    {"king_attack", 32},
    {"bishop_pair", 1},
    {"bad_bishop", 1},
    {"rook_hemmed", 1},
    {"rook_open_file", 1},
    {"rook_half_open_file", 1},
    {"knight_outpost", 1},
    {"bishop_outpost", 1},
    {"threat_by_pawn", 6},
    {"threat_by_minor", 6},
    {"threat_by_rook", 6},
    {"hanging", 1},
    {"imbalance", 1},
    {"tempo", 1},
}};

namespace detail {
constexpr std::array<int, FIELD_SHAPES.size() + 1> fieldOffsets() {
  std::array<int, FIELD_SHAPES.size() + 1> offsets{};
  for (std::size_t i = 0; i < FIELD_SHAPES.size(); ++i) offsets[i + 1] = offsets[i] + FIELD_SHAPES[i].count;
  return offsets;
}
}  // namespace detail

// Where each field starts in the flat record; the last entry is the size.
inline constexpr std::array<int, FIELD_SHAPES.size() + 1> FIELD_OFFSETS = detail::fieldOffsets();

constexpr int fieldOffset(Field f) { return FIELD_OFFSETS[static_cast<std::size_t>(f)]; }
constexpr int fieldCount(Field f) { return FIELD_SHAPES[static_cast<std::size_t>(f)].count; }

inline constexpr int WEIGHT_COUNT = FIELD_OFFSETS.back();

// The piece index of the tables by kind.
enum PieceIndex : int { PAWN_INDEX, KNIGHT_INDEX, BISHOP_INDEX, ROOK_INDEX, QUEEN_INDEX, KING_INDEX };

// Entries of the shelter and storm fields: 4 x the file of the king's wing
// (edge, middle, inner) + the first of the king's 2nd, 3rd and 4th ranks of
// that file that holds such a pawn, or none.
enum ShelterIndex : int { SHELTER_RANK2, SHELTER_RANK3, SHELTER_RANK4, SHELTER_NONE };
enum ShelterFile : int { EDGE_FILE, MIDDLE_FILE, INNER_FILE };

// The king-attack table's last entry: more units read it.
inline constexpr int MAX_ATTACK_UNITS = 31;

// The whole record.
struct FullWeights {
  std::array<Weight, WEIGHT_COUNT> w{};

  constexpr const Weight& at(Field f, int i = 0) const {
    return w[static_cast<std::size_t>(fieldOffset(f) + i)];
  }
  constexpr Weight& at(Field f, int i = 0) { return w[static_cast<std::size_t>(fieldOffset(f) + i)]; }
  friend constexpr bool operator==(const FullWeights&, const FullWeights&) = default;
};

}  // namespace kest
