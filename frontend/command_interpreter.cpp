#include "frontend/command_interpreter.h"

#include <string>

#include "core/attack_test.h"
#include "core/bitmap_menu.h"
#include "core/display.h"
#include "core/fen.h"
#include "core/legality.h"
#include "core/perft.h"
#include "core/text_format.h"
#include "frontend/game_end.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

// Argument parsing: leading blanks skipped, then blank-delimited words.
class Arguments {
 public:
  explicit Arguments(std::string_view text) : rest_(text) {}

  std::string word() {
    std::size_t b = rest_.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
      rest_ = {};
      return {};
    }
    std::size_t e = rest_.find_first_of(" \t", b);
    std::string w(rest_.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    rest_ = e == std::string_view::npos ? std::string_view{} : rest_.substr(e);
    return w;
  }

  bool number(int& value) { return parseLeadingInt(word(), value); }

 private:
  std::string_view rest_;
};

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

constexpr int PERFT_MAX_DEPTH = 12;

}  // namespace

using CI = CommandInterpreter;

// The command words in the order they are tried. Exact words must be the
// whole line; prefix words only start it, and their arguments follow.
const CI::Row CI::ROWS[] = {
    {"", Match::Exact, Mode::Both, &CI::nothing},
    {"help", Match::Exact, Mode::Console, &CI::help},
    {"analyze", Match::Exact, Mode::Both, &CI::nothing},
    {"attacks", Match::Exact, Mode::Console, &CI::attacks},
    {"bk", Match::Exact, Mode::Both, &CI::nothing},
    {"black", Match::Exact, Mode::Both, &CI::black},
    {"db", Match::Exact, Mode::Console, &CI::displayBitmaps},
    {"ds", Match::Exact, Mode::Both, &CI::toggleSignatures},
    {"d", Match::Exact, Mode::Both, &CI::display},
    {"exit", Match::Exact, Mode::Both, &CI::quit},
    {"quit", Match::Exact, Mode::Both, &CI::quit},
    {"game", Match::Exact, Mode::Both, &CI::game},
    {"moves", Match::Exact, Mode::Console, &CI::moves},
    {"move", Match::Prefix, Mode::Console, &CI::move},
    {"new", Match::Exact, Mode::Both, &CI::newCommand},
    {"readfen", Match::Prefix, Mode::Both, &CI::readfen},
    {"remove", Match::Exact, Mode::Both, &CI::remove},
    {"r", Match::Exact, Mode::Console, &CI::rotate},
    {"setboard", Match::Prefix, Mode::Both, &CI::setboard},
    {"undo", Match::Exact, Mode::Both, &CI::undo},
    {"white", Match::Exact, Mode::Both, &CI::white},
    {"perft", Match::Prefix, Mode::Console, &CI::perft},
};

void CommandInterpreter::executeCommand(std::string_view line) {
  const bool xboard = e_.state.xboardMode;
  bool handled = false;
  for (const Row& row : ROWS) {
    if (row.mode == Mode::Console && xboard) continue;
    if (row.mode == Mode::Xboard && !xboard) continue;
    if (row.match == Match::Exact ? line != row.word : line.substr(0, row.word.size()) != row.word) continue;
    (this->*row.handler)(line.substr(row.word.size()));
    handled = true;
    break;
  }
  if (!handled) typedMove(line);
  e_.out.flush();
}

void CommandInterpreter::help(std::string_view) {
  for (const char* l : HELP_TEXT) e_.out << l << '\n';
}

void CommandInterpreter::attacks(std::string_view) {
  const Board& b = e_.board;
  Bitboard attacked = 0;
  for (Square s = 0; s < 64; ++s)
    if (isAttacked(b, b.sideToMove ^ 1, bit(s))) attacked |= bit(s);
  e_.out << "all attacks from opponent:\n";
  displayBitmap(e_.out, attacked, b.boardRotated);
  e_.out << "attacks to moving side only:\n";
  displayBitmap(e_.out, attacked & b.sidePieces[b.sideToMove], b.boardRotated);
}

void CommandInterpreter::black(std::string_view) {
  if (e_.board.sideToMove == WHITE_SIDE) switchSide<KX>(e_.board);
}

void CommandInterpreter::white(std::string_view) {
  if (e_.board.sideToMove == BLACK_SIDE) switchSide<KX>(e_.board);
}

void CommandInterpreter::displayBitmaps(std::string_view) { bitmapMenu<KX>(e_.out, e_.input, e_.board); }

void CommandInterpreter::toggleSignatures(std::string_view) { e_.state.showSignatures = !e_.state.showSignatures; }

void CommandInterpreter::showBoard() {
  displayBoard(e_.out, e_.board);
  if (e_.state.showSignatures) displaySignatures<KX>(e_.out, e_.board);
}

void CommandInterpreter::display(std::string_view) { showBoard(); }

void CommandInterpreter::quit(std::string_view) { quit_ = true; }

