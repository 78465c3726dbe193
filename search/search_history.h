#pragma once
// Killer moves and the history table of the move ordering. The full
// edition keeps them from search to search and clears them with a new
// game; the earlier edition uses the history alone and clears it at the
// start of every iteration.

#include <cstdint>

#include "core/move.h"

namespace kest {

inline constexpr int KILLER_PLIES = 64;

// Cutoff counts by from and to square; 64 bits so that a long game of deep
// searches (or tuned cutoff weights) cannot overflow them.
using HistoryScores = std::int64_t[64][64];

// The killer pair of each of the first KILLER_PLIES plies and the
// history counts of quiet moves that caused a cut-off.
struct SearchHistory {
  Move killer1[KILLER_PLIES] = {};
  Move killer2[KILLER_PLIES] = {};
  HistoryScores history = {};

  void clear() { *this = SearchHistory{}; }
  void clearHistory() {
    for (auto& row : history)
      for (std::int64_t& h : row) h = 0;
  }
};

}  // namespace kest
