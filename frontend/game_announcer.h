#pragma once
// What the full program prints and records of a game: the engine's move
// under xboard, the result claims with their game-file lines, resigning.

#include <string>

#include "core/board.h"
#include "core/result_record.h"
#include "search/game_messages.h"

namespace kest {

// The text claimed on standard output, e.g. "1-0 {White mates (Kest)}".
std::string announcedText(GameResult result);

// Prints the game's events to the program's output and appends results to
// the game file, each game's result once.
class GameAnnouncer : public GameMessages {
 public:
  GameAnnouncer(std::ostream& out, LogFile& gameFile, const SearchSettings& settings, const Board& board)
      : GameMessages(out, gameFile, settings), board_(board) {}

  // The claim on the output at every check of a finished game; the result
  // line in the game file the first time.
  void gameOver(GameResult result) override;
  void resigns() override;

 private:
  const Board& board_;
  ResultRecord recorded_;
};

}  // namespace kest
