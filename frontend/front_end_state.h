#pragma once
// What the command interpreter keeps between commands.

#include <string>

#include "core/move.h"
#include "core/types.h"

namespace kest {

// The line the engine's last search expects to follow its move, kept for
// the position it goes on from (by that position's signature): the
// opponent's reply first, then the engine's planned answer. Hint and
// pondering take the reply from here when the table has lost it.
struct ExpectedLine {
  Key from = 0;
  MoveList moves;

  // The move the line expects in the position of signature `position`, or
  // a null move.
  Move next(Key position) const { return position == from && !moves.empty() ? moves.front() : Move{}; }
  // `m` was played in the position of signature `position`, reaching
  // `reached`: the line goes on when it was the move expected, and is
  // forgotten otherwise.
  void played(Key position, Move m, Key reached) {
    if (next(position) == m && !m.isNull()) {
      moves.erase(moves.begin());
      from = reached;
    } else {
      moves.clear();
    }
  }
};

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
  ExpectedLine expected;  // after the engine's last move
};

}  // namespace kest
