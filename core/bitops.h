#pragma once
// Bit scans and population count on bitboards.

#include <bit>

#include "core/types.h"

namespace kest {

// Lowest set bit; 127 for an empty bitboard.
inline int firstOne(Bitboard b) { return b ? std::countr_zero(b) : 127; }

// Highest set bit; -1 for an empty bitboard.
inline int lastOne(Bitboard b) { return b ? 63 - std::countl_zero(b) : -1; }

inline int bitCnt(Bitboard b) { return std::popcount(b); }

// Removes and returns the lowest set bit of a non-empty bitboard.
inline Square popFirst(Bitboard& b) {
  Square s = std::countr_zero(b);
  b &= b - 1;
  return s;
}

}  // namespace kest
