#pragma once
// The command interpreter of the full program: one complete input line at
// a time, matched against the command words in a fixed order, in console
// or xboard mode. Lines that match no word are moves.

#include <string_view>

#include "core/command_status.h"
#include "frontend/kestx_engine.h"

namespace kest {

// Carries out command lines on one engine: a table of words and modes,
// one handler per word, and the moves typed or played in between.
class CommandInterpreter {
 public:
  explicit CommandInterpreter(KestxEngine& engine) : e_(engine) {}

  // Carries out one line (without its line end) and flushes the output.
  // Quit after "quit", "exit" and the end of UCI mode; Fail when the
  // program cannot go on (the reason has been printed).
  CommandStatus executeCommand(std::string_view line);

  // The board display of "d", shown before every console prompt.
  void showBoard();

 private:
  // Most commands always let the loop go on; those that may end it return
  // what the loop is to do.
  using Handler = void (CommandInterpreter::*)(std::string_view args);
  using EndingHandler = CommandStatus (CommandInterpreter::*)(std::string_view args);
  enum class Match { Exact, Prefix };
  enum class Mode { Console, Xboard, Both };
  struct Row {
    constexpr Row(std::string_view w, Match m, Mode o, Handler h) : word(w), match(m), mode(o), handler(h) {}
    constexpr Row(std::string_view w, Match m, Mode o, EndingHandler h)
        : word(w), match(m), mode(o), ending(h) {}
    std::string_view word;
    Match match;
    Mode mode;
    Handler handler = nullptr;
    EndingHandler ending = nullptr;
  };
  struct Commands;  // the table of words, in command_interpreter.cpp

  // Console words and words of both modes.
  void nothing(std::string_view) {}
  void help(std::string_view);
  void attacks(std::string_view);
  void black(std::string_view);
  void white(std::string_view);
  void displayBitmaps(std::string_view);
  void toggleSignatures(std::string_view);
  void display(std::string_view);
  CommandStatus quit(std::string_view);
  void game(std::string_view);
  void moves(std::string_view);
  void move(std::string_view args);
  void newCommand(std::string_view);
  void readfen(std::string_view args);
  void remove(std::string_view);
  void rotate(std::string_view);
  void setboard(std::string_view args);
  void undo(std::string_view);
  void perft(std::string_view args);
  // Switches to UCI mode for the rest of the run.
  CommandStatus uci(std::string_view);
  void typedMove(std::string_view line);

  // Search, tables and their settings.
  void bench(std::string_view args);
  void book(std::string_view);
  void cc(std::string_view);
  void depth(std::string_view args);
  void toggleHashStats(std::string_view);
  void easy(std::string_view);
  // "elo n": the level of the engine's moves from now on (clamped);
  // "elo off": full strength; "elo": the level in force.
  void elo(std::string_view args);
  void hard(std::string_view);
  void go(std::string_view);
  void hashclear(std::string_view);
  void hashlookup(std::string_view);
  CommandStatus hashsize(std::string_view args);
  void hint(std::string_view);
  void nopost(std::string_view);
  void post(std::string_view);
  void ponder(std::string_view);
  void resignthreshold(std::string_view args);
  void speedtest(std::string_view);
  void time(std::string_view args);
  void setup(std::string_view);
  void xboard(std::string_view);

  // Words of the xboard protocol.
  void moveNow(std::string_view);
  void cores(std::string_view args);
  void draw(std::string_view);
  void force(std::string_view);
  void ics(std::string_view args);
  void level(std::string_view args);
  void name(std::string_view args);
  void otim(std::string_view args);
  void ping(std::string_view args);
  void playother(std::string_view);
  void protover(std::string_view);
  void rating(std::string_view args);
  void result(std::string_view args);
  void sd(std::string_view args);
  void st(std::string_view args);

  // Plays a typed coordinate move; the error line only when `report`.
  // True when the move was made.
  bool playTypedMove(std::string_view text, bool report);

  // The engine's answer to the opponent's move in xboard mode.
  void automaticReply();
  // The engine plays its move (asking the book first) and keeps the line
  // it expects to follow; false when there was none to play.
  bool playEngineMove();
  // The move the engine's last line expects now, or a null move.
  Move expectedMove() const { return e_.state.expected.next(e_.board.signature()); }
  void printTableStatistics();
  // Console "white"/"black": the other side to move, without a move.
  void handTheMoveOver();

  KestxEngine& e_;
  bool gameOver_ = false;  // what the check after the last typed move found
};

}  // namespace kest
