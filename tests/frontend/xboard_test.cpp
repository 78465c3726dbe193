// kestx under the xboard protocol, driven line by line over pipes the way an
// interface drives it: every line waits for its answer before the next one
// goes out, since a line arriving during a search ends that search.

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/kestx_session.h"

namespace kest::testing {
namespace {

constexpr Edition KX = Edition::Kestx;

const std::string FEATURE_LINE =
    "feature ping=1 setboard=1 playother=0 san=0 usermove=0 time=1 analyze=0 ics=1 variants=\"normal\" "
    "myname=\"Kest 1.3 ZQ\" done=1\n";
const std::string GREETING = "tellopponent Greetings from Kest 1.3 ZQ, have a nice game!\n";
const std::string START_FEN = START_PLACEMENT + " w KQkq - 0 1";

// The game as it stands in the program, kept here to check the moves the
// engine sends.
class ReferenceGame {
 public:
  ReferenceGame() {
    initBoard<KX>(board_);
    resetGameLine(board_, StartRights{});
  }

  explicit ReferenceGame(const std::string& fen) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    EXPECT_TRUE(setupFEN<KX>(board_, placement, side, castling, ep).ok()) << fen;
  }

  // Plays a move given in coordinate text; false when it is not legal here.
  bool play(const std::string& text) {
    MoveList list;
    generateLegalMoves<KX>(board_, list);
    std::optional<std::size_t> i = findTypedMove(list, text, board_.sideToMove());
    if (!i || coordinateText(list[*i]) != text) return false;
    makeMove<KX>(board_, list[*i]);
    return true;
  }

  // The first legal move in generation order, in coordinate text.
  std::string anyMove() {
    MoveList list;
    generateLegalMoves<KX>(board_, list);
    return list.empty() ? "" : coordinateText(list.front());
  }

 private:
  HashKeys keys_;
  Board board_{keys_};
};

// The move of an answer that is exactly one line "move xxxx", else "".
std::string movePlayed(const std::string& answer) {
  static const std::regex MOVE_LINE("move ([a-h][1-8][a-h][1-8][qrbn]?)\n");
  std::smatch m;
  return std::regex_match(answer, m, MOVE_LINE) ? m[1].str() : "";
}

// The game file with every date line replaced by "<date>".
std::string withoutDates(const std::string& text) {
  static const std::regex DATE_LINE(
      "(Sun|Mon|Tue|Wed|Thu|Fri|Sat) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
      "[ 123][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
  return std::regex_replace(text, DATE_LINE, "<date>\n");
}

class XboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.started()) << s.startup(); }

  // Each of the lines prints nothing.
  void silently(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_EQ(s.reply(line), "") << line;
  }

  // A new game with the engine on black, no pondering and a short search.
  void quickGame() { silently({"new", "easy", "time 100", "otim 100", "sd 2"}); }

  // Sends a line that makes the engine move and returns the move; with post
  // off its answer must be the move line alone.
  std::string engineMove(const std::string& line) {
    const std::string answer = s.exchange(line, "\n");
    const std::string move = movePlayed(answer);
    EXPECT_NE(move, "") << line << " was answered by: " << answer;
    return move;
  }

  // Waits for the engine's move when analysis lines may come first.
  std::string engineMoveAfterAnalysis() {
    const std::string text = s.collect("move ");
    EXPECT_NE(text.find("move "), std::string::npos) << text;
    const std::string rest = s.collect("\n");
    return rest.substr(0, rest.size() - 1);
  }

  std::string diagram(const std::string& placement, const std::string& side = "w") {
    return diagramOf(placement, side);
  }

  // Started as xboard starts it: "xboard" at once.
  KestxSession s{KESTX, "xboard", "switching to xboard mode\n"};
};

// ---------------------------------------------------------------------------
// Entering the mode, the words it knows and the ones it no longer knows.

