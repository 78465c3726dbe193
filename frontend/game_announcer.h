#pragma once
// What the full program prints and records of a game: the engine's move
// under xboard, the result claims with their game-file lines, resigning.

#include <string>

#include "frontend/game_messages.h"

namespace kest {

// The text claimed on standard output, e.g. "1-0 {White mates (Kest)}".
std::string announcedText(GameResult result);

// Prints the game's events to the program's output and appends results to
// the game file.
class GameAnnouncer : public GameMessages {
 public:
  GameAnnouncer(std::ostream& out, LogFile& gameFile, const SearchSettings& settings)
      : GameMessages(out, gameFile, settings) {}

  // The claim on the output, the result line in the game file.
  void gameOver(GameResult result) override;
  void resigns() override;
};

}  // namespace kest
