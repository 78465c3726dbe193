#pragma once
// The settings and clocks the search reads. The front end owns them and
// changes them through its commands.

namespace kest {

// Limits, output switches and clocks of the search.
struct SearchSettings {
  int searchDepth = 32;   // deepest iteration, plies
  int maxTime = 15000;    // time per move, milliseconds
  bool postEnabled = true;
  bool xboardMode = false;
  // xboard clocks, milliseconds, for the time allocation.
  int ownTime = 0;
  int opponentTime = 0;
  int levelIncrement = 0;
};

}  // namespace kest
