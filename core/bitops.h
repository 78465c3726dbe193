#pragma once
// Bit scans and population count on bitboards.

#include <bit>

#include "core/types.h"

namespace kest {

// Lowest set bit; 127 for an empty bitboard.
inline int firstOne(Bitboard b) { return b ? std::countr_zero(b) : 127; }

// Highest set bit; -1 for an empty bitboard.
inline int lastOne(Bitboard b) { return b ? 63 - std::countl_zero(b) : -1; }

// The number of set bits. With `Instruction` it is the processor's
// population-count instruction, which only code built for processors that
// have it may ask for: a build for them (-mpopcnt), or a function of the
// POPCOUNT_TARGET, called once processorCountsBits() has said yes.
// Otherwise it is a branch-free count over the bit pairs, nibbles and
// bytes, inline on any processor.
template <bool Instruction>
[[gnu::always_inline]] inline int countBits(Bitboard b) {
  if constexpr (Instruction) {
    return __builtin_popcountll(b);
  } else {
    b = b - ((b >> 1) & 0x5555555555555555ull);
    b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0Full;
    return static_cast<int>((b * 0x0101010101010101ull) >> 56);
  }
}

// Whether the whole build may use the instruction.
#if defined(__POPCNT__)
inline constexpr bool BUILT_WITH_POPCOUNT = true;
#else
inline constexpr bool BUILT_WITH_POPCOUNT = false;
#endif

// The attribute of functions compiled for processors with the instruction,
// and whether the processor running the program is one of them.
#if defined(__x86_64__) || defined(__i386__)
#define KEST_POPCOUNT_TARGET [[gnu::target("popcnt")]]
inline bool processorCountsBits() {
  __builtin_cpu_init();
  return BUILT_WITH_POPCOUNT || __builtin_cpu_supports("popcnt");
}
#else
#define KEST_POPCOUNT_TARGET
inline bool processorCountsBits() { return BUILT_WITH_POPCOUNT; }
#endif

inline int bitCnt(Bitboard b) { return countBits<BUILT_WITH_POPCOUNT>(b); }

// Removes and returns the lowest set bit of a non-empty bitboard.
inline Square popFirst(Bitboard& b) {
  Square s = std::countr_zero(b);
  b &= b - 1;
  return s;
}

}  // namespace kest
