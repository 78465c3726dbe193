/*
 * Carries out one input line by finding its word in a table and calling the handler stored there;
 * a line that fits no word is tried as a move. The handlers work on one shared engine object that
 * holds the board, the game controller, the tables and the settings, so what one command changes
 * is what the next one sees. Moves typed or played also update the expected line kept in the
 * engine state, which hint and ponder later look up by board signature. Commands that load a
 * position build it on a copy of the board and replace the real one only after success. A few
 * handlers return a status that can end the caller's loop.
 */
#include "frontend/command_interpreter.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "book/book_menu.h"
#include "core/attack_test.h"
#include "core/bitmap_menu.h"
#include "core/command_arguments.h"
#include "core/display.h"
#include "core/fen.h"
#include "core/game_end.h"
#include "core/legality.h"
#include "core/perft.h"
#include "core/setup_mode.h"
#include "core/validity.h"
#include "frontend/benchmark.h"
#include "frontend/speed_test.h"
#include "frontend/uci_protocol.h"
#include "frontend/uci_tokens.h"
#include "notation/move_text.h"

namespace kest {
namespace {

// Passed to each board core template used here, so that move generation, FEN reading and display
// all follow the same edition.
constexpr Edition KX = Edition::Kestx;

// Written by hand and not derived from Commands::ROWS: a word added to that table shows up in the
// help only if a line is added here as well.
constexpr const char* HELP_TEXT[] = {
    "help:",
    "attacks             : display attacks bitboard: attacks from the opposing side",
    "bench filename      : read & analyze all positions in filename, using current",
    "                      search settings, write results in bench.txt",
    "book                : manage opening book",
    "black               : BLACK to move",
    "cc                  : play computer-to-computer ",
    "d                   : display board ",
    "db                  : display bitmap ... ",
    "depth n             : change the search depth",
    "dh                  : toggles on/of: show transposition tables statistics",
    "ds                  : toggles on/of: display hash signatures ",
    "easy                : switch off pondering",
    "elo n               : play at a strength of n Elo, 1000 to 2300 (elo off:",
    "                      full strength)",
    "exit                : exit program ",
    "game                : show game moves ",
    "go                  : computer next move ",
    "hard                : switch on pondering",
    "hashclear           : clears the transposition tables",
    "hashlookup          : lookup current position in the table",
    "hashsize mb         : sets the transposition table size, in MB (clears current",
    "                      table)",
    "hint                : show hint",
    "move e2e4, or h7h8q : enter a move (use this format)",
    "moves               : show all legal moves",
    "new                 : start new game",
    "ponder              : start pondering",
    "quit                : exit program ",
    "r                   : rotate board ",
    "readfen filename #  : reads #-th FEN position from filename",
    "resignthreshold -n  : computer resigns when the score is less than n",
    "                      negative score in centipawns",
    "setup               : setup board ... ",
    "speedtest           : benchmark a number of key functions",
    "time s              : time per move in seconds",
    "undo                : take back last move",
    "white               : WHITE to move",
    "xboard              : switch to xboard mode",
};

static_assert(MIN_STRENGTH_ELO == 1000 && MAX_STRENGTH_ELO == 2300, "the help text names the range of elo");

// Upper limit for the depth perft accepts. The usage line in perft() spells out "1-12" as plain
// text, so both have to change together.
constexpr int PERFT_MAX_DEPTH = 12;

}  // namespace

using CI = CommandInterpreter;

// The command words in the order they are tried. Exact words must be the
// whole line; prefix words only start it, and their arguments follow.
struct CI::Commands {
  // The first row that fits wins, so an exact word that begins with a prefix word must stand
  // before it. "moves" comes before "move" for this reason: the other way round, "moves" would run
  // move() with "s" as its argument. A prefix word needs no blank after it, so a new short prefix
  // also catches longer words placed below it.
  static constexpr Row ROWS[] = {
      {"", Match::Exact, Mode::Both, &CI::nothing},
      {"?", Match::Exact, Mode::Xboard, &CI::moveNow},
      {"accepted", Match::Prefix, Mode::Xboard, &CI::nothing},
      {"help", Match::Exact, Mode::Console, &CI::help},
      {"analyze", Match::Exact, Mode::Both, &CI::nothing},
      {"attacks", Match::Exact, Mode::Console, &CI::attacks},
      {"bench", Match::Prefix, Mode::Both, &CI::bench},
      {"bk", Match::Exact, Mode::Both, &CI::nothing},
      {"black", Match::Exact, Mode::Both, &CI::black},
      {"computer", Match::Exact, Mode::Xboard, &CI::nothing},
      {"cores", Match::Prefix, Mode::Xboard, &CI::cores},
      {"book", Match::Exact, Mode::Console, &CI::book},
      {"cc", Match::Exact, Mode::Console, &CI::cc},
      {"db", Match::Exact, Mode::Console, &CI::displayBitmaps},
      {"depth", Match::Prefix, Mode::Console, &CI::depth},
      {"dh", Match::Exact, Mode::Both, &CI::toggleHashStats},
      {"ds", Match::Exact, Mode::Both, &CI::toggleSignatures},
      {"draw", Match::Exact, Mode::Xboard, &CI::draw},
      {"d", Match::Exact, Mode::Both, &CI::display},
      {"easy", Match::Exact, Mode::Both, &CI::easy},
      {"elo", Match::Prefix, Mode::Console, &CI::elo},
      {"exit", Match::Exact, Mode::Both, &CI::quit},
      {"quit", Match::Exact, Mode::Both, &CI::quit},
      {"force", Match::Exact, Mode::Xboard, &CI::force},
      {"game", Match::Exact, Mode::Both, &CI::game},
      {"go", Match::Exact, Mode::Both, &CI::go},
      {"hard", Match::Exact, Mode::Both, &CI::hard},
      {"hashclear", Match::Exact, Mode::Both, &CI::hashclear},
      {"hashlookup", Match::Exact, Mode::Both, &CI::hashlookup},
      {"hashsize", Match::Prefix, Mode::Both, &CI::hashsize},
      {"hint", Match::Exact, Mode::Both, &CI::hint},
      {"ics", Match::Prefix, Mode::Xboard, &CI::ics},
      {"level", Match::Prefix, Mode::Xboard, &CI::level},
      {"name", Match::Prefix, Mode::Xboard, &CI::name},
      {"moves", Match::Exact, Mode::Console, &CI::moves},
      {"move", Match::Prefix, Mode::Console, &CI::move},
      {"new", Match::Exact, Mode::Both, &CI::newCommand},
      {"nopost", Match::Exact, Mode::Both, &CI::nopost},
      {"otim", Match::Prefix, Mode::Xboard, &CI::otim},
      {"pause", Match::Exact, Mode::Xboard, &CI::nothing},
      {"ping", Match::Prefix, Mode::Xboard, &CI::ping},
      {"playother", Match::Exact, Mode::Xboard, &CI::playother},
      {"ponder", Match::Exact, Mode::Both, &CI::ponder},
      {"post", Match::Exact, Mode::Both, &CI::post},
      {"protover", Match::Prefix, Mode::Xboard, &CI::protover},
      {"random", Match::Exact, Mode::Xboard, &CI::nothing},
      {"rating", Match::Prefix, Mode::Xboard, &CI::rating},
      {"readfen", Match::Prefix, Mode::Both, &CI::readfen},
      {"rejected", Match::Prefix, Mode::Xboard, &CI::nothing},
      {"remove", Match::Exact, Mode::Both, &CI::remove},
      {"resignthreshold", Match::Prefix, Mode::Both, &CI::resignthreshold},
      {"result", Match::Prefix, Mode::Xboard, &CI::result},
      {"resume", Match::Exact, Mode::Xboard, &CI::nothing},
      {"r", Match::Exact, Mode::Console, &CI::rotate},
      {"sd", Match::Prefix, Mode::Xboard, &CI::sd},
      {"setboard", Match::Prefix, Mode::Both, &CI::setboard},
      {"setup", Match::Exact, Mode::Console, &CI::setup},
      {"speedtest", Match::Exact, Mode::Console, &CI::speedtest},
      {"st", Match::Prefix, Mode::Xboard, &CI::st},
      {"time", Match::Prefix, Mode::Both, &CI::time},
      {"undo", Match::Exact, Mode::Both, &CI::undo},
      {"variant", Match::Exact, Mode::Xboard, &CI::nothing},
      {"white", Match::Exact, Mode::Both, &CI::white},
      {"xboard", Match::Exact, Mode::Console, &CI::xboard},
      {"perft", Match::Prefix, Mode::Console, &CI::perft},
  };
};

// Picks the handler in three steps: the UCI handshake (outside xboard mode only), then the table,
// then the line as a move. The mode is read once at the start, so a handler that switches modes
// does not affect the matching of its own line.
CommandStatus CommandInterpreter::executeCommand(std::string_view line) {
  const bool xboard = e_.xboardMode();
  // The handshake word comes with whatever blanks and line end a client
  // sends around it.
  if (!xboard && isUciHandshake(line)) return uci(line);
  // Stays Continue unless the row found has an ending handler; plain handlers and typed moves
  // cannot stop the loop.
  CommandStatus status = CommandStatus::Continue;
  // Words of the other mode are passed over as if they did not exist. "help" under xboard
  // therefore reaches typedMove() and is answered with the unknown-command error.
  const Row* row = std::find_if(std::begin(Commands::ROWS), std::end(Commands::ROWS), [&](const Row& r) {
    if (r.mode == (xboard ? Mode::Console : Mode::Xboard)) return false;
    // A line shorter than the prefix word compares unequal, because substr stops at the end of the
    // line. For "depth 12" the first five characters match "depth" and the handler receives the
    // rest, " 12", with its leading blank.
    return r.match == Match::Exact ? line == r.word : line.substr(0, r.word.size()) == r.word;
  });
  // Each row is built with exactly one of its two handler pointers set, so testing the ending one
  // is enough to know which to call.
  if (row == std::end(Commands::ROWS))
    typedMove(line);
  else if (row->ending)
    status = (this->*row->ending)(line.substr(row->word.size()));
  else
    (this->*row->handler)(line.substr(row->word.size()));
  e_.out.flush();
  return status;
}

void CommandInterpreter::help(std::string_view) {
  for (const char* l : HELP_TEXT) e_.out << l << '\n';
}

void CommandInterpreter::attacks(std::string_view) {
  const Board& b = e_.board;
  // The side index is 0 or 1, so the exclusive-or with 1 gives the opponent. The second bitmap
  // below keeps only those attacked squares on which the side to move has a piece.
  const Bitboard attacked = squaresAttackedBy(b, b.sideToMove() ^ 1);
  e_.out << "all attacks from opponent:\n";
  displayBitmap(e_.out, attacked, e_.orientation.rotated);
  e_.out << "attacks to moving side only:\n";
  displayBitmap(e_.out, attacked & b.sidePieces(b.sideToMove()), e_.orientation.rotated);
}

// The word means different things in the two modes. Under xboard it leaves the board alone and
// gives the engine the opposite colour, White; at the console it passes the move to Black, and
// does nothing if Black is already to move.
void CommandInterpreter::black(std::string_view) {
  if (e_.xboardMode())
    e_.state.computerSide = WHITE_SIDE;
  else if (e_.board.sideToMove() == WHITE_SIDE)
    handTheMoveOver();
}

// Mirror image of black(): under xboard the engine takes Black, at the console the move passes to
// White if Black has it.
void CommandInterpreter::white(std::string_view) {
  if (e_.xboardMode())
    e_.state.computerSide = BLACK_SIDE;
  else if (e_.board.sideToMove() == BLACK_SIDE)
    handTheMoveOver();
}

// Can be refused, for instance when the side to move is in check; the reason is then printed for
// the user.
void CommandInterpreter::handTheMoveOver() {
  if (Result<> handed = handOverMove<KX>(e_.board); !handed) e_.out << handed.message() << '\n';
}

void CommandInterpreter::displayBitmaps(std::string_view) {
  bitmapMenu<KX>(e_.out, e_.input, e_.board, e_.orientation.rotated);
}

void CommandInterpreter::toggleSignatures(std::string_view) {
  e_.state.showSignatures = !e_.state.showSignatures;
}

// The two extras follow the flags that "ds" and "dh" toggle, so they appear with every later board
// display that goes through here.
void CommandInterpreter::showBoard() {
  displayBoard(e_.out, e_.board, e_.orientation);
  if (e_.state.showSignatures) displaySignatures<KX>(e_.out, e_.board);
  if (e_.state.showHashStats) printTableStatistics();
}

void CommandInterpreter::printTableStatistics() {
  e_.table.printStatistics(e_.out);
  e_.pawnTable.printPawnStatistics(e_.out);
}

void CommandInterpreter::display(std::string_view) { showBoard(); }

CommandStatus CommandInterpreter::quit(std::string_view) { return CommandStatus::Quit; }

void CommandInterpreter::game(std::string_view) {
  printMoveList<KX>(e_.out, e_.board.gameLine(), MoveListLayout::Pairs);
}

void CommandInterpreter::moves(std::string_view) {
  Board& b = e_.board;
  MoveList list;
  // Captures and quiet moves come from the same generator; only the set of target squares passed
  // to it differs between the two calls.
  generateMoves<KX>(b, b.sideToMove(), captureTargets(b, b.sideToMove()), list);
  e_.out << "captures:\n";
  printMoveList<KX>(e_.out, list, MoveListLayout::Numbered);
  generateMoves<KX>(b, b.sideToMove(), quietTargets(b), list);
  e_.out << "non-captures:\n";
  printMoveList<KX>(e_.out, list, MoveListLayout::Numbered);
}

// Unlike a bare move line, a move that cannot be played is dropped here without an error message.
void CommandInterpreter::move(std::string_view args) { playTypedMove(Arguments(args).word(0), false); }

void CommandInterpreter::newCommand(std::string_view) {
  e_.newGame();
  // Set after newGame() so that this choice of side is the one that stands: the engine plays Black
  // and the user White.
  if (e_.xboardMode()) e_.state.computerSide = BLACK_SIDE;
}

void CommandInterpreter::readfen(std::string_view args) {
  const Arguments a(args);
  const std::string file(a.word(0));
  // Stays 0 when the line gives no number, and is passed on to the reader as it is.
  int n = 0;
  a.number(1, n);
  // The position is read first: a file or a number that gives none leaves
  // the game as it was.
  Board candidate = e_.board;
  // The qualified name is needed: inside the class, plain readfen means this handler and hides the
  // free function.
  if (Result<> read = kest::readfen<KX>(e_.out, candidate, file, n, e_.fenNames); !read) {
    e_.out << read.message() << '\n';
    return;
  }
  // The new game has to come first, since it sets up a starting position of its own that would
  // otherwise replace the one just read.
  e_.newGame();
  e_.board = std::move(candidate);
}

// Two half-moves, one of each side, so the same side is to move again afterwards.
void CommandInterpreter::remove(std::string_view) { e_.game.takeBack(2); }

// Only one half-move goes back, which changes the side to move. Under xboard the engine then plays
// neither side, so it does not take the turn at once; this happens only if takeBack() reports
// success.
void CommandInterpreter::undo(std::string_view) {
  if (e_.game.takeBack(1) && e_.xboardMode()) e_.state.computerSide = NO_SIDE;
}

void CommandInterpreter::rotate(std::string_view) { toggleRotation(e_.orientation); }

void CommandInterpreter::setboard(std::string_view args) {
  const Arguments a(args);
  // Only the first four FEN fields are used; move counters that follow them on the line are not
  // passed on.
  const std::string_view placement = a.word(0), side = a.word(1), castling = a.word(2), ep = a.word(3);
  // The position is checked first: a refused FEN leaves the game as it was.
  Board candidate = e_.board;
  if (Result<> set = setupFEN<KX>(candidate, placement, side, castling, ep); !set) {
    // Under xboard the reply is a fixed protocol message, while the console shows the particular
    // reason for the refusal.
    e_.out << (e_.xboardMode() ? std::string("tellusererror Illegal position") : set.message()) << '\n';
    return;
  }
  // A new game, then the position it starts from: the one just checked.
  e_.newGame();
  e_.board = std::move(candidate);
  displayBoard(e_.out, e_.board, e_.orientation);
  e_.out.flush();
}

void CommandInterpreter::perft(std::string_view args) {
  Arguments a(args);
  int depth = 0;
  const bool numbered = a.number(0, depth);
  const std::string_view how = a.word(1);
  // The depth must be a number from 1 to 12, and the second word must be absent or exactly "full";
  // otherwise nothing is counted.
  if (!numbered || depth < 1 || depth > PERFT_MAX_DEPTH || (!how.empty() && how != "full")) {
    e_.out << "usage: perft <depth 1-12> [full]\n";
    return;
  }
  const PerftMode mode = how.empty() ? PerftMode::Fast : PerftMode::MakeEveryMove;
  Stopwatch watch;
  // A person at a terminal stops the count by typing; the line is read
  // next. A program or a file feeding the input gets the whole count,
  // whatever follows it there.
  Perft<KX> counter = e_.input.fromTerminal() ? Perft<KX>(e_.input, mode) : Perft<KX>(mode);
  std::uint64_t total = 0;
  // The callback runs once per root move with the size of its subtree. Flushing each line shows
  // progress during long counts, and the sum of these counts is the total reported at the end.
  counter.divide(e_.board, depth, [&](const Perft<KX>::RootCount& root) {
    e_.out << coordinateText(root.move) << ": " << root.nodes << '\n';
    e_.out.flush();
    total += root.nodes;
  });
  // After a stop the sum covers only part of the tree, so neither a total nor a speed is printed.
  if (counter.stopped()) {
    e_.out << "perft " << depth << " stopped by input\n";
    return;
  }
  const std::int64_t ms = watch.elapsedMs();
  // Nodes per millisecond equal thousands of nodes per second: 197281 nodes in 20 ms give 9864. A
  // count that finishes in under a millisecond is divided by 1 instead of 0.
  const std::uint64_t knps = total / static_cast<std::uint64_t>(ms < 1 ? 1 : ms);
  e_.out << "perft " << depth << ": " << total << " nodes in " << ms << " ms, " << knps << " knps\n";
}

CommandStatus CommandInterpreter::uci(std::string_view) {
  // The prompt stands unfinished on its line: end it, so that the
  // interface's first line of the mode starts on a line of its own.
  e_.out << '\n';
  runUciMode(e_);
  // The console loop is not resumed once UCI mode returns; the program ends with it.
  return CommandStatus::Quit;
}

// Only the first word of the line is taken as the move. The engine is asked to reply only under
// xboard, and only if the move was really made.
void CommandInterpreter::typedMove(std::string_view line) {
  if (playTypedMove(Arguments(line).word(0), true) && e_.xboardMode()) automaticReply();
}

bool CommandInterpreter::playTypedMove(std::string_view text, bool report) {
  const Move m = e_.game.findTypedMove(text);
  // Text that is no move is rejected before the game-end test runs. A legal move in a finished
  // game is turned down too, with the same error text.
  if (m.isNull() || e_.game.checkResignAndGameEnd()) {
    if (report) e_.out << "Error (unknown command): " << text << '\n';
    return false;
  }
  // Taken before the move, because playUserMove() changes the board. The expected line is given
  // the signatures on both sides of the move, so it can be followed from one position to the next.
  const Key before = e_.board.signature();
  e_.game.playUserMove(m);
  e_.state.expected.played(before, m, e_.board.signature());
  // Checks the position after the move and remembers the answer; the return value is still true
  // when the move has ended the game.
  gameOver_ = e_.game.checkResignAndGameEnd();
  return true;
}

bool CommandInterpreter::playEngineMove() {
  EngineMove played = e_.game.playEngineMove(true);
  if (!played.made()) return false;
  // The signature is that of the position after the engine's move, where the continuation starts.
  // expectedMove() later looks up the next move by the board's current signature. When no move was
  // made, the previous line stays.
  e_.state.expected = {e_.board.signature(), std::move(played.continuation)};
  return true;
}

void CommandInterpreter::bench(std::string_view args) {
  runBenchmark(e_, std::string(Arguments(args).word(0)));
}

void CommandInterpreter::book(std::string_view) {
  // Tested before isOpen(), so a polyglot book gets its own message and never reaches the menu.
  if (e_.book.isPolyglot()) {
    e_.out << "Error: the book menu works on books of this program; " << e_.book.bookFileName
           << " is a polyglot book\n";
    return;
  }
  if (!e_.book.isOpen()) {
    e_.out << "Error: there is no opening book\n";
    return;
  }
  bookMenu(e_.bookContext);
  // Read back from the table so that the setting agrees with the size in force when the menu is
  // left.
  e_.settings.hashEntries = static_cast<int>(e_.table.hashEntries());
}

void CommandInterpreter::go(std::string_view) {
  GameController<KX>& game = e_.game;
  if (game.checkResignAndGameEnd()) return;
  // Must be set before the engine moves, since afterwards the side to move is the opponent. If the
  // game is already over, the engine's side stays unchanged.
  e_.state.computerSide = e_.board.sideToMove();
  // Under xboard the move goes out before any result it produces.
  if (!playEngineMove()) return;
  game.checkResignAndGameEnd();
  if (e_.xboardMode() && e_.state.showHashStats) printTableStatistics();
}

// Plays for both sides in turn without changing computerSide. The loop ends at waiting input, at
// the end of the game, or when there is no move to play.
void CommandInterpreter::cc(std::string_view) {
  GameController<KX>& game = e_.game;
  for (;;) {
    // waiting() does not consume the character, so whatever was typed to stop the game is still
    // there for the command loop. The game-end check runs even when a key is waiting, before
    // either result is acted on.
    const bool key = e_.input.waiting();
    const bool over = game.checkResignAndGameEnd();
    if (key || over) return;
    if (!playEngineMove()) return;
    showBoard();
    // Needed inside the loop, because executeCommand() flushes only after the whole game has
    // stopped.
    e_.out.flush();
  }
}

// A number outside the range is moved to the nearest limit; without a number the depth stays as it
// was.
void CommandInterpreter::depth(std::string_view args) {
  int n = 0;
  if (Arguments(args).number(0, n))
    e_.settings.search.searchDepth = std::clamp(n, MIN_SEARCH_DEPTH, MAX_SEARCH_DEPTH);
}

void CommandInterpreter::toggleHashStats(std::string_view) {
  e_.state.showHashStats = !e_.state.showHashStats;
}

void CommandInterpreter::easy(std::string_view) { e_.settings.ponderEnabled = false; }

void CommandInterpreter::hard(std::string_view) { e_.settings.ponderEnabled = true; }

void CommandInterpreter::elo(std::string_view args) {
  const Arguments a(args);
  // A reference into the settings, so each branch below changes the level directly. No value means
  // full strength.
  std::optional<int>& elo = e_.settings.search.strengthElo;
  int n = 0;
  if (a.word(0) == "off") {
    elo.reset();
  } else if (a.number(0, n)) {
    elo = clampedStrengthElo(n);
  } else if (!a.word(0).empty()) {
    // Reached only for a word that is neither "off" nor a number, and the level stays as it was. A
    // bare "elo" skips all three branches and just prints the level in force.
    e_.out << "usage: elo <" << MIN_STRENGTH_ELO << "-" << MAX_STRENGTH_ELO << "> or elo off\n";
    return;
  }
  // The top level counts as full strength: "elo 2500" is clamped to 2300 and reported as such,
  // while "elo 1500" prints its number.
  if (elo && *elo < MAX_STRENGTH_ELO)
    e_.out << "playing strength " << *elo << " Elo\n";
  else
    e_.out << "playing at full strength\n";
}

void CommandInterpreter::hashclear(std::string_view) { e_.table.clear(); }

void CommandInterpreter::hashlookup(std::string_view) { e_.table.printLookup(e_.out, e_.board); }

// A missing number is ignored and leaves the table alone. This is one of the commands that can end
// the program, because a failed resize leaves no table to search with.
CommandStatus CommandInterpreter::hashsize(std::string_view args) {
  int n = 0;
  if (!Arguments(args).number(0, n)) return CommandStatus::Continue;
  if (!e_.table.resize(n)) {
    // The old table is gone: the engine cannot search any more.
    e_.out << tableAllocationError(hashEntriesForMegabytes(n)) << '\n';
    return CommandStatus::Fail;
  }
  // Taken from the table rather than worked out from n, so the setting holds the number of entries
  // really allocated.
  e_.settings.hashEntries = static_cast<int>(e_.table.hashEntries());
  e_.out << "hashtable resized to " << n << " MB\n";
  return CommandStatus::Continue;
}

// Starts from the move the engine's last line expects here, which may be a null move. Finding
// nothing is reported only at the console; xboard gets no line.
void CommandInterpreter::hint(std::string_view) {
  const Move hint = e_.game.hint(expectedMove());
  if (!hint.isNull())
    e_.out << "Hint: " << shortMoveText(hint) << '\n';
  else if (!e_.xboardMode())
    e_.out << "no good move found\n";
}

void CommandInterpreter::nopost(std::string_view) { e_.settings.search.postEnabled = false; }

void CommandInterpreter::post(std::string_view) { e_.settings.search.postEnabled = true; }

void CommandInterpreter::ponder(std::string_view) { e_.game.ponder(expectedMove()); }

void CommandInterpreter::resignthreshold(std::string_view args) {
  int n = 0;
  // A value above MAX_RESIGN_THRESHOLD is brought down to it; there is no lower limit here.
  if (Arguments(args).number(0, n)) e_.settings.search.resignThreshold = std::min(n, MAX_RESIGN_THRESHOLD);
}

void CommandInterpreter::speedtest(std::string_view) { runSpeedTest(e_.out, e_.board, e_.evaluator); }

// Sets a different limit in a different unit for each mode. Under xboard the number is the
// engine's remaining clock in hundredths of a second, so "time 6000" becomes 60000 ms in ownTime;
// at the console it is seconds per move, so "time 5" becomes 5000 ms in maxTime.
void CommandInterpreter::time(std::string_view args) {
  int n = 0;
  if (!Arguments(args).number(0, n)) return;
  SearchSettings& s = e_.settings.search;
  (e_.xboardMode() ? s.ownTime : s.maxTime) = scaledToInt(n, e_.xboardMode() ? 10 : 1000);
}

void CommandInterpreter::setup(std::string_view) {
  setupMode<KX>(e_.out, e_.input, e_.board, e_.orientation);
  // The editor changes the board directly and leaves the search's history tables to its caller, so
  // the game controller has to be told once the editor is left.
  e_.game.positionEdited();
}

}  // namespace kest
