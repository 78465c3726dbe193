// The words of the xboard protocol and the engine's automatic reply to the
// opponent's move.

#include <cstdint>
#include <string>

#include "core/command_arguments.h"
#include "core/text_format.h"
#include "frontend/command_interpreter.h"
#include "frontend/startup.h"
#include "search/game_rules.h"

namespace kest {

// Replies only while the game is on and the side to move is the computer's. The end of the game is
// tested after the move is played and before pondering, so the engine never ponders a finished
// game; when no move is played, the statistics and pondering are skipped too.
void CommandInterpreter::automaticReply() {
  GameController<Edition::Kestx>& game = e_.game;
  if (gameOver_ || e_.state.computerSide != e_.board.sideToMove()) return;
  if (!playEngineMove()) return;
  const bool over = game.checkResignAndGameEnd();
  if (e_.state.showHashStats) printTableStatistics();
  if (e_.settings.ponderEnabled && !over) game.ponder(expectedMove());
}

// The side is cleared after newGame(), so that whatever the new game sets up, the engine makes no
// reply until it is given a side. Thinking output stays off until it is turned on again.
void CommandInterpreter::xboard(std::string_view) {
  e_.out << "switching to xboard mode\n";
  e_.newGame();
  e_.settings.search.xboardMode = true;
  e_.settings.search.postEnabled = false;
  e_.state.computerSide = NO_SIDE;
}

void CommandInterpreter::moveNow(std::string_view) { e_.searcher.stopNow(); }

// The number of searching threads (1 ... 256; a count outside is taken to
// the nearest end). When the system makes fewer, the count in force is told
// (under xboard in a line the interface shows the user).
void CommandInterpreter::cores(std::string_view args) {
  int n = 0;
  // Text that is not a number leaves the thread count as it was.
  if (!Arguments(args).number(0, n)) return;
  if (Result<> set = setThreadCount(e_, n); !set)
    e_.out << (e_.xboardMode() ? "telluser " : "") << set.message() << '\n';
}

// Under xboard an engine accepts a draw by offering one itself; silence declines it. The last
// score is weighed against the threshold that rating() may have changed.
void CommandInterpreter::draw(std::string_view) {
  if (offersDraw(e_.game.lastScore(), e_.settings.drawThreshold)) e_.out << "offer draw\n";
}

void CommandInterpreter::force(std::string_view) { e_.state.computerSide = NO_SIDE; }

void CommandInterpreter::ics(std::string_view args) {
  e_.state.hostName = Arguments(args).word(0);
  e_.gameFile.write(localDateLine() + "host name = " + e_.state.hostName + "\n");
}

// All three arguments are read before anything is stored or written, so an incomplete line changes
// nothing. The base stays text because it may come as "2:30", and it goes only to the game file.
// "level 40 5 12" sets 40 moves and an increment of 12000 ms.
void CommandInterpreter::level(std::string_view args) {
  const Arguments a(args);
  int moves = 0, increment = 0;
  if (!a.number(0, moves)) return;
  const std::string base(a.word(1));
  if (base.empty() || !a.number(2, increment)) return;
  e_.gameFile.write("\n" + localDateLine());
  e_.state.levelMoves = moves;
  e_.gameFile.write(format("level %d %s %d\n", moves, base.c_str(), increment));
  e_.settings.search.levelIncrement = scaledToInt(increment, 1000);
}

void CommandInterpreter::name(std::string_view args) {
  e_.state.opponentName = Arguments(args).word(0);
  e_.gameFile.write("opponent name = " + e_.state.opponentName + "\n");
  e_.out << "tellopponent Greetings from " << PROGRAM_NAME << ", have a nice game!\n";
}

// The clock comes in hundredths of a second and is kept in milliseconds: 6000 becomes 60000.
void CommandInterpreter::otim(std::string_view args) {
  int n = 0;
  if (Arguments(args).number(0, n)) e_.settings.search.opponentTime = scaledToInt(n, 10);
}

// The arguments still carry their leading blank, which substr(1) drops; on empty arguments that
// call would throw, hence the test.
void CommandInterpreter::ping(std::string_view args) {
  // The text after "ping " as it stands; nothing for a bare "ping".
  e_.out << "pong " << (args.empty() ? std::string_view{} : args.substr(1)) << '\n';
}

// Takes the side not on move, so automaticReply() waits for the opponent's move first.
void CommandInterpreter::playother(std::string_view) { e_.state.computerSide = e_.board.sideToMove() ^ 1; }

// "done=1" must stay last: it tells the interface that the list of features is complete.
void CommandInterpreter::protover(std::string_view) {
  e_.out << "feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1 "
         << "analyze=0 ics=1 variants=\"normal\" "
         << "myname=\"" << PROGRAM_NAME << "\" "
         << "done=1\n";
}

void CommandInterpreter::rating(std::string_view args) {
  const Arguments a(args);
  int own = 0, opponent = 0;
  if (!a.number(0, own) || !a.number(1, opponent)) return;
  e_.state.ownRating = own;
  e_.state.opponentRating = opponent;
  e_.gameFile.write(format("kest rating = %d, opponent rating = %d\n", own, opponent));
  // Without a threshold for this pair of ratings the former one stays in force.
  if (const std::optional<Score> threshold = ratingDrawThreshold(own, opponent))
    e_.settings.drawThreshold = *threshold;
}

// Keeps the first word only: "1-0 {White mates}" is logged as "RESULT 1-0".
void CommandInterpreter::result(std::string_view args) {
  e_.gameFile.write("RESULT " + std::string(Arguments(args).word(0)) + "\n");
}

// The console's "depth" under its xboard name.
void CommandInterpreter::sd(std::string_view args) { depth(args); }

void CommandInterpreter::st(std::string_view args) {
  int n = 0;
  if (Arguments(args).number(0, n)) e_.settings.search.maxTime = n;
}

}  // namespace kest
