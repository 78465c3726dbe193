#pragma once
// Each game's result once in the record of games. The game-end check finds
// a finished game over again every time it runs, and the programs announce
// the result again each time; the record takes it the first time only.

#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/game_end.h"

namespace kest {

// The endings of the current game line recorded so far.
class ResultRecord {
 public:
  // Whether the game on the board, found over with `result`, ends in a way
  // not recorded yet; from now on it counts as recorded. An ending is the
  // ply, the position and the result on one game line: a check with no
  // move played since finds the same ending, and so does one after moves
  // taken back and played again. A new game or a position set up starts
  // another line, whose endings are recorded afresh.
  bool firstTime(const Board& board, GameResult result) {
    if (board.gameLineNumber() != line_) {
      line_ = board.gameLineNumber();
      endings_.clear();
    }
    const Ending ending{board.plyCount(), board.signature(), result};
    for (const Ending& e : endings_)
      if (e == ending) return false;
    endings_.push_back(ending);
    return true;
  }

 private:
  struct Ending {
    int plies;
    Key signature;
    GameResult result;
    bool operator==(const Ending&) const = default;
  };

  std::uint64_t line_ = 0;
  std::vector<Ending> endings_;
};

}  // namespace kest