TEST_F(XboardTest, ModeShowsNeitherBoardNorPrompt) {
  // The switch itself is checked by the fixture; "d" still shows the board,
  // but no prompt follows it.
  EXPECT_EQ(s.reply("d"), diagram(START_PLACEMENT));
  EXPECT_EQ(s.reply("e2e5"), "Error (unknown command): e2e5\n");
}

TEST_F(XboardTest, ConsoleWordsAreAnsweredAsUnknownMoves) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"help", "help"},     {"moves", "moves"},   {"r", "r"},
      {"db", "db"},         {"setup", "setup"},   {"speedtest", "speedtest"},
      {"xboard", "xboard"}, {"depth 5", "depth"}, {"attacks", "attacks"},
      {"cc", "cc"},         {"book", "book"},     {"move e2e4", "move"},
      {"force ", "force"},  {"new x", "new"},     {"quit now", "quit"},
  };
  EXPECT_EQ(s.reply("force"), "");
  for (const auto& [line, word] : cases)
    EXPECT_EQ(s.reply(line), "Error (unknown command): " + word + "\n") << line;
  // None of them changed anything: white is still to move in the initial
  // position, shown the normal way up.
  EXPECT_EQ(s.reply("d"), diagram(START_PLACEMENT));
  EXPECT_EQ(s.reply("e7e5"), "Error (unknown command): e7e5\n");
  EXPECT_EQ(s.reply("e2e4"), "");
}

TEST_F(XboardTest, ProtoverAnswersTheFeatureLineWhateverTheVersion) {
  for (const char* line : {"protover 2", "protover 1", "protover"})
    EXPECT_EQ(s.reply(line), FEATURE_LINE) << line;
}

TEST_F(XboardTest, PingEchoesTheRestOfItsLine) {
  EXPECT_EQ(s.reply("ping 7"), "pong 7\n");
  EXPECT_EQ(s.reply("ping  7"), "pong  7\n");
  EXPECT_EQ(s.reply("pingpong"), "pong ong\n");
  // A bare ping after a long line echoes nothing of the older line.
  const std::string longText(240, 'x');
  EXPECT_EQ(s.reply("ping " + longText), "pong " + longText + "\n");
  EXPECT_EQ(s.reply("ping"), "pong \n");
  EXPECT_EQ(s.reply("zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz"),
            "Error (unknown command): zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\n");
  EXPECT_EQ(s.reply("ping"), "pong \n");
}

TEST_F(XboardTest, HostileTextIsTakenLiterally) {
  EXPECT_EQ(s.reply("ping %n%s"), "pong %n%s\n");
  EXPECT_EQ(s.reply("%s%n%x"), "Error (unknown command): %s%n%x\n");
  EXPECT_EQ(s.reply("name %n"), GREETING);
  EXPECT_EQ(s.reply("ics %s%n"), "");
  EXPECT_EQ(s.reply("level 40 %n%s 0"), "");
  EXPECT_EQ(s.reply("result %n%x {%s}"), "");
  EXPECT_EQ(withoutDates(s.gameFile()),
            "opponent name = %n\n"
            "<date>\nhost name = %s%n\n"
            "\n<date>\nlevel 40 %n%s 0\n"
            "RESULT %n%x\n");
}

// ---------------------------------------------------------------------------
// Clocks, settings and what they record in the game file.

TEST_F(XboardTest, GameDataGoesToTheGameFile) {
  silently({"time 30000", "otim 100", "level 40 5 0", "level 0 2 12", "rating 2100 0", "rating 2100 1500"});
  EXPECT_EQ(s.reply("name Foo Bar"), GREETING);
  silently({"ics host", "result 1-0 {White mates}", "accepted ping", "rejected san", "computer", "random",
            "variant", "pause", "resume", "post", "nopost", "hard", "easy"});
  const std::string file = s.gameFile();
  EXPECT_EQ(withoutDates(file),
            "\n<date>\nlevel 40 5 0\n"
            "\n<date>\nlevel 0 2 12\n"
            "kest rating = 2100, opponent rating = 0\n"
            "kest rating = 2100, opponent rating = 1500\n"
            "opponent name = Foo\n"
            "<date>\nhost name = host\n"
            "RESULT 1-0\n")
      << file;
}

