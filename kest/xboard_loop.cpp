#include "kest/xboard_loop.h"

#include <algorithm>
#include <csignal>
#include <sstream>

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

// The blank-delimited words of a line (blanks, tabs, CR and LF all part
// words, as a formatted read sees them).
std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Word i of a line as a decimal number; false when it is missing or no
// number (the command is then ignored).
bool numberAt(const std::vector<std::string>& words, std::size_t i, int& value) {
  return i < words.size() && parseLeadingInt(words[i], value);
}

std::string wordAt(const std::vector<std::string>& words, std::size_t i) {
  return i < words.size() ? words[i] : std::string();
}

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

void KestXboardLoop::run() {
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
    if (!readXboardLine(e_.input, line)) return;
    received_ = line;
    if (line == "\n") continue;
    if (!execute(line)) return;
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

void KestXboardLoop::handTheMoveOver() {
  // A side in check keeps the move: the other side could take the king.
  handOverMove<K>(e_.board);
}

bool KestXboardLoop::execute(const std::string& line) {
  const std::vector<std::string> words = wordsOf(line);
  if (words.empty()) return true;
  const std::string& w = words[0];
  SearchSettings& s = e_.settings;
  int n = 0;
  if (w == "black") {
    if (e_.board.sideToMove() == WHITE_SIDE) handTheMoveOver();
    turnSide_ = BLACK_SIDE;
    computerSide_ = WHITE_SIDE;
    logPlays(WHITE_SIDE);
  } else if (w == "easy" || w == "hard") {
  } else if (w == "force") {
    computerSide_ = NO_SIDE;
  } else if (w == "go") {
    computerSide_ = turnSide_;
    logPlays(turnSide_);
  } else if (w == "hint") {
    if (!expectedReply_.isNull()) e_.out << "Hint: " << shortMoveText(expectedReply_);
    e_.out << '\n' << std::flush;
  } else if (w == "ics") {
    if (words.size() > 1) hostName_ = words[1];
    e_.logFile.write(localDateLine() + "host name = " + hostName_ + "\n");
  } else if (w == "level") {
    int moves = 0, increment = 0;
    // With word 3 there, word 2 (the base time, logged as it came) is too.
    if (!numberAt(words, 1, moves) || !numberAt(words, 3, increment)) return true;
    e_.logFile.write("\n" + localDateLine());
    e_.logFile.write(format("level %d %s %d\n", moves, words[2].c_str(), increment));
    s.levelIncrement = scaledToInt(increment, 1000);
  } else if (w == "name") {
    if (words.size() > 1) opponentName_ = words[1];
    e_.logFile.write("opponent name = " + opponentName_ + "\n");
  } else if (w == "new") {
    e_.newGame();
    gameLogged_ = false;
    turnSide_ = WHITE_SIDE;
    computerSide_ = BLACK_SIDE;
  } else if (w == "nopost") {
    s.postEnabled = false;
  } else if (w == "post") {
    s.postEnabled = true;
  } else if (w == "otim") {
    if (numberAt(words, 1, n)) s.opponentTime = scaledToInt(n, 10);
  } else if (w == "ping") {
    if (numberAt(words, 1, n)) e_.out << format("pong %d\n", n) << std::flush;
  } else if (w == "protover") {
  } else if (w == "quit") {
    return false;
  } else if (w == "random") {
  } else if (w == "rating") {
    int own = 0, opponent = 0;
    if (!numberAt(words, 1, own) || !numberAt(words, 2, opponent)) return true;
    e_.logFile.write(format("kest rating = %d, opponent rating = %d\n", own, opponent));
  } else if (w == "remove") {
    e_.game.takeBack(2);
    e_.out.flush();
  } else if (w == "result") {
    e_.logFile.write("RESULT " + wordAt(words, 1) + "\n");
  } else if (w == "sd") {
    if (!numberAt(words, 1, n)) return true;
    e_.out << format("Kest> changed depth from %d ", s.searchDepth);
    s.searchDepth = std::clamp(n, MIN_SEARCH_DEPTH, KEST_MAX_DEPTH_SETTING);
    e_.out.flush();
  } else if (w == "setboard") {
    e_.out << "Kestx> Xboard> line = " << line << '\n';
    // A refused position leaves the board as it was.
    if (setupFEN<K>(e_.board, wordAt(words, 1), wordAt(words, 2), wordAt(words, 3), wordAt(words, 4)))
      e_.out << "tellusererror Illegal position\n";
    else
      e_.game.positionEdited();
    e_.out.flush();
  } else if (w == "st") {
    if (numberAt(words, 1, n)) s.maxTime = n;
    e_.out.flush();
  } else if (w == "time") {
    if (numberAt(words, 1, n)) s.ownTime = scaledToInt(n, 10);
  } else if (w == "undo") {
    e_.game.takeBack(1);
    e_.out.flush();
  } else if (w == "white") {
    if (e_.board.sideToMove() == BLACK_SIDE) handTheMoveOver();
    turnSide_ = WHITE_SIDE;
    computerSide_ = BLACK_SIDE;
    logPlays(BLACK_SIDE);
  } else if (w == "xboard") {
  } else {
    // A move; an illegal one, like an unknown word, gets no answer.
    const Move m = e_.game.findTypedMove(w);
    if (m.isNull()) return true;
    e_.game.playUserMove(m);
    turnSide_ ^= 1;
    e_.game.checkResignAndGameEnd();
    e_.out.flush();
  }
  return true;
}

}  // namespace kest
