#pragma once
// Bit scans and population count on bitboards.

#include <bit>

#include "core/types.h"

namespace kest {

// Lowest set bit; 127 for an empty bitboard.
inline int firstOne(Bitboard b) { return b ? std::countr_zero(b) : 127; }

// Highest set bit; -1 for an empty bitboard.
inline int lastOne(Bitboard b) { return b ? 63 - std::countl_zero(b) : -1; }

// The number of set bits. With the processor's population-count
// instruction available to the build (for instance -mpopcnt) it is that
// instruction; otherwise a branch-free count over the bit pairs, nibbles
// and bytes, which a portable build gets inline instead of a library call.
inline int bitCnt(Bitboard b) {
#if defined(__POPCNT__)
  return std::popcount(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
  return static_cast<int>((b * 0x0101010101010101ull) >> 56);
#endif
}

// Removes and returns the lowest set bit of a non-empty bitboard.
inline Square popFirst(Bitboard& b) {
  Square s = std::countr_zero(b);
  b &= b - 1;
  return s;
}

}  // namespace kest
