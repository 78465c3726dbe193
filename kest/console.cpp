/*
 * Reads words from the engine's input, looks each up in a table of member function pointers and
 * runs the match; a word outside the table is tried as a move. The run loop shows the position,
 * prompts, reads one word and executes it until a status other than Continue comes back. Handlers
 * fetch their own arguments from the same input, so a word they leave unread is executed next as a
 * command. Everything acts on one shared engine; setup and readfen, which edit the board directly,
 * report it through positionEdited.
 */
#include "kest/console.h"

#include <algorithm>
#include <iterator>

#include "core/attack_test.h"
#include "core/bitmap_menu.h"
#include "core/command_arguments.h"
#include "core/display.h"
#include "core/game_end.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "core/setup_mode.h"
#include "core/text_format.h"
#include "core/validity.h"
#include "kest/benchmark.h"
#include "kest/movegen_test.h"
#include "kest/tuner.h"
#include "kest/xboard_loop.h"
#include "notation/move_text.h"
#include "search/kest_evaluation.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

// The help text names some words the console does not know (those marked
// with a star come from a larger program); they are answered as unknown.
constexpr const char* HELP_TEXT[] = {
    "help:",
    "?                 * : move now (only valid when engine is thinking, it moves",
    "                      immediately)",
    "attacks             : display attacks bitboard: attacks from the opposing side",
    "bench n             : do a benchmark based on the first n positions in",
    "                      benchmark.pgn, results are written in benchmark.txt",
    "black               : BLACK to move",
    "bookeval          * : evaluate all book positions in book.bin",
    "                      using the current search settings",
    "bookmake          * : read book.txt and write book.bin, no evaluation values",
    "                      added",
    "bookoff           * : don't use opening book",
    "bookon            * : use opening book",
    "bookinfo          * : display statistics of book.bin and current position",
    "bookrandom n      * : n=0: choose random move, n=100: choose only the best move",
    "cc                * : play computer-to-computer ",
    "d                   : display board ",
    "db                  : display bitmap ... ",
    "de                  : toggles on/of: display evaluation terms ",
    "dh                  : toggles on/of: show transposition tables statistics",
    "ds                  : toggles on/of: display hash signatures ",
    "depth n             : change the search depth",
    "exit                : exit program ",
    "fen string        * : setup board according to a fen string",
    "game              * : show game moves ",
    "go                * : computer next move ",
    "hashclear           : clears the transposition tables",
    "hashlookup          : lookup current position in the table",
    "hashsize mb         : sets the transposition table size, in MB (clears current",
    "                      table)",
    "hint                : show hint",
    "move e2e4, or h7h8Q*: enter a move (use same format)",
    "movegentest         : time movegenerator",
    "moves               : show all legal moves",
    "new                 : start new game",
    "nullmove            : toggles on/of: nullmove ",
    "phashsize kb        : sets the pawn transposition table size, in KB (clears",
    "                      current table)",
    "ponder              : start pondering",
    "r                   : rotate board ",
    "readfen filename #  : reads #-th FEN position from filename",
    "save filename     * : saves position ",
    "setup               : setup board ... ",
    "time s              : time per move in seconds",
    "undo              * : take back last move",
    "white               : WHITE to move",
    "xboard              : switch to xboard mode",
};

}  // namespace

// With "depth 12", the first call returns "depth", swallows the blank and puts the 1 back, so the
// argument call gets "12" and then takes the line end. Testing waiting() before each get keeps the
// loop from blocking on input that has not arrived.
bool readConsoleWord(TextInput& in, std::string& word) {
  if (!readWord(in, word)) return false;
  while (in.waiting()) {
    const int c = in.get();
    if (c < 0 || c == '\n') break;
    if (c != ' ' && c != '\t' && c != '\r') {
      in.unget(std::string(1, static_cast<char>(c)));
      break;
    }
  }
  return true;
}

using KC = KestConsole;

