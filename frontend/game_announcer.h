#pragma once
// What the full program prints and records of a game: the engine's move
// under xboard, the result claims with their game-file lines, resigning.

#include <ostream>
#include <string>
#include <string_view>

#include "core/log_file.h"
#include "search/game_controller.h"
#include "search/search_settings.h"

namespace kest {

// The text claimed on standard output, e.g. "1-0 {White mates (Kest)}".
std::string announcedText(GameResult result);

// Prints the game's events to the program's output and appends results to
// the game file.
class GameAnnouncer : public GameObserver {
 public:
  GameAnnouncer(std::ostream& out, LogFile& gameFile, const SearchSettings& settings)
      : out_(out), gameFile_(gameFile), settings_(settings) {}

  // Under xboard the interface gets "move " and the move.
  void engineMoved(Move move) override;
  // The claim on the output, the result line in the game file.
  void gameOver(GameResult result) override;
  void resigns() override;

 private:
  std::ostream& out_;
  LogFile& gameFile_;
  const SearchSettings& settings_;
};

}  // namespace kest
