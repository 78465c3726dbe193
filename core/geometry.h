#pragma once
// Coordinate tables of the board: masks of ranks and files, the king
// distance, the square colours and the vertical mirror. All of them are
// computed at compile time and never change.

#include <array>

#include "core/types.h"

namespace kest {

namespace detail {

constexpr std::array<Bitboard, 9> buildRankMasks() {
  std::array<Bitboard, 9> m{};
  for (int r = 1; r <= 8; ++r)
    for (int f = 1; f <= 8; ++f) m[r] |= bit(squareAt(f, r));
  return m;
}

constexpr std::array<Bitboard, 10> buildFileMasks() {
  std::array<Bitboard, 10> m{};
  for (int f = 1; f <= 8; ++f)
    for (int r = 1; r <= 8; ++r) m[f] |= bit(squareAt(f, r));
  return m;
}

constexpr std::array<std::array<int, 64>, 64> buildDistance() {
  std::array<std::array<int, 64>, 64> d{};
  for (int a = 0; a < 64; ++a)
    for (int b = 0; b < 64; ++b) {
      int df = fileOf(a) - fileOf(b);
      int dr = rankOf(a) - rankOf(b);
      df = df < 0 ? -df : df;
      dr = dr < 0 ? -dr : dr;
      d[a][b] = df > dr ? df : dr;
    }
  return d;
}

constexpr Bitboard buildLightSquares() {
  Bitboard b = 0;
  for (int s = 0; s < 64; ++s)
    if ((fileOf(s) + rankOf(s)) % 2 == 1) b |= bit(s);
  return b;
}

}  // namespace detail

// RANK_MASK[r], r = 1..8; FILE_MASK[f], f = 1..8, with empty entries 0 and 9
// so that the neighbours f - 1 and f + 1 of every file can be looked up.
inline constexpr std::array<Bitboard, 9> RANK_MASK = detail::buildRankMasks();
inline constexpr std::array<Bitboard, 10> FILE_MASK = detail::buildFileMasks();

// King distance: max(|file difference|, |rank difference|).
inline constexpr std::array<std::array<int, 64>, 64> DISTANCE = detail::buildDistance();

// Squares whose file number plus rank number (both from 1) is odd: a8, h1, b1 ...
inline constexpr Bitboard LIGHT_SQUARES = detail::buildLightSquares();
inline constexpr Bitboard DARK_SQUARES = ~LIGHT_SQUARES;

// Mirror a square vertically (same file, rank 9 - r).
constexpr Square mirrorSquare(Square s) { return s ^ 56; }

}  // namespace kest