// The command words in the order they are compared; each must be the whole
// word.
struct KC::Commands {
  // The handler's return type picks the row's constructor: void goes to handler, CommandStatus to
  // ending. Words bound to nothing are accepted without effect; without their row they would reach
  // typedMove and be tried as moves. "d" needs no work, as the board is shown before the next
  // prompt anyway.
  static constexpr Row ROWS[] = {
      {"help", &KC::help},
      {"attacks", &KC::attacks},
      {"autotune", &KC::autotune},
      {"bench", &KC::bench},
      {"black", &KC::black},
      {"bookinfo", &KC::nothing},
      {"bookmake", &KC::nothing},
      {"cc", &KC::cc},
      {"d", &KC::nothing},
      {"db", &KC::displayBitmaps},
      {"de", &KC::toggleEvalTerms},
      {"depth", &KC::depth},
      {"dh", &KC::toggleHashStats},
      {"dp", &KC::nothing},
      {"ds", &KC::toggleSignatures},
      {"exit", &KC::quit},
      {"quit", &KC::quit},
      {"fen", &KC::nothing},
      {"game", &KC::game},
      {"go", &KC::go},
      {"hashclear", &KC::hashclear},
      {"hashsize", &KC::hashsize},
      {"hashlookup", &KC::hashlookup},
      {"hint", &KC::hint},
      {"move", &KC::move},
      {"movegentest", &KC::movegentest},
      {"moves", &KC::moves},
      {"new", &KC::newGame},
      {"nullmove", &KC::nullmove},
      {"phashsize", &KC::phashsize},
      {"ponder", &KC::ponder},
      {"r", &KC::rotate},
      {"readfen", &KC::readfen},
      {"save", &KC::nothing},
      {"setup", &KC::setup},
      {"time", &KC::time},
      {"undo", &KC::undo},
      {"white", &KC::white},
      {"xboard", &KC::xboard},
  };
};

// The loop leaves only through its two returns: Quit at the end of input, or a command's status
// that is not Continue, such as Fail from hashsize.
CommandStatus KestConsole::run() {
  std::string word;
  for (;;) {
    showPosition();
    // The prompt asks for a command; none is needed for one that has
    // arrived already. An interface sends its first line before the
    // program has started, and xboard takes a line that starts with
    // "White" or "Black" for a claim that the game is over.
    if (!e_.input.waiting()) e_.out << (e_.board.sideToMove() == WHITE_SIDE ? "White> " : "Black> ");
    e_.out.flush();
    // The end of input ends the console as "quit" does.
    if (!readConsoleWord(e_.input, word)) return CommandStatus::Quit;
    if (const CommandStatus status = execute(word); status != CommandStatus::Continue) return status;
  }
}

// Each row has exactly one of its two pointers set, so a null ending means that handler is the one
// to call.
CommandStatus KestConsole::execute(const std::string& word) {
  CommandStatus status = CommandStatus::Continue;
  const Row* row = std::find_if(std::begin(Commands::ROWS), std::end(Commands::ROWS),
                                [&](const Row& r) { return r.word == word; });
  if (row == std::end(Commands::ROWS))
    typedMove(word);
  else if (row->ending)
    status = (this->*row->ending)();
  else
    (this->*row->handler)();
  e_.out.flush();
  return status;
}

void KestConsole::showPosition() {
  displayBoard(e_.out, e_.board, e_.orientation);
  showEvaluation();
}

// Scores are in hundredths, so 35 prints as +0.35. The signatures come before the evaluation terms
// but after the bare score.
void KestConsole::showEvaluation() {
  if (showEvalTerms_) {
    if (showSignatures_) displaySignatures<K>(e_.out, e_.board);
    printEvaluationTerms(e_.out, e_.board, e_.evaluator);
  } else {
    e_.out << format("%+6.2f\n\n", e_.evaluator.evaluate(e_.board) / 100.0);
    if (showSignatures_) displaySignatures<K>(e_.out, e_.board);
  }
  if (showHashStats_) {
    e_.table.printStatistics(e_.out);
    e_.pawnTable.printPawnStatistics(e_.out);
  }
}

