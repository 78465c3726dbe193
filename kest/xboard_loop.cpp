#include "kest/xboard_loop.h"

#include <algorithm>
#include <csignal>
#include <iterator>

#include "core/command_arguments.h"
#include "core/display.h"
#include "core/fen.h"
#include "core/game_end.h"
#include "core/text_format.h"
#include "core/validity.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition K = Edition::Kest;

}  // namespace

bool readXboardLine(TextInput& in, std::string& line) {
  line.clear();
  while (line.size() < XBOARD_LINE_LIMIT) {
    const int c = in.get();
    if (c < 0) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

CommandStatus KestXboardLoop::run() {
  e_.newGame();
  std::signal(SIGINT, SIG_IGN);
  e_.out << '\n';
  // Standard input is read without the C library's buffering already.
  for (const char* feature :
       {"feature setboard=1\n", "feature ics=1\n", "feature ping=1\n", "feature done=1\n"})
    e_.out << feature << std::flush;
  computerSide_ = NO_SIDE;
  e_.settings.xboardMode = true;
  e_.settings.postEnabled = false;
  gameLogged_ = false;
  turnSide_ = WHITE_SIDE;
  std::string line;
  for (;;) {
    e_.out.flush();
    if (turnSide_ == computerSide_) {
      engineMoves();
      continue;
    }
    e_.out << "Kest> XB> START PONDERING\n"
           << "RECEIVED FROM STDIN: " << received_ << '\n'
           << std::flush;
    if (!readXboardLine(e_.input, line)) return CommandStatus::Quit;
    received_ = line;
    if (line == "\n") continue;
    if (const CommandStatus status = execute(line); status != CommandStatus::Continue) return status;
  }
}

void KestXboardLoop::engineMoves() {
  // Pending input is not thrown away: it is what the interface sent.
  // A finished game has nothing to play; the engine then waits for the
  // interface instead of trying again.
  if (gameState<K>(e_.board).result != GameResult::None) {
    computerSide_ = NO_SIDE;
    return;
  }
  const EngineMove played = e_.game.playEngineMove(false);
  expectedReply_ = played.expectedReply();
  if (!played.made()) {
    computerSide_ = NO_SIDE;
    return;
  }
  turnSide_ ^= 1;
  displayBoard(e_.out, e_.board, e_.orientation);
  e_.game.checkResignAndGameEnd();
  e_.out.flush();
}

void KestXboardLoop::logPlays(int side) {
  if (gameLogged_) return;
  e_.logFile.write(side == WHITE_SIDE ? "Kest plays WHITE\n" : "Kest plays BLACK\n");
  gameLogged_ = true;
}

// The words of the protocol; those without an effect are known only so
// that they are not taken for moves.
struct KestXboardLoop::Commands {
  using L = KestXboardLoop;
  static constexpr Row ROWS[] = {
      {"black", &L::black},       {"easy", &L::nothing},   {"hard", &L::nothing},
      {"force", &L::force},       {"go", &L::go},          {"hint", &L::hint},
      {"ics", &L::ics},           {"level", &L::level},    {"name", &L::name},
      {"new", &L::newGame},       {"nopost", &L::nopost},  {"post", &L::post},
      {"otim", &L::otim},         {"ping", &L::ping},      {"protover", &L::nothing},
      {"quit", &L::quit},         {"random", &L::nothing}, {"rating", &L::rating},
      {"remove", &L::remove},     {"result", &L::result},  {"sd", &L::sd},
      {"setboard", &L::setboard}, {"st", &L::st},          {"time", &L::time},
      {"undo", &L::undo},         {"white", &L::white},    {"xboard", &L::nothing},
  };
};

CommandStatus KestXboardLoop::execute(const std::string& line) {
  // Line ends, like blanks, part words: the line comes with its own.
  const Arguments words(line, ALL_BLANKS);
  if (words.empty()) return CommandStatus::Continue;
  const std::string_view word = words.word(0);
  const Row* row = std::find_if(std::begin(Commands::ROWS), std::end(Commands::ROWS),
                                [&](const Row& r) { return r.word == word; });
  if (row == std::end(Commands::ROWS)) {
    typedMove(word);
    return CommandStatus::Continue;
  }
  if (row->ending) return (this->*row->ending)(words);
  (this->*row->handler)(words);
  return CommandStatus::Continue;
}

void KestXboardLoop::sideToMove(int side) {
  // A side in check keeps the move: the other side could take the king. The
  // loop's record of the turn follows the word all the same.
  if (e_.board.sideToMove() != side) static_cast<void>(handOverMove<K>(e_.board));
  turnSide_ = side;
  computerSide_ = side ^ 1;
  logPlays(side ^ 1);
}

void KestXboardLoop::go(const Arguments&) {
  computerSide_ = turnSide_;
  logPlays(turnSide_);
}

void KestXboardLoop::hint(const Arguments&) {
  if (!expectedReply_.isNull()) e_.out << "Hint: " << shortMoveText(expectedReply_);
  e_.out << '\n' << std::flush;
}

void KestXboardLoop::ics(const Arguments& words) {
  if (words.size() > 1) hostName_ = words.word(1);
  e_.logFile.write(localDateLine() + "host name = " + hostName_ + "\n");
}

void KestXboardLoop::level(const Arguments& words) {
  int moves = 0, increment = 0;
  // With word 3 there, word 2 (the base time, logged as it came) is too.
  if (!words.number(1, moves) || !words.number(3, increment)) return;
  e_.logFile.write("\n" + localDateLine());
  e_.logFile.write(format("level %d %s %d\n", moves, std::string(words.word(2)).c_str(), increment));
  e_.settings.levelIncrement = scaledToInt(increment, 1000);
}

void KestXboardLoop::name(const Arguments& words) {
  if (words.size() > 1) opponentName_ = words.word(1);
  e_.logFile.write("opponent name = " + opponentName_ + "\n");
}

void KestXboardLoop::newGame(const Arguments&) {
  e_.newGame();
  gameLogged_ = false;
  turnSide_ = WHITE_SIDE;
  computerSide_ = BLACK_SIDE;
}

void KestXboardLoop::otim(const Arguments& words) {
  int n = 0;
  if (words.number(1, n)) e_.settings.opponentTime = scaledToInt(n, 10);
}

void KestXboardLoop::ping(const Arguments& words) {
  int n = 0;
  if (words.number(1, n)) e_.out << format("pong %d\n", n) << std::flush;
}

void KestXboardLoop::rating(const Arguments& words) {
  int own = 0, opponent = 0;
  if (!words.number(1, own) || !words.number(2, opponent)) return;
  e_.logFile.write(format("kest rating = %d, opponent rating = %d\n", own, opponent));
}

void KestXboardLoop::remove(const Arguments&) {
  e_.game.takeBack(2);
  e_.out.flush();
}

void KestXboardLoop::result(const Arguments& words) {
  e_.logFile.write("RESULT " + std::string(words.word(1)) + "\n");
}

void KestXboardLoop::sd(const Arguments& words) {
  int n = 0;
  if (!words.number(1, n)) return;
  SearchSettings& s = e_.settings;
  e_.out << format("Kest> changed depth from %d ", s.searchDepth);
  s.searchDepth = std::clamp(n, MIN_SEARCH_DEPTH, KEST_MAX_DEPTH_SETTING);
  e_.out.flush();
}

void KestXboardLoop::setboard(const Arguments& words) {
  e_.out << "Kestx> Xboard> line = " << received_ << '\n';
  // A refused position leaves the board as it was.
  if (setupFEN<K>(e_.board, words.word(1), words.word(2), words.word(3), words.word(4)))
    e_.game.positionEdited();
  else
    e_.out << "tellusererror Illegal position\n";
  e_.out.flush();
}

void KestXboardLoop::st(const Arguments& words) {
  int n = 0;
  if (words.number(1, n)) e_.settings.maxTime = n;
  e_.out.flush();
}

void KestXboardLoop::time(const Arguments& words) {
  int n = 0;
  if (words.number(1, n)) e_.settings.ownTime = scaledToInt(n, 10);
}

void KestXboardLoop::undo(const Arguments&) {
  e_.game.takeBack(1);
  e_.out.flush();
}

void KestXboardLoop::typedMove(std::string_view word) {
  const Move m = e_.game.findTypedMove(word);
  if (m.isNull()) return;
  e_.game.playUserMove(m);
  turnSide_ ^= 1;
  e_.game.checkResignAndGameEnd();
  e_.out.flush();
}

}  // namespace kest