TEST_F(XboardTest, MalformedNumbersChangeNothingAndPrintNothing) {
  silently({"level", "level x 5 0", "level 40", "level 40 5", "level 40 5 x", "rating", "rating x 0",
            "rating 2100", "rating 2100 x", "time", "time x", "otim", "otim x", "sd", "sd x", "st", "st x"});
  EXPECT_EQ(s.gameFile(), "");
}

// "sd" caps the iterations; with post on, every analysis line starts with
// its depth (here the lines are one move long).
TEST_F(XboardTest, SdCapsTheSearchDepth) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"sd 1"}, "4k3/8/8/8/8/8/P7/4K3 b - - 0 1"},
      {{"sd 1", "sd x", "sd"}, "4k3/8/8/8/8/8/1P6/4K3 b - - 0 1"},
      {{"sd 5", "sd 0"}, "4k3/8/8/8/8/8/2P5/4K3 b - - 0 1"},
  };
  // Ten seconds on the clock: an empty clock would give the search no time
  // at all, and a slow build would not finish its first iteration.
  silently({"easy", "post", "time 1000", "otim 1000"});
  for (const auto& [depth, fen] : cases) {
    silently(depth);
    EXPECT_EQ(s.reply("setboard " + fen), diagram(fen.substr(0, fen.find(' ')), "b"));
    s.send("go");
    const std::string analysis = s.collect("move ");
    EXPECT_TRUE(std::regex_match(analysis, std::regex("(1 -?[0-9]+ [0-9]+ [0-9]+ [KPa-h1-8]+ \n)+move ")))
        << analysis;
    s.collect("\n");
  }
}

// The resign rule needs more than 60000 ms on the engine's clock; "time"
// counts in centiseconds.
TEST_F(XboardTest, OwnClockDecidesResigning) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"time 30000"}, "resign\n"},      {{"time 6000"}, ""},
      {{"time 6001"}, "resign\n"},       {{"time 6001", "time x"}, "resign\n"},
      {{"time 30000", "time 5000"}, ""},
  };
  silently({"easy", "sd 2", "resignthreshold -600"});
  for (const auto& [clock, after] : cases) {
    silently(clock);
    // A queen down with black to move; setboard clears the last score.
    EXPECT_EQ(s.reply("setboard 4k3/8/8/8/8/8/8/3QK3 b - - 0 1"), diagram("4k3/8/8/8/8/8/8/3QK3", "b"));
    ReferenceGame game("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
    EXPECT_TRUE(game.play(engineMove("go"))) << clock.back();
    EXPECT_EQ(s.barrier(), after) << clock.back();
  }
}

