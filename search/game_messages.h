#pragma once
// What both programs print of a game in the same way: under an interface
// the engine's move goes out as "move " and its coordinates. Each program
// adds its own result, resign and pondering messages and its own record.
// A layer of its own (kest_game_messages) beside the search, which prints
// no game messages itself.

#include <ostream>

#include "core/log_file.h"
#include "search/game_controller.h"
#include "search/search_settings.h"

namespace kest {

// A game observer that prints to the program's output and records in the
// program's log (the game file of one program, the log of the other).
class GameMessages : public GameObserver {
 public:
  // Under xboard the interface gets "move " and the move; at the console
  // the board shown next tells it.
  void engineMoved(Move move) override;

 protected:
  GameMessages(std::ostream& out, LogFile& log, const SearchSettings& settings)
      : out_(out), log_(log), settings_(settings) {}

  std::ostream& out_;
  LogFile& log_;
  const SearchSettings& settings_;
};

}  // namespace kest
