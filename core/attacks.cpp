/*
 * Computes the attack tables at compile time, with square s on file s & 7 and rank s >> 3, so a1
 * is 0 and h8 is 63. The line builders list the squares of a rank, file or diagonal, and the
 * rotation builders give each square its bit in the matching occupancy. Both must use the same
 * order along a line, because a state bit is turned back into a square by its place in that list.
 * The shift tables then select the inner squares, and the attack tables hold an answer for each of
 * the 64 states.
 */
#include "core/attacks.h"

namespace kest {
namespace {

// A line of the board as its squares in table order (files increasing for
// ranks and diagonals, rank 8 first for files, so that inner square i carries
// state bit i - 1).
struct Line {
  int length = 0;
  std::array<Square, 8> squares{};
};

// Diagonals are numbered 0 to 14: number 7 has 8 squares and number 10 has 15 - 10 = 5.
constexpr int diagonalLength(int d) { return d <= 7 ? d + 1 : 15 - d; }

// Gives the first bit of diagonal d when the diagonals are packed one after another: for d = 3 it
// is 1 + 2 + 3 = 6.
constexpr int squaresBeforeDiagonal(int d) {
  int n = 0;
  for (int k = 0; k < d; ++k) n += diagonalLength(k);
  return n;
}

// a8-h1 diagonals have constant file + rank (0-based).
constexpr Line diagonalA8H1(int d) {
  Line line;
  for (int f = 0; f < 8; ++f) {
    int r = d - f;
    if (r >= 0 && r < 8) line.squares[line.length++] = 8 * r + f;
  }
  return line;
}

// a1-h8 diagonals have constant (7 - file) + rank (0-based).
constexpr Line diagonalA1H8(int d) {
  Line line;
  for (int f = 0; f < 8; ++f) {
    int r = d - (7 - f);
    if (r >= 0 && r < 8) line.squares[line.length++] = 8 * r + f;
  }
  return line;
}

constexpr Line rankLine(int r) {
  Line line;
  for (int f = 0; f < 8; ++f) line.squares[line.length++] = 8 * r + f;
  return line;
}

// Runs from rank 8 down because buildRotate090() puts rank 8 in the lowest bit of each file.
constexpr Line fileLine(int f) {
  Line line;
  for (int r = 7; r >= 0; --r) line.squares[line.length++] = 8 * r + f;
  return line;
}

// For e4 (28), f = 4 and r = 3 give diagonal 7, which starts at bit 28, so the index is 28 + 4 =
// 32. Past diagonal 7 the first square is no longer on the a-file, hence firstFile: diagonal 9
// begins on file 2.
constexpr SquareTable buildRotate045() {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3, d = f + r;
    int firstFile = d > 7 ? d - 7 : 0;
    t[s] = squaresBeforeDiagonal(d) + (f - firstFile);
  }
  return t;
}

// Here the short diagonals before number 7 are the ones that start away from the a-file. For e4, d
// = 3 + 3 = 6, which begins at bit 21 on file 1, giving 21 + 3 = 24.
constexpr SquareTable buildRotate315() {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3, d = (7 - f) + r;
    int firstFile = d < 7 ? 7 - d : 0;
    t[s] = squaresBeforeDiagonal(d) + (f - firstFile);
  }
  return t;
}

constexpr SquareTable buildRotate090() {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) t[s] = 8 * (s & 7) + (7 - (s >> 3));
  return t;
}

constexpr BitboardTable bitsOf(const SquareTable& index) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) t[s] = Bitboard{1} << index[s];
  return t;
}

constexpr SquareTable identity() {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) t[s] = s;
  return t;
}

// Shift of a diagonal: its first rotated index + 1, or 0 for diagonals of
// one or two squares (they have no inner squares).
template <typename DiagonalOf>
constexpr SquareTable buildDiagonalShift(DiagonalOf diagonalOf, bool a8h1) {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3;
    int d = a8h1 ? f + r : (7 - f) + r;
    Line line = diagonalOf(d);
    // The + 1 steps over the edge square. Without the special case, the one-square diagonal 14
    // would get 63 + 1 = 64, an undefined shift for a 64-bit value.
    t[s] = line.length <= 2 ? 0 : squaresBeforeDiagonal(d) + 1;
  }
  return t;
}

