// The earlier program's xboard loop through the real program: the feature
// lines, the engine's replies, the words of the protocol, the log file.

#include <gtest/gtest.h>

#include <regex>

#include "kest/xboard_loop.h"
#include "tests/kest/kest_session.h"

namespace kest::testing {
namespace {

const std::string COUNT_LINE = "\n\nTHIS POSITION HAS OCCURED 0 TIMES BEFORE\n";

class KestXboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(xb.entered()) << xb.entry(); }

  // The log after the program has ended.
  std::string logAfterQuit() {
    xb.send("quit");
    EXPECT_EQ(xb.finish(), 0);
    return dir.read("kestgames.log");
  }

  TempDirectory dir;
  KestXboardSession xb{dir.path()};
};

TEST_F(KestXboardTest, EntryAnnouncesTheFourFeatures) {
  const std::string features = "White> \nfeature setboard=1\nfeature ics=1\nfeature ping=1\nfeature done=1\n";
  ASSERT_GE(xb.entry().size(), features.size());
  EXPECT_EQ(xb.entry().substr(xb.entry().size() - features.size()), features);
  EXPECT_EQ(xb.reply("ping 5"), "pong 5\n");
  // Words without an effect, and words that are no move, get no answer.
  for (const char* line : {"protover 2", "easy", "hard", "random", "xboard", "nopost", "accepted done",
                           "computer", "?", "ping", "ping x", "%n%s%n", "level x", "rating 1 x", "otim x"})
    EXPECT_EQ(xb.reply(line), "") << line;
}

TEST_F(KestXboardTest, EveryLineIsEchoedBeforeTheNextIsRead) {
  xb.reply("ping 1");
  const std::string& t = xb.transcript();
  EXPECT_NE(t.find("feature done=1\nKest> XB> START PONDERING\nRECEIVED FROM STDIN: \n"), std::string::npos)
      << t;
  EXPECT_NE(t.find("pong 1\nKest> XB> START PONDERING\nRECEIVED FROM STDIN: ping 1\n\n"), std::string::npos)
      << t;
}

TEST_F(KestXboardTest, NewThenAMoveIsAnsweredWithAMove) {
  EXPECT_EQ(xb.reply("new"), "");
  const std::string answer = xb.exchange("e2e4", "\nmove ");
  EXPECT_TRUE(std::regex_search(answer, std::regex("^\n\nTHIS POSITION HAS OCCURED 0 TIMES BEFORE\n"
                                                   "move [a-h][1-8][a-h][1-8]\n\n    \\+---")))
      << answer;
  EXPECT_EQ(occurrences(answer, COUNT_LINE), 2) << "after either move\n" << answer;
  // The expected reply of the engine's line.
  EXPECT_TRUE(std::regex_match(xb.reply("hint"), std::regex("(Hint: \\S+)?\n")));
}

TEST_F(KestXboardTest, ForceStopsTheRepliesAndGoStartsThem) {
  xb.reply("new");
  xb.reply("force");
  EXPECT_EQ(xb.reply("e2e4"), COUNT_LINE);
  EXPECT_EQ(xb.reply("e7e5"), COUNT_LINE);
  const std::string answer = xb.exchange("go", "move ");
  EXPECT_TRUE(std::regex_search(answer, std::regex("^move [a-h][12][a-h][1-4]\n"))) << answer;
  // Once the engine plays a side it answers every move of the other.
  EXPECT_TRUE(std::regex_search(xb.exchange("e8e7", "\nmove "), std::regex("\nmove [a-h][1-8][a-h][1-8]\n")));
  EXPECT_TRUE(std::regex_match(xb.reply("hint"), std::regex("Hint: \\S+\n")));
}

