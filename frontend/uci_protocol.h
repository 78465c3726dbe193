#pragma once
// The UCI mode of the full program: after the console word "uci" every
// line is a UCI command and only UCI lines are printed. The engine keeps
// the position the interface sets, searches on "go" with the same search
// as the console and xboard, and answers "bestmove" once per "go".

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/kestx_engine.h"
#include "frontend/uci_input.h"
#include "frontend/uci_options.h"
#include "frontend/uci_reporter.h"
#include "frontend/uci_search_control.h"

namespace kest {

// One UCI conversation over the engine's input and output.
class UciProtocol {
 public:
  // Takes over the engine's search until it ends.
  explicit UciProtocol(KestxEngine& engine);
  ~UciProtocol();
  UciProtocol(const UciProtocol&) = delete;
  UciProtocol& operator=(const UciProtocol&) = delete;

  // Answers the "uci" that started the mode, then carries out lines until
  // "quit" or the end of input.
  void run();

 private:
  using Handler = void (UciProtocol::*)(std::string_view args);
  struct Row {
    std::string_view word;
    Handler handler;
  };
  struct Commands;  // the table of commands, in uci_protocol.cpp

  // Carries out one line: its command word, after any unknown words, and
  // the arguments that follow; a line without a command is ignored.
  void execute(const UciLine& line);

  void uci(std::string_view);
  void nothing(std::string_view) {}
  void isready(std::string_view);
  void setoption(std::string_view args);
  void ucinewgame(std::string_view);
  void position(std::string_view args);
  void go(std::string_view args);
  void quit(std::string_view);

  // The legal moves of the position among the texts of "searchmoves";
  // each text that is none gets an info string.
  std::vector<Move> searchMoves(const std::vector<std::string>& texts);
  // A book move for the position (the book offers only legal ones), or a
  // null move; the book's line for it goes out as an info string.
  Move bookMove();
  // The reply the engine expects after `best`: the line's second move, or
  // the table's, when it is legal; otherwise a null move.
  Move expectedReply(Move best, const MoveList& line);

  KestxEngine& e_;
  // The search the other interfaces had chosen, theirs again when the mode
  // ends.
  SearchKind searchBefore_;
  UciLineReader reader_;
  UciReporter reporter_;
  UciSearchControl control_;
  UciOptions options_;
  std::string positionArgs_ = "startpos";  // the last position accepted
  int earlierPlies_ = 0;                   // plies before its FEN
  // Moves searched under a clock since the game began or the book last
  // answered: the first ones get no more than an average share.
  int movesOutOfBook_ = 0;
  bool quit_ = false;
};

// Runs UCI mode until it ends (the process then ends too).
void runUciMode(KestxEngine& engine);

}  // namespace kest
