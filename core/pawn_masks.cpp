/*
 * Computes, for each of the 64 squares, bitboards of the squares that stand in a fixed relation to
 * it. Small builders make the basic shapes, a run along a file or one neighbouring square, and
 * unite merges them into wider masks. They all place squares through at, which yields an empty
 * bitboard off the board, so edge files need no case of their own.
 */
#include "core/pawn_masks.h"

namespace kest {
namespace {

// File and rank count from 0, so e4 is at(4, 3), bit 28. Without the range test, file 8 on that
// rank would give bit 32, which is a5.
constexpr Bitboard at(int f, int r) {
  return (f >= 0 && f < 8 && r >= 0 && r < 8) ? Bitboard{1} << (8 * r + f) : 0;
}

// Squares on file (f + df) strictly above (dir > 0) or below (dir < 0) rank r.
constexpr BitboardTable ray(int df, int dir) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) {
    int f = (s & 7) + df;
    // dir is both the first offset and the step, so it must not be 0. For e4, df +1 and dir +1
    // gather f5 to f8.
    for (int r = (s >> 3) + dir; r >= 0 && r < 8; r += dir) t[s] |= at(f, r);
  }
  return t;
}

constexpr BitboardTable single(int df, int dr) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) t[s] = at((s & 7) + df, (s >> 3) + dr);
  return t;
}

constexpr BitboardTable unite(const BitboardTable& a, const BitboardTable& b) {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s) t[s] = a[s] | b[s];
  return t;
}

constexpr BitboardTable adjacentFiles() {
  BitboardTable t{};
  for (int s = 0; s < 64; ++s)
    for (int r = 0; r < 8; ++r) t[s] |= at((s & 7) - 1, r) | at((s & 7) + 1, r);
  return t;
}

}  // namespace

constinit const BitboardTable PMASK_N = ray(0, +1);
constinit const BitboardTable PMASK_S = ray(0, -1);
constinit const BitboardTable PMASK_NW = ray(-1, +1);
constinit const BitboardTable PMASK_SW = ray(-1, -1);
constinit const BitboardTable PMASK_NE = ray(+1, +1);
constinit const BitboardTable PMASK_SE = ray(+1, -1);
constinit const BitboardTable PMASK_W = single(-1, 0);
constinit const BitboardTable PMASK_E = single(+1, 0);
constinit const BitboardTable PSQUARE_NW = single(-1, +1);
constinit const BitboardTable PSQUARE_NE = single(+1, +1);
constinit const BitboardTable PSQUARE_SW = single(-1, -1);
constinit const BitboardTable PSQUARE_SE = single(+1, -1);
constinit const BitboardTable PMASK_ADJACENT_FILES = adjacentFiles();
constinit const BitboardTable PMASK_ADJACENT_NORTH = unite(ray(-1, +1), ray(+1, +1));
constinit const BitboardTable PMASK_ADJACENT_SOUTH = unite(ray(-1, -1), ray(+1, -1));
constinit const BitboardTable PMASK_PASSED_WHITE = unite(unite(ray(-1, +1), ray(0, +1)), ray(+1, +1));
constinit const BitboardTable PMASK_PASSED_BLACK = unite(unite(ray(-1, -1), ray(0, -1)), ray(+1, -1));
// The square itself is absent, since neither ray includes its own rank.
constinit const BitboardTable PMASK_FILE = unite(ray(0, +1), ray(0, -1));
constinit const BitboardTable PMASK_NEIGHBOURS =
    unite(unite(unite(single(-1, 0), single(+1, 0)), unite(single(-1, +1), single(+1, +1))),
          unite(single(-1, -1), single(+1, -1)));

}  // namespace kest
