#pragma once
// What the command interpreter keeps between commands.

#include <string>

#include "core/move.h"

namespace kest {

// Game and interface facts the commands set and read.
struct FrontEndState {
  int computerSide = NO_SIDE;   // the side the engine plays in xboard mode
  bool showSignatures = false;  // "ds"
  bool showHashStats = false;   // "dh"
  int levelMoves = 0;           // xboard time control; the clocks are search settings
  int ownRating = 0;
  int opponentRating = 0;
  std::string opponentName;
  std::string hostName;
};

}  // namespace kest