TEST_F(KestXboardTest, PostShowsThinkingLinesInTheirOwnLines) {
  xb.reply("new");
  xb.reply("force");
  xb.reply("sd 3");
  // Without clocks the engine has no time to think.
  xb.reply("time 30000");
  xb.reply("otim 30000");
  xb.reply("post");
  const std::string answer = xb.exchange("go", "move ");
  EXPECT_TRUE(std::regex_search(answer, std::regex("^(-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ (\\S+ )+\n)+move ")))
      << answer;
  EXPECT_TRUE(std::regex_search(answer, std::regex("\n3 -?[0-9]+ [0-9]+ [0-9]+ (\\S+ )+\nmove "))) << answer;
}

// "hint" names the reply the engine's last line expected: the second move
// of the line it posted for its move.
TEST_F(KestXboardTest, HintIsTheExpectedReplyOfTheEnginesLine) {
  xb.reply("new");
  xb.reply("force");
  xb.reply("sd 3");
  xb.reply("time 30000");
  xb.reply("otim 30000");
  xb.reply("post");
  const std::string answer = xb.exchange("go", "move ");
  std::smatch last;
  std::regex lineOfThree("\n3 -?[0-9]+ [0-9]+ [0-9]+ (\\S+) (\\S+) ");
  ASSERT_TRUE(std::regex_search(answer, last, lineOfThree)) << answer;
  const std::string expectedReply = last[2];
  EXPECT_EQ(xb.reply("hint"), "Hint: " + expectedReply + "\n") << answer;
}

TEST_F(KestXboardTest, DepthAndTimeWords) {
  EXPECT_EQ(xb.reply("sd 40"), "Kest> changed depth from 32 ");
  EXPECT_EQ(xb.reply("sd 0"), "Kest> changed depth from 31 ");
  EXPECT_EQ(xb.reply("sd 4"), "Kest> changed depth from 1 ");
  for (const char* line : {"st 30", "time 30000", "otim 29000"}) EXPECT_EQ(xb.reply(line), "") << line;
}

TEST_F(KestXboardTest, SetboardEchoesTheLineAndSetsTheRights) {
  const std::string fen = "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1";
  EXPECT_EQ(xb.reply(fen), "Kestx> Xboard> line = " + fen + "\n\n");
  xb.reply("force");
  EXPECT_EQ(xb.reply("e1g1"), COUNT_LINE) << "castling from the FEN's rights";
  const std::string noRights = "setboard 4k3/8/8/8/8/8/8/4K2R w - - 0 1";
  xb.reply(noRights);
  EXPECT_EQ(xb.reply("e1g1"), "") << "no castling without the right";
  const std::string bad = "setboard 4k3/8/8/8/8/8/8/8 w - - 0 1";
  EXPECT_EQ(xb.reply(bad), "Kestx> Xboard> line = " + bad + "\n\ntellusererror Illegal position\n");
  // The refused position left the board as it was.
  EXPECT_EQ(xb.reply("h1h8"), "\n\nTHIS POSITION HAS OCCURED 0 TIMES BEFORE\n");
}

TEST_F(KestXboardTest, MovesIntoCheckGetNoAnswer) {
  xb.reply("force");
  xb.reply("setboard 4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1");
  EXPECT_EQ(xb.reply("e2c3"), "") << "the knight is pinned";
  EXPECT_EQ(xb.reply("e1d2"), COUNT_LINE);
  EXPECT_EQ(xb.reply("e7e2"), COUNT_LINE) << "the move was made: black to move";
}

TEST_F(KestXboardTest, UndoAndRemoveTakeMovesBack) {
  xb.reply("new");
  xb.reply("force");
  xb.reply("e2e4");
  EXPECT_EQ(xb.reply("undo"), "");
  EXPECT_EQ(xb.reply("e2e4"), COUNT_LINE) << "the pawn is back on e2";
  xb.reply("e7e5");
  EXPECT_EQ(xb.reply("remove"), "");
  EXPECT_EQ(xb.reply("e2e4"), COUNT_LINE) << "both moves were taken back";
  xb.reply("undo");
  EXPECT_EQ(xb.reply("undo"), "") << "nothing left to take back";
  EXPECT_EQ(xb.reply("remove"), "");
  EXPECT_EQ(xb.reply("d2d4"), COUNT_LINE);
}

