#pragma once
// The earlier program's console: before every command the board, the
// evaluation (its terms or the score) and the optional displays, then a
// prompt when the command has not arrived yet; commands are read one blank-delimited word at a time, and
// their arguments as the next words. A word that is no command is a move.

#include <string>
#include <string_view>

#include "core/command_status.h"
#include "core/move.h"
#include "kest/command_row.h"
#include "kest/kest_engine.h"

namespace kest {

// Reads the next word of a console command and takes the blanks after it
// up to the end of its line, as far as they have arrived: a line end left
// behind would count as input waiting and stop the search the word starts.
// False at the end of input.
bool readConsoleWord(TextInput& in, std::string& word);

// The console loop of one engine and the state it keeps between commands.
class KestConsole {
 public:
  explicit KestConsole(KestEngine& engine) : e_(engine) {}

  // Runs commands until "exit", "quit", the end of the xboard loop or the
  // end of input (Quit), or a command that fails (Fail).
  CommandStatus run();

  // Carries out one command word, reading its arguments from the input.
  CommandStatus execute(const std::string& word);

  // What precedes every prompt: the board, the evaluation terms (or the
  // score) with the signatures, and the table statistics when asked for.
  void showPosition();

 private:
  // Most commands always let the loop go on; those that may end it return
  // what the loop is to do.
  using Handler = void (KestConsole::*)();
  using EndingHandler = CommandStatus (KestConsole::*)();
  using Row = CommandRow<Handler, EndingHandler>;
  struct Commands;  // the table of words, in console.cpp

  void help();
  void attacks();
  void autotune();
  void bench();
  void black();
  void white();
  void nothing() {}
  void cc();
  void displayBitmaps();
  void toggleEvalTerms() { showEvalTerms_ = !showEvalTerms_; }
  void toggleHashStats() { showHashStats_ = !showHashStats_; }
  void toggleSignatures() { showSignatures_ = !showSignatures_; }
  void depth();
  CommandStatus quit() { return CommandStatus::Quit; }
  void game();
  void go();
  void hashclear();
  CommandStatus hashsize();
  void hashlookup();
  void hint();
  void move();
  void movegentest();
  void moves();
  void newGame();
  void nullmove();
  void phashsize();
  void ponder();
  void rotate();
  void readfen();
  void setup();
  void time();
  void undo();
  CommandStatus xboard();

  // Steps 2 and 3 of showPosition: evaluation and optional displays.
  void showEvaluation();
  // The other side to move without a move, unless the side to move is in
  // check.
  void handTheMoveOver();
  // The argument words of a command.
  bool argumentWord(std::string& word) { return readConsoleWord(e_.input, word); }
  bool argumentNumber(int& value);
  // Whether the game on the board is over; when it is, the game-end check
  // runs (and announces the result again) before the engine is asked to
  // move where it has nothing to play.
  bool announceIfGameOver();
  // A bare word: a move followed by the game-end check, else an error.
  void typedMove(const std::string& word);

  KestEngine& e_;
  bool showEvalTerms_ = true;
  bool showSignatures_ = false;
  bool showHashStats_ = false;
};

}  // namespace kest