// The word is consumed even when it is not a number, so after "depth abc" the setting stays and
// "abc" is not executed as a command.
bool KestConsole::argumentNumber(int& value) {
  std::string word;
  return argumentWord(word) && parseLeadingInt(word, value);
}

void KestConsole::help() {
  for (const char* line : HELP_TEXT) e_.out << line << '\n';
}

void KestConsole::attacks() {
  const Board& b = e_.board;
  // XOR with 1 turns one side into the other, here the one not on move. The second bitmap keeps
  // only the attacked squares on which the moving side has pieces.
  const Bitboard attacked = squaresAttackedBy(b, b.sideToMove() ^ 1);
  e_.out << " ALL ATTACKS FROM OPPONENT:\n";
  displayBitmap(e_.out, attacked, e_.orientation.rotated);
  e_.out << " ATTACKS TO MOVING SIDE ONLY:\n";
  displayBitmap(e_.out, attacked & b.sidePieces(b.sideToMove()), e_.orientation.rotated);
}

void KestConsole::autotune() { autoTune(e_); }

void KestConsole::bench() {
  int n = 0;
  if (argumentNumber(n)) benchmarkFirstPositions(e_, n);
}

void KestConsole::black() {
  if (e_.board.sideToMove() == WHITE_SIDE) handTheMoveOver();
}

void KestConsole::white() {
  if (e_.board.sideToMove() == BLACK_SIDE) handTheMoveOver();
}

void KestConsole::handTheMoveOver() {
  if (Result<> handed = handOverMove<K>(e_.board); !handed) e_.out << handed.message() << '\n';
}

void KestConsole::cc() {
  GameController<K>& game = e_.game;
  if (e_.input.waiting() || announceIfGameOver()) return;
  for (;;) {
    if (!game.playEngineMove(false).made()) return;
    // The position is shown as the mover left it, before the move is
    // handed over: the evaluation is the mover's.
    switchSide<K>(e_.board);
    showPosition();
    switchSide<K>(e_.board);
    e_.out.flush();
    // The end check stands first in the condition, so a result is announced even when typed input
    // would stop the loop too.
    if (game.checkResignAndGameEnd() || e_.input.waiting()) return;
  }
}

void KestConsole::displayBitmaps() { bitmapMenu<K>(e_.out, e_.input, e_.board, e_.orientation.rotated); }

void KestConsole::depth() {
  int n = 0;
  if (!argumentNumber(n)) return;
  e_.out << format("Kest> changed depth from %d ", e_.settings.searchDepth);
  // The typed depth is held to the allowed range, and the message reads the setting back, so it
  // shows the depth in force and not the number typed.
  e_.settings.searchDepth = std::clamp(n, MIN_SEARCH_DEPTH, KEST_MAX_DEPTH_SETTING);
  e_.out << format("to %d", e_.settings.searchDepth) << '\n';
}

void KestConsole::game() { printMoveList<K>(e_.out, e_.board.gameLine(), MoveListLayout::Pairs); }

// The gameState test comes first, so checkResignAndGameEnd runs only on a game already over.
// Inside the class this member hides the free function of the same name in kest_engine.cpp, so a
// change to one does not reach the other.
bool KestConsole::announceIfGameOver() {
  if (gameState<K>(e_.board).result == GameResult::None) return false;
  e_.game.checkResignAndGameEnd();
  return true;
}

// The check before the move catches a game already over; the one after it catches a game that the
// engine's own move has ended. If no move was made, the second is skipped.
void KestConsole::go() {
  if (announceIfGameOver()) return;
  if (!e_.game.playEngineMove(false).made()) return;
  e_.game.checkResignAndGameEnd();
}

void KestConsole::hashclear() { e_.table.clear(); }