void CommandInterpreter::game(std::string_view) { printMoveList(e_.out, e_.board.gameLine(), 1); }

void CommandInterpreter::moves(std::string_view) {
  Board& b = e_.board;
  MoveList list;
  generateMoves<KX>(b, b.sideToMove, captureTargets(b, b.sideToMove), list);
  e_.out << "captures:\n";
  printMoveList(e_.out, list, 0);
  generateMoves<KX>(b, b.sideToMove, quietTargets(b), list);
  e_.out << "non-captures:\n";
  printMoveList(e_.out, list, 0);
}

void CommandInterpreter::move(std::string_view args) { playTypedMove(Arguments(args).word(), false); }

void CommandInterpreter::newCommand(std::string_view) {
  e_.state.expectedLine.clear();
  newGame(e_);
  if (e_.state.xboardMode) e_.state.computerSide = BLACK_SIDE;
}

void CommandInterpreter::readfen(std::string_view args) {
  Arguments a(args);
  std::string file = a.word();
  int n = 0;
  a.number(n);
  e_.state.expectedLine.clear();
  newGame(e_);
  kest::readfen<KX>(e_.out, e_.board, file, n, e_.fenNames);
}

void CommandInterpreter::takeBackLastMove() {
  Board& b = e_.board;
  unmakeMove<KX>(b, b.lastMove());
}

void CommandInterpreter::remove(std::string_view) {
  if (e_.board.plyCount() < 2) return;
  takeBackLastMove();
  takeBackLastMove();
  e_.state.expectedLine.clear();
}

void CommandInterpreter::undo(std::string_view) {
  if (e_.board.plyCount() < 1) return;
  takeBackLastMove();
  if (e_.state.xboardMode) e_.state.computerSide = NO_SIDE;
  e_.state.expectedLine.clear();
}

void CommandInterpreter::rotate(std::string_view) { e_.board.boardRotated = !e_.board.boardRotated; }

void CommandInterpreter::setboard(std::string_view args) {
  Arguments a(args);
  const std::string placement = a.word(), side = a.word(), castling = a.word(), ep = a.word();
  // The position is checked first: a refused FEN leaves the game as it was.
  Board candidate = e_.board;
  if (std::optional<std::string> problem = setupFEN<KX>(candidate, placement, side, castling, ep)) {
    e_.out << (e_.state.xboardMode ? std::string("tellusererror Illegal position") : *problem) << '\n';
    return;
  }
  e_.state.expectedLine.clear();
  newGame(e_);
  setupFEN<KX>(e_.board, placement, side, castling, ep);
  displayBoard(e_.out, e_.board);
  e_.out.flush();
}

void CommandInterpreter::perft(std::string_view args) {
  int depth = 0;
  if (!Arguments(args).number(depth) || depth < 1 || depth > PERFT_MAX_DEPTH) {
    e_.out << "usage: perft <depth 1-12>\n";
    return;
  }
  Stopwatch watch;
  Perft<KX> counter;
  std::uint64_t total = 0;
  for (const auto& root : counter.divide(e_.board, depth)) {
    e_.out << coordinateText(root.move) << ": " << root.nodes << '\n';
    e_.out.flush();
    total += root.nodes;
  }
  const std::int64_t ms = watch.elapsedMs();
  const std::uint64_t knps = total / static_cast<std::uint64_t>(ms < 1 ? 1 : ms);
  e_.out << "perft " << depth << ": " << total << " nodes in " << ms << " ms, " << knps << " knps\n";
}

void CommandInterpreter::typedMove(std::string_view line) { playTypedMove(Arguments(line).word(), true); }

void CommandInterpreter::playTypedMove(std::string_view text, bool report) {
  Board& b = e_.board;
  MoveList list;
  generateMoves<KX>(b, b.sideToMove, allTargets(b, b.sideToMove), list);
  std::optional<std::size_t> found = findTypedMove(list, text, b.sideToMove);
  // A move that leaves the mover's king attacked is no move at all.
  if (found && !keepsKingSafe<KX>(b, list[*found])) found.reset();
  auto refuse = [&] {
    if (report) e_.out << "Error (unknown command): " << text << '\n';
  };
  if (!found) return refuse();
  if (checkResignAndGameEnd()) return refuse();
  const Move m = list[*found];
  makeMove<KX>(b, m);
  checkResignAndGameEnd();
  MoveList& expected = e_.state.expectedLine;
  if (!expected.empty() && expected.front() == m)
    expected.erase(expected.begin());
  else
    expected.clear();
}

bool CommandInterpreter::checkResignAndGameEnd() {
  GameResult result = gameResult(e_.board);
  if (result == GameResult::None) return false;
  announce(announcedText(result), resultText(result));
  return true;
}

void CommandInterpreter::announce(std::string_view announced, std::string_view recorded) {
  e_.out << announced << '\n';
  e_.out.flush();
  e_.gameFile.write(std::string(recorded) + "\n");
  if (e_.state.xboardMode) e_.out.flush();
}

}  // namespace kest