// A pawn down the engine scores about -1.5 pawns: below the default draw
// threshold of -80, above the -342 that ratings of 2100 against 0 give.
// The offer stands when the score is at the threshold, not when it is one
// below.
TEST_F(XboardTest, DrawOffersFollowTheRatings) {
  EXPECT_EQ(s.reply("draw"), "");  // the last score of a new game is 0
  silently({"easy", "post", "sd 2", "time 1000", "otim 1000"});
  EXPECT_EQ(s.reply("setboard 4k3/8/8/8/8/8/P7/4K3 b - - 0 1"), diagram("4k3/8/8/8/8/8/P7/4K3", "b"));
  s.send("go");
  const std::string analysis = s.collect("move ");
  s.collect("\n");
  // The score of the last analysis line is the engine's last score.
  static const std::regex LINE("([0-9]+) (-?[0-9]+) [0-9]+ [0-9]+ [^\n]*\n");
  int last = 0;
  bool scored = false;
  for (std::sregex_iterator i(analysis.begin(), analysis.end(), LINE), end; i != end; ++i) {
    last = std::stoi((*i)[2].str());
    scored = true;
  }
  ASSERT_TRUE(scored) << analysis;
  ASSERT_LT(last, -80) << analysis;
  ASSERT_GT(last, -342) << analysis;
  // Ratings of own against 500 give a threshold of (500 - own) / 8 - 80.
  const int ownAtTheScore = 500 - 8 * (last + 80);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "offer draw\n"},
      {"rating 2100 1500", "offer draw\n"},  // the opponent is rated
      {"rating 2100 1000", "offer draw\n"},
      {"rating 1000 0", "offer draw\n"},  // own rating outside 1001..3899
      {"rating 3900 0", "offer draw\n"},
      {"rating 2100 x", "offer draw\n"},
      {"rating 2100 0", ""},                                                 // (0 - 2100) / 8 - 80 = -342
      {"rating 2100 999", ""},                                               // -217
      {"rating 1001 999", "offer draw\n"},                                   // -2 / 8 truncates to 0: -80
      {"rating " + std::to_string(ownAtTheScore) + " 500", "offer draw\n"},  // the threshold is the score
      {"rating " + std::to_string(ownAtTheScore + 8) + " 500", ""},          // one below it
  };
  for (const auto& [rating, answer] : cases) {
    if (!rating.empty()) {
      EXPECT_EQ(s.reply(rating), "") << rating;
    }
    EXPECT_EQ(s.reply("draw"), answer) << rating;
  }
}

// White, a queen up, has one legal reply to the check (Bf1) and plays it
// without searching, so the table holds no line for black's move after it:
// pondering searches black's own position ("???"), whose scores are black's.
// The draw and resign rules read only the engine's own scores.
class PonderOnAllMovesTest : public XboardTest {
 protected:
  // Plays up to the engine's forced reply; it then ponders on all moves.
  void reachThePonderOnAllMoves(const std::string& placement, const std::vector<std::string>& settings) {
    silently({"new", "hard", "post", "force"});
    silently(settings);
    EXPECT_EQ(s.reply("setboard " + placement + " b - - 0 1"), diagram(placement, "b"));
    silently({"black"});
    EXPECT_EQ(engineMove("e8e1"), "d3f1");
    const std::string ponder = s.collect("(... ??? ");
    EXPECT_NE(ponder.find("(... ??? "), std::string::npos) << ponder;
  }
};

TEST_F(PonderOnAllMovesTest, QueenUpDeclinesADraw) {
  reachThePonderOnAllMoves("4r1k1/5ppp/Q7/8/8/3B4/6PP/7K", {"time 6000", "otim 6000"});
  s.send("draw");
  const std::string answer = s.barrier();
  EXPECT_EQ(answer.find("offer draw"), std::string::npos) << answer;
}

// A rook more as well keeps black's scores below the resign threshold.
TEST_F(PonderOnAllMovesTest, QueenAndRookUpDoesNotResign) {
  reachThePonderOnAllMoves("4r1k1/1R3ppp/Q7/8/8/3B4/6PP/7K",
                           {"resignthreshold -600", "time 100000", "otim 100000", "sd 3"});
  s.send("h7h6");
  const std::string reply = s.collect("move ");
  EXPECT_EQ(reply.find("resign"), std::string::npos) << reply;
}

// ---------------------------------------------------------------------------
// Playing: who moves when.

TEST_F(XboardTest, NewGameAnswersTheOpponentsMoveAtOnce) {
  quickGame();
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4"));
  EXPECT_TRUE(game.play(engineMove("e2e4")));
  EXPECT_EQ(s.barrier(), "");  // nothing after the move line
  ASSERT_TRUE(game.play("d2d4"));
  EXPECT_TRUE(game.play(engineMove("d2d4")));
}

