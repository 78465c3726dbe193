#pragma once
// What the earlier program prints and logs of a game: the engine's move
// under xboard, the results (on the output and in the log file), the count
// of earlier occurrences of the position, and the move pondered on.

#include <ostream>

#include "core/log_file.h"
#include "search/game_controller.h"
#include "search/search_settings.h"

namespace kest {

// Prints the game's events to the program's output; results also go to
// the log file.
class KestGameAnnouncer : public GameObserver {
 public:
  KestGameAnnouncer(std::ostream& out, LogFile& log, const SearchSettings& settings)
      : out_(out), log_(log), settings_(settings) {}

  // Under xboard the interface gets "move " and the move.
  void engineMoved(Move move) override;
  // The same result text on the output and in the log.
  void gameOver(GameResult result) override;
  // The earlier program has no resign rule.
  void resigns() override {}
  void positionCount(int occurrences) override;
  void ponderStarts(Move expected) override;

 private:
  std::ostream& out_;
  LogFile& log_;
  const SearchSettings& settings_;
};

}  // namespace kest