template <typename DiagonalOf>
constexpr SquareTable buildDiagonalLength(DiagonalOf diagonalOf, bool a8h1) {
  SquareTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3;
    t[s] = diagonalOf(a8h1 ? f + r : (7 - f) + r).length;
  }
  return t;
}

// Attacks along one line: walk both ways from the square, stopping after the
// first inner square that the state marks occupied.
constexpr Bitboard lineAttacks(const Line& line, int pos, int state) {
  Bitboard b = 0;
  for (int i = pos - 1; i >= 0; --i) {
    b |= Bitboard{1} << line.squares[i];
    if (i >= 1 && i <= line.length - 2 && ((state >> (i - 1)) & 1)) break;
  }
  for (int i = pos + 1; i < line.length; ++i) {
    b |= Bitboard{1} << line.squares[i];
    if (i >= 1 && i <= line.length - 2 && ((state >> (i - 1)) & 1)) break;
  }
  return b;
}

template <typename LineOf>
constexpr LineAttackTable buildLineAttacks(LineOf lineOf) {
  LineAttackTable t{};
  for (int s = 0; s < 64; ++s) {
    Line line = lineOf(s);
    int pos = 0;
    while (line.squares[pos] != s) ++pos;
    // All 64 states are filled even for short lines, because those stray bits can produce any
    // index.
    for (int state = 0; state < 64; ++state) t[s][state] = lineAttacks(line, pos, state);
  }
  return t;
}

// File and rank are checked separately, so a step off the h-file gives an empty set instead of
// wrapping to the a-file.
constexpr Bitboard stepTo(int f, int r) {
  return (f >= 0 && f < 8 && r >= 0 && r < 8) ? Bitboard{1} << (8 * r + f) : 0;
}

// The two arrays are read in pairs. A knight on a1 keeps only (1, 2) and (2, 1), which are b3 and
// c2.
template <int N>
constexpr BitboardTable buildLeaper(const int (&df)[N], const int (&dr)[N]) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s)
    for (int k = 0; k < N; ++k) t[s] |= stepTo((s & 7) + df[k], (s >> 3) + dr[k]);
  return t;
}

constexpr int KNIGHT_DF[8] = {1, 2, 2, 1, -1, -2, -2, -1};
constexpr int KNIGHT_DR[8] = {2, 1, -1, -2, -2, -1, 1, 2};
constexpr int KING_DF[8] = {1, 1, 1, 0, -1, -1, -1, 0};
constexpr int KING_DR[8] = {1, 0, -1, -1, -1, 0, 1, 1};

// Pawn tables: one rank forward for the colour; no entries from the last rank.
constexpr BitboardTable buildPawnAttacks(int dir) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = s & 7, r = s >> 3;
    t[s] = stepTo(f - 1, r + dir) | stepTo(f + 1, r + dir);
  }
  return t;
}

constexpr BitboardTable buildPawnMoves(int dir) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) t[s] = stepTo(s & 7, (s >> 3) + dir);
  return t;
}

// The square jumped over is not considered here, so the table alone does not show that a double
// step is possible.
constexpr BitboardTable buildPawnDoubleMoves(int dir, int startRank) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s)
    if ((s >> 3) == startRank) t[s] = stepTo(s & 7, (s >> 3) + 2 * dir);
  return t;
}

}  // namespace

constinit const SquareTable ROTATE_045 = buildRotate045();
constinit const SquareTable ROTATE_090 = buildRotate090();
constinit const SquareTable ROTATE_315 = buildRotate315();