// The opponent mates the engine: the loop announces the result, does not
// try to move, and goes on answering.
TEST_F(KestXboardTest, NoMoveAfterTheOpponentsMate) {
  xb.reply("new");
  xb.reply("force");
  for (const char* m : {"f2f3", "e7e5", "g2g4"}) xb.reply(m);
  EXPECT_EQ(xb.reply("black"), "");
  const std::string mate = xb.reply("d8h4");
  EXPECT_EQ(mate, "0-1 {Black mates}\n");
  EXPECT_EQ(xb.reply("ping 9"), "pong 9\n");
  const std::string log = logAfterQuit();
  EXPECT_NE(log.find("\nKest plays WHITE\n0-1 {Black mates}\n"), std::string::npos) << log;
}

// The engine's own mate ends its playing too.
TEST_F(KestXboardTest, EngineMatesAndStops) {
  xb.reply("force");
  xb.reply("setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1");
  xb.reply("sd 2");
  xb.reply("time 30000");
  const std::string answer = xb.exchange("go", "1-0 {White mates}\n");
  EXPECT_TRUE(std::regex_search(answer, std::regex("^move d1d8\n[^]*\n1-0 \\{White mates\\}\n$")))
      << "[" << answer << "]";
  EXPECT_EQ(occurrences(answer, "move "), 1);
}

TEST_F(KestXboardTest, LogRecordsOfAGame) {
  EXPECT_EQ(xb.reply("new"), "");
  xb.reply("ics freechess.org");
  xb.reply("level 40 5 0");
  xb.reply("name Opponent");
  xb.reply("rating 2100 1900");
  xb.reply("force");
  xb.reply("e2e4");
  // The first "go" of the game names the engine's side; the second does
  // not.
  xb.exchange("go", "move ");
  xb.reply("force");
  xb.exchange("go", "move ");
  xb.reply("force");
  xb.reply("result 1-0 {White resigns}");
  xb.reply("new");
  xb.reply("white");
  xb.reply("force");
  xb.reply("go");
  const std::string log = logAfterQuit();
  const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n";
  EXPECT_TRUE(std::regex_match(log, std::regex("kest engine started on " + date + "\n" + date +
                                               "host name = freechess.org\n"
                                               "\n" +
                                               date +
                                               "level 40 5 0\n"
                                               "opponent name = Opponent\n"
                                               "kest rating = 2100, opponent rating = 1900\n"
                                               "Kest plays BLACK\n"
                                               "RESULT 1-0\n"
                                               "Kest plays BLACK\n")))
      << log;
}

TEST_F(KestXboardTest, BlackAndWhiteNameTheEnginesSideOncePerGame) {
  xb.reply("new");
  xb.reply("black");
  xb.reply("white");
  xb.reply("go");
  xb.reply("force");
  xb.reply("new");
  xb.reply("white");
  xb.reply("black");
  const std::string log = logAfterQuit();
  EXPECT_NE(log.find("\nKest plays WHITE\nKest plays BLACK\n"), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, "Kest plays"), 2) << log;
}

// A line longer than 255 characters is read in two parts.
TEST_F(KestXboardTest, LongLinesAreReadInParts) {
  const std::string line = "ping 7" + std::string(249, ' ') + "e2e4";
  ASSERT_EQ(line.size(), 259u);
  xb.send(line);
  xb.barrier();
  const std::string& t = xb.transcript();
  EXPECT_EQ(occurrences(t, "pong 7\n"), 1);
  EXPECT_NE(t.find("RECEIVED FROM STDIN: " + line.substr(0, 255) + "\n"), std::string::npos);
  EXPECT_NE(t.find("RECEIVED FROM STDIN: e2e4\n\n"), std::string::npos);
  EXPECT_NE(t.find(COUNT_LINE + KestXboardSession::echoOf("e2e4\n")), std::string::npos)
      << "the rest of the line is a move of its own";
}

