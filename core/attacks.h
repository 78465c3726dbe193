#pragma once
// Rotated bitboards and the attack tables looked up through them.
//
// Besides the normal occupancy the board keeps three rotated copies in which
// every file (090), every a8-h1 diagonal (045) and every a1-h8 diagonal (315)
// occupies consecutive bits. The state of a line is the 6-bit occupancy of
// its inner squares, so a sliding attack is one shift, one mask and one
// lookup. All tables are computed at compile time.

#include <array>

#include "core/types.h"

namespace kest {

using SquareTable = std::array<int, 64>;
using BitboardTable = std::array<Bitboard, 64>;
using LineAttackTable = std::array<std::array<Bitboard, 64>, 64>;  // [square][state]

// Bit index of each square in the rotated occupancies.
extern const SquareTable ROTATE_045;
extern const SquareTable ROTATE_090;
extern const SquareTable ROTATE_315;

// Single bits of squares in the normal and rotated orientations.
extern const BitboardTable SQUARE_BIT;
extern const BitboardTable SQUARE_BIT_045;
extern const BitboardTable SQUARE_BIT_090;
extern const BitboardTable SQUARE_BIT_315;

// The bits of a square in the four occupancies together (normal, a8-h1,
// file and a1-h8 orientation, the order of the position's fields), for the
// updates of a move.
struct alignas(32) RotatedBits {
  Bitboard b000, b045, b090, b315;
};
extern const std::array<RotatedBits, 64> ROTATED_BITS;

// Right shifts that bring a square's line state to the low six bits.
extern const SquareTable RANK_SHIFT;
extern const SquareTable FILE_SHIFT;
extern const SquareTable DIAGA8H1_SHIFT;
extern const SquareTable DIAGA1H8_SHIFT;

extern const LineAttackTable RANK_ATTACKS;
extern const LineAttackTable FILE_ATTACKS;
extern const LineAttackTable DIAGA8H1_ATTACKS;
extern const LineAttackTable DIAGA1H8_ATTACKS;

extern const BitboardTable KNIGHT_ATTACKS;
extern const BitboardTable KING_ATTACKS;
extern const BitboardTable WHITE_PAWN_ATTACKS;
extern const BitboardTable WHITE_PAWN_MOVES;
extern const BitboardTable WHITE_PAWN_DOUBLE_MOVES;
extern const BitboardTable BLACK_PAWN_ATTACKS;
extern const BitboardTable BLACK_PAWN_MOVES;
extern const BitboardTable BLACK_PAWN_DOUBLE_MOVES;

// Everything a rook or a bishop could reach from a square on an empty board.
extern const BitboardTable ROOK_RAYS;
extern const BitboardTable BISHOP_RAYS;

// Number of squares of each square's a8-h1 and a1-h8 diagonal.
extern const SquareTable DIAGA8H1_LENGTH;
extern const SquareTable DIAGA1H8_LENGTH;

// Line states of a square from the matching occupancy.
inline int rankState(Bitboard occ000, Square s) { return (occ000 >> RANK_SHIFT[s]) & 63; }
inline int fileState(Bitboard occ090, Square s) { return (occ090 >> FILE_SHIFT[s]) & 63; }
inline int diagA8H1State(Bitboard occ045, Square s) { return (occ045 >> DIAGA8H1_SHIFT[s]) & 63; }
inline int diagA1H8State(Bitboard occ315, Square s) { return (occ315 >> DIAGA1H8_SHIFT[s]) & 63; }

inline Bitboard rankAttacks(Bitboard occ000, Square s) { return RANK_ATTACKS[s][rankState(occ000, s)]; }
inline Bitboard fileAttacks(Bitboard occ090, Square s) { return FILE_ATTACKS[s][fileState(occ090, s)]; }
inline Bitboard diagA8H1Attacks(Bitboard occ045, Square s) {
  return DIAGA8H1_ATTACKS[s][diagA8H1State(occ045, s)];
}
inline Bitboard diagA1H8Attacks(Bitboard occ315, Square s) {
  return DIAGA1H8_ATTACKS[s][diagA1H8State(occ315, s)];
}

}  // namespace kest