constinit const BitboardTable SQUARE_BIT = bitsOf(identity());
constinit const BitboardTable SQUARE_BIT_045 = bitsOf(buildRotate045());
constinit const BitboardTable SQUARE_BIT_090 = bitsOf(buildRotate090());
constinit const BitboardTable SQUARE_BIT_315 = bitsOf(buildRotate315());
constinit const std::array<RotatedBits, 64> ROTATED_BITS = [] {
  std::array<RotatedBits, 64> t{};
  const BitboardTable b045 = bitsOf(buildRotate045()), b090 = bitsOf(buildRotate090()),
                      b315 = bitsOf(buildRotate315());
  // The order must follow the fields of RotatedBits.
  for (int s = 0; s < 64; ++s) t[s] = {bit(s), b045[s], b090[s], b315[s]};
  return t;
}();

constinit const SquareTable RANK_SHIFT = [] {
  SquareTable t{};
  // For e4 this is 25, so the state covers bits 25 to 30, b4 to g4.
  for (int s = 0; s < 64; ++s) t[s] = 8 * (s >> 3) + 1;
  return t;
}();
constinit const SquareTable FILE_SHIFT = [] {
  SquareTable t{};
  // For e4 this is 33, and bits 33 to 38 are e7 down to e2.
  for (int s = 0; s < 64; ++s) t[s] = 8 * (s & 7) + 1;
  return t;
}();
constinit const SquareTable DIAGA8H1_SHIFT = buildDiagonalShift(diagonalA8H1, true);
constinit const SquareTable DIAGA1H8_SHIFT = buildDiagonalShift(diagonalA1H8, false);
constinit const SquareTable DIAGA8H1_LENGTH = buildDiagonalLength(diagonalA8H1, true);
constinit const SquareTable DIAGA1H8_LENGTH = buildDiagonalLength(diagonalA1H8, false);

constinit const LineAttackTable RANK_ATTACKS = buildLineAttacks([](int s) { return rankLine(s >> 3); });
constinit const LineAttackTable FILE_ATTACKS = buildLineAttacks([](int s) { return fileLine(s & 7); });
constinit const LineAttackTable DIAGA8H1_ATTACKS =
    buildLineAttacks([](int s) { return diagonalA8H1((s & 7) + (s >> 3)); });
constinit const LineAttackTable DIAGA1H8_ATTACKS =
    buildLineAttacks([](int s) { return diagonalA1H8((7 - (s & 7)) + (s >> 3)); });

constinit const BitboardTable ROOK_RAYS = [] {
  BitboardTable t{};
  // State 0 means no inner square is occupied, so the walks reach the edges.
  for (int s = 0; s < 64; ++s) t[s] = RANK_ATTACKS[s][0] | FILE_ATTACKS[s][0];
  return t;
}();
constinit const BitboardTable BISHOP_RAYS = [] {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) t[s] = DIAGA8H1_ATTACKS[s][0] | DIAGA1H8_ATTACKS[s][0];
  return t;
}();

constinit const BitboardTable KNIGHT_ATTACKS = buildLeaper(KNIGHT_DF, KNIGHT_DR);
constinit const BitboardTable KING_ATTACKS = buildLeaper(KING_DF, KING_DR);
// Squares on the first rank have entries too, although no white pawn stands there:
// isSquareAttacked() looks up the opposite colour's table from the target to find the pawns
// attacking it.
constinit const BitboardTable WHITE_PAWN_ATTACKS = buildPawnAttacks(+1);
constinit const BitboardTable WHITE_PAWN_MOVES = buildPawnMoves(+1);
// Start ranks are zero-based: 1 is the second rank, and 6 below is the seventh.
constinit const BitboardTable WHITE_PAWN_DOUBLE_MOVES = buildPawnDoubleMoves(+1, 1);
constinit const BitboardTable BLACK_PAWN_ATTACKS = buildPawnAttacks(-1);
constinit const BitboardTable BLACK_PAWN_MOVES = buildPawnMoves(-1);
constinit const BitboardTable BLACK_PAWN_DOUBLE_MOVES = buildPawnDoubleMoves(-1, 6);

}  // namespace kest
