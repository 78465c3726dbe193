#pragma once
// The earlier program's xboard dialogue: a loop of its own that reads
// whole lines, keeps its own record of whose turn it is, and writes the
// game data to the log file.

#include <string>
#include <string_view>

#include "core/command_arguments.h"
#include "core/command_status.h"
#include "core/move.h"
#include "kest/command_row.h"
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
  // end of input; the program then ends (Quit).
  CommandStatus run();

 private:
  // Most words always let the loop go on; "quit" returns what the loop is
  // to do. Handlers take the words of the line.
  using Handler = void (KestXboardLoop::*)(const Arguments& words);
  using EndingHandler = CommandStatus (KestXboardLoop::*)(const Arguments& words);
  using Row = CommandRow<Handler, EndingHandler>;
  struct Commands;  // the table of words, in xboard_loop.cpp

  // The engine's move on its turn; when the game is over it stops playing.
  void engineMoves();
  // Carries out one line; Quit for "quit".
  CommandStatus execute(const std::string& line);
  // The record of the side the engine plays, once per game.
  void logPlays(int side);
  // "white" and "black": the side to move (handed over without a move
  // unless the side to move is in check) and the side the engine plays.
  void sideToMove(int side);

  void nothing(const Arguments&) {}
  void black(const Arguments&) { sideToMove(BLACK_SIDE); }
  void white(const Arguments&) { sideToMove(WHITE_SIDE); }
  void force(const Arguments&) { computerSide_ = NO_SIDE; }
  void go(const Arguments&);
  void hint(const Arguments&);
  void ics(const Arguments& words);
  void level(const Arguments& words);
  void name(const Arguments& words);
  void newGame(const Arguments&);
  void nopost(const Arguments&) { e_.settings.postEnabled = false; }
  void post(const Arguments&) { e_.settings.postEnabled = true; }
  void otim(const Arguments& words);
  void ping(const Arguments& words);
  CommandStatus quit(const Arguments&) { return CommandStatus::Quit; }
  void rating(const Arguments& words);
  void remove(const Arguments&);
  void result(const Arguments& words);
  void sd(const Arguments& words);
  void setboard(const Arguments& words);
  void st(const Arguments& words);
  void time(const Arguments& words);
  void undo(const Arguments&);
  // Any other word: a move; an illegal one, like an unknown word, gets no
  // answer.
  void typedMove(std::string_view word);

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
