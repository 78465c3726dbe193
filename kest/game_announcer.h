#pragma once
// What the earlier program prints and logs of a game: the engine's move
// under xboard, the results (on the output and in the log file), the count
// of earlier occurrences of the position, and the move pondered on.

#include "core/board.h"
#include "core/result_record.h"
#include "search/game_messages.h"

namespace kest {

// Prints the game's events to the program's output; results also go to
// the log file, each game's result once.
class KestGameAnnouncer : public GameMessages {
 public:
  KestGameAnnouncer(std::ostream& out, LogFile& log, const SearchSettings& settings, const Board& board)
      : GameMessages(out, log, settings), board_(board) {}

  // The same result text on the output, at every check of a finished game,
  // and in the log, the first time.
  void gameOver(GameResult result) override;
  // The earlier program has no resign rule.
  void resigns() override {}
  void positionCount(int occurrences) override;
  void ponderStarts(Move expected) override;

 private:
  const Board& board_;
  ResultRecord recorded_;
};

}  // namespace kest