// Every word of the protocol reaches its own handler: a script that uses
// each once and checks what only that handler does (the words without an
// effect must get no answer and must not be taken for moves).
TEST_F(KestXboardTest, EveryWordReachesItsHandler) {
  struct Step {
    const char* line;
    std::string reply;
  };
  const std::string setboard = "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1";
  const Step steps[] = {
      {"sd 2", "Kest> changed depth from 32 "},
      {"time 30000", ""},
      {"otim 30000", ""},
      {"st 40", ""},
      {"hint", "\n"},
      {"new", ""},
      {"force", ""},
      {"e2e4", COUNT_LINE},
      {"undo", ""},
      {"e2e4", COUNT_LINE},  // the pawn was back on e2
      {"e7e5", COUNT_LINE},
      {"remove", ""},
      {"e2e4", COUNT_LINE},  // both moves were taken back
      {"easy", ""},
      {"hard", ""},
      {"protover 2", ""},
      {"random", ""},
      {"xboard", ""},
      {"ics chess.example", ""},
      {"name Opponent", ""},
      {"level 40 5 0", ""},
      {"rating 2100 1900", ""},
      {"result 1-0 {White resigns}", ""},
      {setboard.c_str(), "Kestx> Xboard> line = " + setboard + "\n\n"},
      {"white", ""},  // the engine plays black: no move yet
      {"post", ""},
  };
  for (const Step& step : steps) EXPECT_EQ(xb.reply(step.line), step.reply) << step.line;

  // "go": the engine plays white, showing its thinking after "post".
  const std::string posted = xb.exchange("go", "move ");
  EXPECT_TRUE(std::regex_search(posted, std::regex("^(-?[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ (\\S+ )+\n)+move ")))
      << posted;
  // "force" stops it; "black" hands it the black side; after "nopost" it
  // thinks silently.
  for (const char* line : {"force", "nopost", "black"}) EXPECT_EQ(xb.reply(line), "") << line;
  const std::string silent = xb.exchange("go", "move ");
  EXPECT_TRUE(std::regex_search(silent, std::regex("^move [a-h][1-8][a-h][1-8]\n"))) << silent;
  xb.reply("force");
  xb.reply("new");
  xb.reply("black");

  const std::string date = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\n";
  const std::string log = logAfterQuit();
  EXPECT_TRUE(std::regex_match(log, std::regex("kest engine started on " + date + "\n" + date +
                                               "host name = chess.example\n"
                                               "opponent name = Opponent\n"
                                               "\n" +
                                               date +
                                               "level 40 5 0\n"
                                               "kest rating = 2100, opponent rating = 1900\n"
                                               "RESULT 1-0\n"
                                               "Kest plays BLACK\n"
                                               "Kest plays WHITE\n")))
      << log;
}

// The words that only change the clocks and the limits, in the loop of an
// engine in the test process.
TEST(KestXboardSettings, ClockAndLimitWordsSetTheirSettings) {
  // Nothing after "quit" is read.
  InProcessKest kest("st 40\ntime 3000\notim 2900\nlevel 40 5 7\nsd 7\npost\nquit\nsd 9\n");
  ASSERT_TRUE(kest.started());
  EXPECT_EQ(KestXboardLoop(kest.engine()).run(), CommandStatus::Quit);
  const SearchSettings& s = kest.engine().settings;
  EXPECT_EQ(s.maxTime, 40);
  EXPECT_EQ(s.ownTime, 30000);
  EXPECT_EQ(s.opponentTime, 29000);
  EXPECT_EQ(s.levelIncrement, 7000);
  EXPECT_EQ(s.searchDepth, 7);
  EXPECT_TRUE(s.postEnabled);
  EXPECT_TRUE(s.xboardMode);

  InProcessKest quiet("post\nnopost\n");
  EXPECT_EQ(KestXboardLoop(quiet.engine()).run(), CommandStatus::Quit) << "the end of input";
  EXPECT_FALSE(quiet.engine().settings.postEnabled);
}

TEST_F(KestXboardTest, EndOfInputEndsTheProgram) {
  xb.reply("new");
  EXPECT_EQ(xb.finish(), 0);
}

}  // namespace
}  // namespace kest::testing
