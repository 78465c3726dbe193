#pragma once
// What the value of a main-table record is: the score itself or a bound on
// it. The names are the table's own; each edition's policy says how its
// record keeps them.

#include <cstdint>

namespace kest {

enum class Bound : std::uint8_t {
  Exact = 1,  // the score itself
  Alpha = 2,  // upper bound: the true score is at most the value
  Beta = 3,   // lower bound: the true score is at least the value
};

inline constexpr Bound EXACT = Bound::Exact;
inline constexpr Bound ALPHA = Bound::Alpha;
inline constexpr Bound BETA = Bound::Beta;

}  // namespace kest