TEST_F(XboardTest, ForceStopsRepliesAndGoPlaysTheSideToMove) {
  quickGame();
  silently({"force", "e2e4", "e7e5"});
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4") && game.play("e7e5"));
  EXPECT_TRUE(game.play(engineMove("go")));  // white's move
  // "go" made the engine white: black's move is answered.
  const std::string black = game.anyMove();
  ASSERT_TRUE(game.play(black));
  EXPECT_TRUE(game.play(engineMove(black)));
}

TEST_F(XboardTest, WhiteAndBlackChooseTheEnginesSideOnly) {
  quickGame();
  ReferenceGame game;
  // The engine takes white, but white stays to move: e2e4 is accepted and,
  // with black to move, not answered.
  EXPECT_EQ(s.reply("black"), "");
  EXPECT_EQ(s.reply("e2e4"), "");
  ASSERT_TRUE(game.play("e2e4") && game.play("e7e5"));
  EXPECT_TRUE(game.play(engineMove("e7e5")));  // white's reply
  // The engine takes black; black to move stays black to move.
  EXPECT_EQ(s.reply("white"), "");
  const std::string black = game.anyMove();
  ASSERT_TRUE(game.play(black));
  EXPECT_EQ(s.reply(black), "");
  const std::string white = game.anyMove();
  ASSERT_TRUE(game.play(white));
  EXPECT_TRUE(game.play(engineMove(white)));
}

TEST_F(XboardTest, PlayotherTakesTheSideNotToMove) {
  quickGame();
  silently({"force", "e2e4", "playother"});
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4") && game.play("c7c5"));
  EXPECT_TRUE(game.play(engineMove("c7c5")));
  // With white to move, playother gives the engine black.
  silently({"new", "playother"});
  ReferenceGame second;
  ASSERT_TRUE(second.play("g1f3"));
  EXPECT_TRUE(second.play(engineMove("g1f3")));
}

TEST_F(XboardTest, UndoTakesBackOneMoveAndLeavesBothSidesToTheInterface) {
  quickGame();
  const std::string reply = engineMove("e2e4");
  EXPECT_EQ(s.reply("undo"), "");
  // Black is to move again, and the engine answers neither side.
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4") && game.play(reply));
  EXPECT_EQ(s.reply(reply), "");
  const std::string white = game.anyMove();
  ASSERT_TRUE(game.play(white));
  EXPECT_EQ(s.reply(white), "");
  EXPECT_TRUE(game.play(engineMove("go")));
  // On an empty game line undo does nothing.
  silently({"new", "undo", "undo"});
  EXPECT_EQ(s.reply("d"), diagram(START_PLACEMENT));
}

