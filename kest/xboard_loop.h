#pragma once
// The earlier program's xboard dialogue: a loop of its own that reads
// whole lines, keeps its own record of whose turn it is, and writes the
// game data to the log file.

#include <string>
#include <vector>

#include "core/move.h"
#include "kest/kest_engine.h"

namespace kest {

// The longest line the loop reads at once; the rest of a longer line is
// read as the next one.
inline constexpr std::size_t XBOARD_LINE_LIMIT = 255;

// Reads up to and including the next line feed, or XBOARD_LINE_LIMIT
// characters, whichever comes first. False at the end of input with
// nothing read.
bool readXboardLine(TextInput& in, std::string& line);

// The loop and the state it keeps while it runs.
class KestXboardLoop {
 public:
  explicit KestXboardLoop(KestEngine& engine) : e_(engine) {}

  // Announces the features and answers the interface until "quit" or the
  // end of input.
  void run();

 private:
  // The engine's move on its turn; when the game is over it stops playing.
  void engineMoves();
  // Carries out one line; false for "quit".
  bool execute(const std::string& line);
  // The record of the side the engine plays, once per game.
  void logPlays(int side);
  // The other side to move without a move ("white", "black").
  void handTheMoveOver();

  KestEngine& e_;
  int computerSide_ = NO_SIDE;
  int turnSide_ = WHITE_SIDE;  // toggled after every move the loop makes
  bool gameLogged_ = false;
  Move expectedReply_;    // the reply the engine's last search expected
  std::string received_;  // the last line read, as it came
  // The names last given; a word without one logs them again.
  std::string opponentName_;
  std::string hostName_;
};

}  // namespace kest
