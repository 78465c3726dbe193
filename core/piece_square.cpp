/*
 * Turns hand-written square values for five kinds of men, in two editions, into lookup tables
 * indexed by piece code and square. The arrays are laid out as a board diagram with rank 8 on top,
 * while squares are numbered from a1, so build converts each square through whiteValue and mirrors
 * the ranks for black. The results are constants computed at compile time, and a change to one
 * diagram entry alters the values of both colours.
 */
#include "core/piece_square.h"

namespace kest {
namespace {

// A white pawn on e2 reads entry 8 * (8 - 2) + 5 - 1 = 52, worth -40, and on e4 entry 36, worth 8,
// so the double step gains 48. The first and last rows are ranks where no pawn can stand.
constexpr VisualTable PAWN_X = {0,  0,  0,  0,   0,   0,  0,  0,   //
                                27, 32, 37, 42,  42,  37, 32, 27,  //
                                18, 22, 26, 28,  28,  26, 22, 18,  //
                                7,  10, 13, 16,  16,  13, 10, 7,   //
                                2,  4,  6,  8,   8,   6,  4,  2,   //
                                1,  2,  3,  -10, -10, 3,  2,  1,   //
                                0,  0,  0,  -40, -40, 0,  0,  0,   //
                                0,  0,  0,  0,   0,   0,  0,  0};

// The -30 entries are b1 and g1, so a white knight gains 35 by going from g1 to f3.
constexpr VisualTable KNIGHT_X = {-10, -10, -10, -10, -10, -10, -10, -10,  //
                                  -10, 0,   0,   0,   0,   0,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   0,   0,   0,   0,   0,   -10,  //
                                  -10, -30, -10, -10, -10, -10, -30, -10};

// The -20 entries fall on c1 and f1, where white's bishops start; for black the mirror puts them
// on c8 and f8.
constexpr VisualTable BISHOP_X = {-10, -10, -10, -10, -10, -10, -10, -10,  //
                                  -10, 0,   0,   0,   0,   0,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   0,   0,   0,   0,   0,   -10,  //
                                  -10, -10, -20, -10, -10, -20, -10, -10};

// The row of tens is rank 7 for white and rank 2 for black.
constexpr VisualTable ROOK_X = {0,  0,  0,  0,  0,  0,  0,  0,   //
                                10, 10, 10, 10, 10, 10, 10, 10,  //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                -5, 0,  0,  0,  0,  0,  0,  -5};

// Both editions read this table, the earlier one for its bishops as well as its queens, so a
// change here alters three sets of values.
constexpr VisualTable QUEEN_X = {-2, -2, -2, -2, -2, -2, -2, -2,  //
                                 -2, 8,  5,  5,  5,  5,  8,  -2,  //
                                 -2, 3,  3,  5,  5,  3,  3,  -2,  //
                                 -2, 2,  5,  4,  4,  5,  2,  -2,  //
                                 -2, 2,  5,  4,  4,  5,  2,  -2,  //
                                 -2, 3,  3,  5,  5,  3,  3,  -2,  //
                                 -2, 8,  5,  5,  5,  5,  8,  -2,  //
                                 -2, -2, -2, -2, -2, -2, -2, -2};

// The earlier edition's tables.
constexpr VisualTable PAWN_K = {0, 0,  0,  0,   0,   0,  0,  0,  //
                                5, 10, 15, 20,  20,  15, 10, 5,  //
                                4, 8,  12, 16,  16,  12, 8,  4,  //
                                3, 6,  9,  12,  12,  9,  6,  3,  //
                                2, 4,  6,  8,   8,   6,  4,  2,  //
                                1, 2,  3,  -10, -10, 3,  2,  1,  //
                                0, 0,  0,  -40, -40, 0,  0,  0,  //
                                0, 0,  0,  0,   0,   0,  0,  0};

// The rows read the same from top and bottom, so knights of both colours score alike on a given
// square.
constexpr VisualTable KNIGHT_K = {-20, -10, -10, -10, -10, -10, -10, -20,  //
                                  -10, 0,   0,   3,   3,   0,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   10,  10,  5,   0,   -10,  //
                                  -10, 0,   5,   5,   5,   5,   0,   -10,  //
                                  -10, 0,   0,   3,   3,   0,   0,   -10,  //
                                  -20, -10, -10, -10, -10, -10, -10, -20};

// Differs from ROOK_X only on a1 and h1, which cost nothing here.
constexpr VisualTable ROOK_K = {0,  0,  0,  0,  0,  0,  0,  0,   //
                                10, 10, 10, 10, 10, 10, 10, 10,  //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0,   //
                                0,  0,  0,  0,  0,  0,  0,  0};

// The table of each kind of man that has one (the king has none).
struct KindTables {
  // The calls to build fill these fields by position, and all five have the same type, so
  // reordering them would swap tables without a compile error.
  const VisualTable* knight;
  const VisualTable* pawn;
  const VisualTable* bishop;
  const VisualTable* rook;
  const VisualTable* queen;
};

constexpr PieceSquareTables build(const KindTables& k) {
  PieceSquareTables t{};
  for (int side = 0; side < 2; ++side) {
    // The index is the kind code, in the same order as in byKind of piece_tables.h: knight 1, pawn
    // 2, king 3, bishop 5, rook 6, queen 7.
    const VisualTable* byKind[8] = {nullptr, k.knight, k.pawn, nullptr, nullptr, k.bishop, k.rook, k.queen};
    for (int kind = 0; kind < 8; ++kind) {
      // Codes without a table keep the zeros t was created with.
      if (!byKind[kind]) continue;
      // s ^ 56 flips the rank and keeps the file: a black pawn on e7, square 52, reads square 12,
      // e2, and gets -40. Black's values are not negated here.
      for (int s = 0; s < 64; ++s)
        t[makePiece(side, kind)][s] = whiteValue(*byKind[kind], side == 0 ? s : (s ^ 56));
    }
  }
  return t;
}

}  // namespace

// These are copies in diagram order, rank 8 first, so they need whiteValue rather than a plain
// square index. The tables by piece code are built from the _X arrays, not from these.
constinit const VisualTable PAWN_SQUARE_TABLE = PAWN_X;
constinit const VisualTable KNIGHT_SQUARE_TABLE = KNIGHT_X;
constinit const VisualTable BISHOP_SQUARE_TABLE = BISHOP_X;
constinit const VisualTable ROOK_SQUARE_TABLE = ROOK_X;
constinit const VisualTable QUEEN_SQUARE_TABLE = QUEEN_X;

constinit const PieceSquareTables PIECE_SQUARE_KESTX =
    build({&KNIGHT_X, &PAWN_X, &BISHOP_X, &ROOK_X, &QUEEN_X});
// Here a white pawn on e7 is worth 20 against 42 in the full edition, and a white knight on b1
// costs 10 instead of 30.
constinit const PieceSquareTables PIECE_SQUARE_KEST =
    build({&KNIGHT_K, &PAWN_K, &QUEEN_X, &ROOK_K, &QUEEN_X});

}  // namespace kest
