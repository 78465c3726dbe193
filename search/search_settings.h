#pragma once
// The settings and clocks the game flow reads to set the limits of a
// search and to judge resigning. The front end owns them and changes them
// through its commands.

#include <optional>

#include "search/scores.h"

namespace kest {

// Limits, output switches, clocks and the resign threshold.
struct SearchSettings {
  int searchDepth = 32;  // deepest iteration, plies
  int maxTime = 15000;   // time per move, milliseconds
  bool postEnabled = true;
  bool xboardMode = false;
  // xboard clocks, milliseconds, for the time allocation.
  int ownTime = 0;
  int opponentTime = 0;
  int levelIncrement = 0;
  int resignThreshold = DEFAULT_RESIGN_THRESHOLD;  // centipawns
  // The level the engine plays at, in Elo (search/strength_limit.h); none:
  // full strength. Settings line and console command "elo".
  std::optional<int> strengthElo;
};

}  // namespace kest