CommandStatus KestConsole::hashsize() {
  int n = 0;
  if (!argumentNumber(n)) return CommandStatus::Continue;
  if (!e_.table.resize(n)) {
    // The old table is gone: the engine cannot search any more.
    e_.out << tableAllocationError(hashEntriesForMegabytes(n)) << '\n';
    return CommandStatus::Fail;
  }
  // Reached only with the new table in place; the Fail above ends the run loop, so no later
  // command can search without a table.
  e_.table.clear();
  return CommandStatus::Continue;
}

void KestConsole::hashlookup() { e_.table.printLookup(e_.out, e_.board); }

void KestConsole::hint() {
  const Move hint = e_.game.hint();
  if (!hint.isNull())
    e_.out << " HINT: " << shortMoveText(hint);
  else
    e_.out << " NO HINT FOUND\n";
}

void KestConsole::move() {
  std::string text;
  if (!argumentWord(text)) return;
  const Move m = e_.game.findTypedMove(text);
  if (!m.isNull()) e_.game.playUserMove(m);
}

// The table is searched before this is called, so a new command word that also spelled a move
// would hide that move.
void KestConsole::typedMove(const std::string& word) {
  const Move m = e_.game.findTypedMove(word);
  if (m.isNull()) {
    e_.out << "command not recognized: " << word << '\n';
    return;
  }
  e_.game.playUserMove(m);
  e_.game.checkResignAndGameEnd();
}

void KestConsole::movegentest() { runMoveGenTest(e_.out, e_.board); }

void KestConsole::moves() {
  Board& b = e_.board;
  MoveList list = makeMoveList();
  // One generator serves both lists: the target squares passed in decide whether captures or quiet
  // moves come out.
  generateMoves<K>(b, b.sideToMove(), captureTargets(b, b.sideToMove()), list);
  e_.out << "Captures:\n";
  printMoveList<K>(e_.out, list, MoveListLayout::Numbered);
  generateMoves<K>(b, b.sideToMove(), quietTargets(b), list);
  e_.out << "Non-captures:\n";
  printMoveList<K>(e_.out, list, MoveListLayout::Numbered);
}

void KestConsole::newGame() { e_.newGame(); }

void KestConsole::nullmove() {
  bool& on = e_.searcher.options().nullMoveEnabled;
  on = !on;
  e_.out << (on ? "nullmove switch ON\n" : "nullmove switch OFF\n");
}

void KestConsole::phashsize() {
  int n = 0;
  if (argumentNumber(n)) e_.pawnTable.resizePawnTable(n);
}

void KestConsole::ponder() { e_.game.ponder(); }

void KestConsole::rotate() { toggleRotation(e_.orientation); }

void KestConsole::readfen() {
  std::string file;
  int n = 0;
  if (!argumentWord(file)) return;
  std::string number;
  if (!argumentWord(number)) return;
  parseLeadingInt(number, n);
  // The kest:: is needed because the member readfen hides the function. The board is changed
  // outside the game flow, so positionEdited follows a successful read.
  if (Result<> read = kest::readfen<K>(e_.out, e_.board, file, n, e_.fenNames); !read)
    e_.out << read.message() << '\n';
  else
    e_.game.positionEdited();
}

void KestConsole::setup() {
  setupMode<K>(e_.out, e_.input, e_.board, e_.orientation);
  // Called after every visit, since setupMode may have changed the board.
  e_.game.positionEdited();
}

void KestConsole::time() {
  int s = 0;
  if (!argumentNumber(s)) return;
  e_.out << format("Kest> changed time per move from %ds ", e_.settings.maxTime / 1000);
  // Seconds are kept as milliseconds: "time 10" stores 10000, and the reply divides by 1000 to
  // print 10s again.
  e_.settings.maxTime = scaledToInt(s, 1000);
  e_.out << format("to %ds\n", e_.settings.maxTime / 1000);
}

void KestConsole::undo() {
  if (!e_.game.takeBack(1)) e_.out << "Kest> no more move in history buffer\n";
}

// The loop object lasts for this call only; its status goes through execute to run, where anything
// but Continue ends the console.
CommandStatus KestConsole::xboard() { return KestXboardLoop(e_).run(); }

}  // namespace kest