TEST_F(XboardTest, RemoveTakesBackTwoMovesAndKeepsTheEnginesSide) {
  quickGame();
  engineMove("e2e4");
  EXPECT_EQ(s.reply("remove"), "");
  EXPECT_EQ(s.reply("d"), diagram(START_PLACEMENT));
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4"));
  EXPECT_TRUE(game.play(engineMove("e2e4")));
  // With a single move on the line remove does nothing.
  silently({"new", "force", "e2e4", "remove"});
  EXPECT_EQ(s.reply("d"), diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b"));
}

TEST_F(XboardTest, SetboardShowsThePositionAndPlayGoesOnFromIt) {
  quickGame();
  const std::string fen = "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";
  EXPECT_EQ(s.reply("setboard " + fen), diagram("4k3/8/8/8/8/8/4P3/4K3"));
  ReferenceGame game(fen);
  ASSERT_TRUE(game.play("e2e4"));
  EXPECT_TRUE(game.play(engineMove("e2e4")));
}

TEST_F(XboardTest, RefusedSetboardLeavesTheGameAsItWas) {
  const char* refused[] = {
      "8/8/8/8/8/8/8/8 w - - 0 1",              // no kings
      "4k3/8/8/8/8/8/8/4KK2 w - - 0 1",         // two white kings
      "4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",        // black in check, white to move
      "4k3/8/8/8/8/8/8/4K2P w - - 0 1",         // pawn on the first rank
      "4k3/PPPPPPPPP/8/8/8/8/8/4K3 w - - 0 1",  // nine files
      "4k3/8/8/8/8/8/8/8/4K3 w - - 0 1",        // nine ranks
      "",
  };
  silently({"new", "force", "e2e4"});
  for (const char* fen : refused) {
    EXPECT_EQ(s.reply(std::string("setboard ") + fen), "tellusererror Illegal position\n") << fen;
    EXPECT_EQ(s.reply("d"), diagram("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b")) << fen;
  }
  // Play goes on in the old game, whose line is still there.
  silently({"e7e5", "undo", "undo"});
  EXPECT_EQ(s.reply("d"), diagram(START_PLACEMENT));
}

TEST_F(XboardTest, PromotionsCarryTheirPieceLetter) {
  quickGame();
  // The white king cannot move: white has only the four promotions.
  const std::string placement = "8/4P3/8/8/8/6p1/5k2/7K";
  EXPECT_EQ(s.reply("setboard " + placement + " w - - 0 1"), diagram(placement));
  const std::string answer = s.exchange("go", "\n");
  EXPECT_TRUE(std::regex_match(answer, std::regex("move e7e8[qrbn]\n"))) << answer;
  silently({"force"});
  EXPECT_EQ(s.reply("setboard " + placement + " w - - 0 1"), diagram(placement));
  silently({"e7e8n"});
  EXPECT_EQ(s.reply("game"), " 1. e8=N \n");
}

// After setboard the game line starts afresh: no old move can be taken
// back, and castling follows the FEN alone.
TEST_F(XboardTest, SetboardStartsAFreshGameLine) {
  silently({"new", "force", "g1f3", "g8f6", "f3g1", "f6g8", "e2e4", "e7e5", "e1e2", "e8e7"});
  const std::string placement = "r3k2r/8/8/8/8/8/8/R3K2R";
  EXPECT_EQ(s.reply("setboard " + placement + " w KQkq - 0 1"), diagram(placement));
  silently({"undo", "remove"});
  EXPECT_EQ(s.reply("d"), diagram(placement));
  EXPECT_EQ(s.reply("game"), "");
  silently({"e1g1", "e8c8"});
  EXPECT_EQ(s.reply("game"), " 1. O-O O-O-O\n");
}

TEST_F(XboardTest, QuestionMarkMakesTheEngineMoveAtOnce) {
  // An increment larger than the clock lets the engine take its whole
  // clock, hours; only the "?" ends the search.
  silently({"new", "easy", "post", "level 0 5 100000", "time 1000000", "otim 1000000"});
  s.send("e2e4");
  const std::string firstLine = s.collect("\n");  // an analysis line: it thinks
  EXPECT_EQ(firstLine.find("move"), std::string::npos) << firstLine;
  s.send("?");
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4"));
  EXPECT_TRUE(game.play(engineMoveAfterAnalysis()));
  EXPECT_EQ(s.reply("nopost"), "");
}

// A "?" that comes when the engine is not thinking leaves nothing behind:
// the next search still goes to its full depth.
TEST_F(XboardTest, QuestionMarkWithoutASearchDoesNotCutTheNextOne) {
  silently({"new", "easy", "post", "time 100000", "otim 100000", "sd 4", "?", "?"});
  const std::string answer = s.exchange("e2e4", "move ");
  EXPECT_TRUE(std::regex_search(answer, std::regex("(^|\n)4 -?[0-9]+ [0-9]+ [0-9]+ "))) << answer;
  s.collect("\n");
}

TEST_F(XboardTest, MoveSentWhilePonderingIsAnswered) {
  silently({"new", "hard", "post", "time 100", "otim 100", "sd 2"});
  ReferenceGame game;
  ASSERT_TRUE(game.play("e2e4"));
  s.send("e2e4");
  ASSERT_TRUE(game.play(engineMoveAfterAnalysis()));
  const std::string ponderLine = s.collect("(... ");  // it ponders on white's expected move
  EXPECT_NE(ponderLine.find("(... "), std::string::npos) << ponderLine;
  const std::string white = game.anyMove();
  ASSERT_TRUE(game.play(white));
  s.send(white);
  EXPECT_TRUE(game.play(engineMoveAfterAnalysis()));
  EXPECT_NE(s.collect("(... ").find("(... "), std::string::npos);
}

TEST_F(XboardTest, EasyMeansNoPondering) {
  silently({"new", "easy", "post", "time 100", "otim 100", "sd 2"});
  s.send("e2e4");
  engineMoveAfterAnalysis();
  EXPECT_EQ(s.barrier(), "");
}

TEST_F(XboardTest, HintShowsTheExpectedMoveOrNothing) {
  EXPECT_EQ(s.reply("hint"), "");  // the table knows nothing yet
  quickGame();
  engineMove("e2e4");
  const std::string hint = s.reply("hint");
  EXPECT_TRUE(std::regex_match(hint, std::regex("Hint: (O-O|O-O-O|[NBRQK]?[a-h]?x?[a-h][1-8](=[NBRQ])?)\n")))
      << hint;
}

// ---------------------------------------------------------------------------
// The end of a game.

TEST_F(XboardTest, EngineSendsItsMatingMoveBeforeTheClaim) {
  silently({"force", "easy", "sd 2", "time 1000", "otim 1000"});
  EXPECT_EQ(s.reply("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), diagram("6k1/5ppp/8/8/8/8/8/R5K1"));
  EXPECT_EQ(s.exchange("go", "}\n"), "move a1a8\n1-0 {White mates (Kest)}\n");
  EXPECT_EQ(s.barrier(), "");
  EXPECT_EQ(s.gameFile(), "1-0 {White mates}\n");
}

TEST_F(XboardTest, AutomaticReplyMatesAndDoesNotPonderAfterIt) {
  silently({"new", "hard", "post", "time 100", "otim 100", "sd 2"});
  EXPECT_EQ(s.reply("setboard 1r4k1/5ppp/8/8/8/P7/5PPP/6K1 w - - 0 1"),
            diagram("1r4k1/5ppp/8/8/8/P7/5PPP/6K1"));
  const std::string answer = s.exchange("a3a4", "}\n");
  const std::string tail = "move b8b1\n0-1 {Black mates (Kest)}\n";
  ASSERT_GE(answer.size(), tail.size()) << answer;
  EXPECT_EQ(answer.substr(answer.size() - tail.size()), tail) << answer;
  EXPECT_EQ(s.barrier(), "");  // no ponder lines: the game is over
}

TEST_F(XboardTest, OpponentsMateIsClaimedOnceAndNotAnswered) {
  quickGame();
  EXPECT_EQ(s.reply("setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), diagram("6k1/5ppp/8/8/8/8/8/R5K1"));
  EXPECT_EQ(s.reply("a1a8"), "1-0 {White mates (Kest)}\n");
  EXPECT_EQ(s.reply("g8h8"), "Error (unknown command): g8h8\n");  // no legal move is left
  EXPECT_EQ(s.gameFile(), "1-0 {White mates}\n");
}

// The claim is made again at the refused move; the game file holds the
// game's result once.
TEST_F(XboardTest, MoveAfterTheEndIsAnnouncedAgainAndRefused) {
  quickGame();
  EXPECT_EQ(s.reply("setboard 4k3/8/8/8/8/8/8/3qK3 w - - 0 1"), diagram("4k3/8/8/8/8/8/8/3qK3"));
  EXPECT_EQ(s.reply("e1d1"), "1/2-1/2 {Insufficient material (Kest)}\n");
  EXPECT_EQ(s.reply("e8e7"), "1/2-1/2 {Insufficient material (Kest)}\nError (unknown command): e8e7\n");
  EXPECT_EQ(s.reply("e8e9"), "Error (unknown command): e8e9\n");
  EXPECT_EQ(s.gameFile(), "1/2-1/2 {Insufficient material}\n");
}

// The position after 2... Ke7 had castling rights the later ones lack, so
// the kings' shuffle claims only when Ke2/Ke7 stands for the third time.
TEST_F(XboardTest, RepetitionIsClaimedOnlyWithEqualCastlingRights) {
  silently({"force", "e2e4", "e7e5"});
  for (int round = 0; round < 2; ++round) silently({"e1e2", "e8e7", "e2e1", "e7e8"});
  EXPECT_EQ(s.reply("e1e2"), "");
  EXPECT_EQ(s.reply("e8e7"), "1/2-1/2 {Draw by Repetition (Kest)}\n");
  EXPECT_EQ(s.gameFile(), "1/2-1/2 {Draw by Repetition}\n");
  // Knights keep every right: the position after Nf3 stands for the third
  // time at the ninth ply.
  silently({"new", "force"});
  for (int round = 0; round < 2; ++round) silently({"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(s.reply("g1f3"), "1/2-1/2 {Draw by Repetition (Kest)}\n");
}

TEST_F(XboardTest, QuitEndsWithStatusZero) {
  s.send("quit");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(s.rest(), "");
}

TEST_F(XboardTest, ExitEndsWithStatusZero) {
  s.send("exit");
  s.send("ping 1");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(s.rest(), "");
}

// ---------------------------------------------------------------------------
// Words of the protocol at the console: outside xboard mode they are moves
// that are not found.

TEST(XboardWordsAtTheConsoleTest, AreUnknownMoves) {
  TempDirectory dir;
  const std::vector<std::string> lines = {"?",          "accepted x", "computer",      "draw",
                                          "force",      "ics host",   "level 40 5 0",  "name Foo",
                                          "otim 100",   "pause",      "ping 7",        "playother",
                                          "protover 2", "random",     "rating 2100 0", "rejected x",
                                          "result 1-0", "resume",     "sd 3",          "st 5",
                                          "variant"};
  std::string input;
  for (const std::string& line : lines) input += line + "\n";
  RunResult r = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), input);
  EXPECT_EQ(r.exitStatus, 0);
  for (const std::string& line : lines) {
    const std::string word = line.substr(0, line.find(' '));
    EXPECT_EQ(occurrences(r.output, "wt> Error (unknown command): " + word + "\n"), 1) << line;
  }
  EXPECT_EQ(r.output.find("pong"), std::string::npos);
  EXPECT_EQ(dir.read("games.pgn"), "");
}

// ---------------------------------------------------------------------------
// Mended departures: the book word without a book, and rating overflow.

// With no opening book, "book" at the console is answered by its own error
// line, not as an unknown move.
TEST(ConsoleBookWordTest, AnswersThatThereIsNoBook) {
  TempDirectory dir;
  RunResult r = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), "book\n");
  EXPECT_NE(r.output.find("wt> Error: there is no opening book\n"), std::string::npos) << r.output;
}

using XboardRatingTest = XboardTest;

// A rating far below zero must not overflow the draw threshold: with a
// last score of 0 no draw may be offered.
TEST_F(XboardRatingTest, HugeNegativeRatingDoesNotOverflowTheDrawThreshold) {
  EXPECT_EQ(s.reply("rating 2100 -2147483648"), "");
  EXPECT_EQ(s.reply("draw"), "");
  EXPECT_EQ(s.reply("rating 2100 -99999999999"), "");
  EXPECT_EQ(s.reply("draw"), "");
}

}  // namespace
}  // namespace kest::testing
