#pragma once
// Killer moves and the history table of the move ordering. They persist
// from search to search and are cleared with a new game.

#include <cstdint>

#include "core/move.h"

namespace kest {

inline constexpr int KILLER_PLIES = 64;

// The killer pair of each of the first KILLER_PLIES plies and the
// history counts of quiet moves that caused a cut-off.
struct SearchHistory {
  Move killer1[KILLER_PLIES] = {};
  Move killer2[KILLER_PLIES] = {};
  // Cutoff counts by from and to square; 64 bits so that a long game of
  // deep searches cannot overflow them.
  std::int64_t history[64][64] = {};

  void clear() { *this = SearchHistory{}; }
};

}  // namespace kest
