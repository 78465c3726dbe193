// The console of the earlier program, through the real program: start-up,
// the commands and their messages, typed moves, the engine's moves and the
// end of input.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "tests/kest/kest_session.h"

namespace kest::testing {
namespace {

// The evaluation-term table of the initial position, shown before every
// prompt while the "de" toggle is on.
const std::string START_TERMS =
    "\nEvaluation terms:\n"
    "=================\n"
    "White material            = +39.00     Black material            = +39.00\n"
    "White position            =  -1.06     Black position            =  -1.06\n"
    "White pawn structure      =  +0.00     Black pawn structure      =  +0.00\n"
    "Unsc White king safety    =  +0.00     Unsc Black king safety    =  +0.00\n"
    "                            ------                                 ------\n"
    "White total               = +37.94     Black total               = +37.94\n"
    "\n"
    "Total score =  +0.00\n"
    "\n";

const std::string HELP_TEXT =
    "help:\n"
    "?                 * : move now (only valid when engine is thinking, it moves\n"
    "                      immediately)\n"
    "attacks             : display attacks bitboard: attacks from the opposing side\n"
    "bench n             : do a benchmark based on the first n positions in\n"
    "                      benchmark.pgn, results are written in benchmark.txt\n"
    "black               : BLACK to move\n"
    "bookeval          * : evaluate all book positions in book.bin\n"
    "                      using the current search settings\n"
    "bookmake          * : read book.txt and write book.bin, no evaluation values\n"
    "                      added\n"
    "bookoff           * : don't use opening book\n"
    "bookon            * : use opening book\n"
    "bookinfo          * : display statistics of book.bin and current position\n"
    "bookrandom n      * : n=0: choose random move, n=100: choose only the best move\n"
    "cc                * : play computer-to-computer \n"
    "d                   : display board \n"
    "db                  : display bitmap ... \n"
    "de                  : toggles on/of: display evaluation terms \n"
    "dh                  : toggles on/of: show transposition tables statistics\n"
    "ds                  : toggles on/of: display hash signatures \n"
    "depth n             : change the search depth\n"
    "exit                : exit program \n"
    "fen string        * : setup board according to a fen string\n"
    "game              * : show game moves \n"
    "go                * : computer next move \n"
    "hashclear           : clears the transposition tables\n"
    "hashlookup          : lookup current position in the table\n"
    "hashsize mb         : sets the transposition table size, in MB (clears current\n"
    "                      table)\n"
    "hint                : show hint\n"
    "move e2e4, or h7h8Q*: enter a move (use same format)\n"
    "movegentest         : time movegenerator\n"
    "moves               : show all legal moves\n"
    "new                 : start new game\n"
    "nullmove            : toggles on/of: nullmove \n"
    "phashsize kb        : sets the pawn transposition table size, in KB (clears\n"
    "                      current table)\n"
    "ponder              : start pondering\n"
    "r                   : rotate board \n"
    "readfen filename #  : reads #-th FEN position from filename\n"
    "save filename     * : saves position \n"
    "setup               : setup board ... \n"
    "time s              : time per move in seconds\n"
    "undo              * : take back last move\n"
    "white               : WHITE to move\n"
    "xboard              : switch to xboard mode\n";

// The prompt an answer ends with.
std::string promptOf(const std::string& answer) {
  return answer.size() < 7 ? answer : answer.substr(answer.size() - 7);
}

// A console session of its own in a fresh directory, started.
class KestConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.started()) << s.startup(); }

  TempDirectory d;
  KestConsoleSession s{d.path()};
};

TEST_F(KestRunTest, StartsWithItsBannerBoardTermsAndPrompt) {
  RunResult r = run("");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string expected =
      "Kest, a simple bitmap chess program\n"
      "V1.0 ZQ, August 2004\n"
      "\n"
      "QUIESCENCE defined, DONULLMOVE defined, PVS_SEARCH defined, HASH_RECORD defined, HASH_PROBE defined, "
      "SHOW_SORTING not defined, LEAF_EVALUATION not defined, DEBUG not defined, \n"
      "\n"
      "time controls: depth = 32, time = 5s\n"
      "\"help\" displays a list of commands\n" +
      diagramOf(START_PLACEMENT) + START_TERMS + "White> ";
  // The end of input ends the console as "quit" does, with nothing more.
  EXPECT_EQ(r.output, expected);
  EXPECT_TRUE(std::regex_match(dir.read("kestgames.log"),
                               std::regex("kest engine started on [A-Z][a-z]{2} [A-Z][a-z]{2} [ 1-3][0-9] "
                                          "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n\n")))
      << dir.read("kestgames.log");
}

TEST_F(KestRunTest, LogFileIsAppendedToAndAnUnwritableOneIsSkipped) {
  dir.write("kestgames.log", "earlier run\n");
  run("quit\n");
  EXPECT_EQ(dir.read("kestgames.log").rfind("earlier run\nkest engine started on ", 0), 0u);

  TempDirectory other;
  std::filesystem::create_directory(other.file("kestgames.log"));
  RunResult r = ProgramDriver::run(KEST, {}, other.path(), "e2e4\nquit\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("THIS POSITION HAS OCCURED 0 TIMES BEFORE"), std::string::npos) << r.output;
}

TEST_F(KestConsoleTest, HelpTextIsPrintedByteForByte) {
  EXPECT_EQ(s.command("help"), HELP_TEXT + diagramOf(START_PLACEMENT) + START_TERMS + "White> ");
}

// Each command's own message, before the board that follows it.
struct MessageCase {
  std::vector<std::string> lines;
  const char* message;  // what the last line prints before the board
};

TEST(KestConsole, SettingsCommandsPrintTheirMessages) {
  const MessageCase cases[] = {
      {{"depth 40"}, "Kest> changed depth from 32 to 31\n"},
      {{"depth 5", "depth 0"}, "Kest> changed depth from 5 to 1\n"},
      {{"depth 7x"}, "Kest> changed depth from 32 to 7\n"},
      {{"time 10"}, "Kest> changed time per move from 5s to 10s\n"},
      {{"time 3", "time 0"}, "Kest> changed time per move from 3s to 0s\n"},
      {{"nullmove"}, "nullmove switch OFF\n"},
      {{"nullmove", "nullmove"}, "nullmove switch ON\n"},
      {{"undo"}, "Kest> no more move in history buffer\n"},
      {{"hint"}, " NO HINT FOUND\n"},
      {{"hashlookup"}, "Hash entry not found\n"},
      {{"frobnicate"}, "command not recognized: frobnicate\n"},
      {{"%n%s%n"}, "command not recognized: %n%s%n\n"},
      // Words of the help text that come from a larger program.
      {{"bookon"}, "command not recognized: bookon\n"},
      {{"?"}, "command not recognized: ?\n"},
      // Commands without a message of their own.
      {{"d"}, ""},
      {{"save"}, ""},
      {{"bookinfo"}, ""},
      {{"hashclear"}, ""},
      {{"hashsize 1"}, ""},
      {{"phashsize 64"}, ""},
      // A number that is no number changes nothing and is not carried out
      // as a move either.
      {{"depth e2e4"}, ""},
      {{"time x"}, ""},
  };
  for (const MessageCase& c : cases) {
    TempDirectory d;
    KestConsoleSession s(d.path());
    ASSERT_TRUE(s.started());
    for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) s.command(c.lines[i]);
    EXPECT_EQ(s.command(c.lines.back()), c.message + diagramOf(START_PLACEMENT) + START_TERMS + "White> ")
        << c.lines.back();
  }
}

TEST_F(KestConsoleTest, ArgumentsMayFollowOnLaterLines) {
  s.driver().sendLine("depth");
  s.driver().sendLine("9");
  std::string text;
  ASSERT_TRUE(s.nextPrompt(20s, &text));
  EXPECT_EQ(text.rfind("Kest> changed depth from 32 to 9\n", 0), 0u) << text;
}

TEST_F(KestConsoleTest, DisplayTogglesChangeWhatPrecedesThePrompt) {
  const std::string board = diagramOf(START_PLACEMENT);
  // Without the terms: the score for the side to move.
  EXPECT_EQ(s.command("de"), board + " +0.00\n\n" + "White> ");
  const std::string signatures = s.command("ds");
  EXPECT_TRUE(
      std::regex_match(signatures, std::regex(std::regex_replace(board, std::regex("[|+*]"), "\\$&") +
                                              " \\+0\\.00\n\n\nSignatures:\n================\n"
                                              "sign=\\.\\.\\.\\.[0-9]+   Pawn sign=\\.\\.\\.\\.\\.[0-9]+\n"
                                              "White> ")))
      << signatures;
  // With the terms, the signatures come first.
  const std::string both = s.command("de");
  EXPECT_NE(both.find("Pawn sign=....."), std::string::npos);
  EXPECT_LT(both.find("\nSignatures:\n"), both.find("\nEvaluation terms:\n"));
  const std::string stats = s.command("dh");
  EXPECT_NE(stats.find("\nHash table statistics:\n=====================\n"
                       "main transposition table =  152MB,\n (10000000 records, 16 bytes/record)\n"),
            std::string::npos)
      << stats;
  EXPECT_NE(stats.find("main table hits:        -----\nmain table misses:      -----\n"), std::string::npos);
  EXPECT_NE(stats.find("\npawn transposition table = 9375KB,\n (400000 records, 24 bytes/record)\n"),
            std::string::npos);
  // The tables take their new sizes.
  s.command("hashsize 1");
  const std::string resized = s.command("phashsize 24");
  EXPECT_NE(resized.find("main transposition table =    1MB,\n (65536 records, 16 bytes/record)\n"),
            std::string::npos)
      << resized;
  EXPECT_NE(resized.find("pawn transposition table =   24KB,\n (1024 records, 24 bytes/record)\n"),
            std::string::npos);
}

TEST_F(KestConsoleTest, MovesAndTheGameInTheEarlierLayouts) {
  // Knights come first in the earlier program's move order, pawns after.
  std::string nonCaptures = "Non-captures:\n";
  for (int i = 0; const char* m : {"Na3", "Nc3", "Nf3", "Nh3", "a3", "a4", "b3", "b4", "c3", "c4",
                                   "d3",  "d4",  "e3",  "e4",  "f3", "f4", "g3", "g4", "h3", "h4"}) {
    char number[16];
    std::snprintf(number, sizeof number, "  %2d: ", ++i);
    nonCaptures += number + std::string(m) + "\n";
  }
  EXPECT_EQ(s.command("moves").substr(0, 10 + nonCaptures.size()), "Captures:\n" + nonCaptures);
  for (const char* m : {"e2e4", "d7d5", "g1f3"}) s.command(m);
  const std::string captures = s.command("moves");
  EXPECT_EQ(captures.rfind("Captures:\n   1: dxe4\nNon-captures:\n", 0), 0u) << captures;
  EXPECT_EQ(s.command("game").rfind("   1: e4  d5\n   3: Nf3  \n", 0), 0u);
}

TEST_F(KestConsoleTest, MoveCommandAndBareWordsPlayMoves) {
  const std::string afterMove = s.command("move e2e4");
  EXPECT_EQ(promptOf(afterMove), "Black> ");
  EXPECT_EQ(afterMove.find("THIS POSITION"), std::string::npos) << "\"move\" runs no game-end check";
  // A bare word runs the game-end check: it prints the count of earlier
  // occurrences.
  EXPECT_EQ(s.command("e7e5").rfind("\n\nTHIS POSITION HAS OCCURED 0 TIMES BEFORE\n", 0), 0u);
  // "move" with a word that is no move says nothing.
  const std::string none = s.command("move e2e4");
  EXPECT_EQ(none.rfind("\n    +---", 0), 0u) << none;
  EXPECT_EQ(promptOf(none), "White> ");
}

// Fool's mate: the mating move entered with "move" announces nothing; the
// same move typed as a bare word announces the result and logs it.
TEST(KestConsole, MateIsAnnouncedAfterABareWordOnly) {
  for (bool bare : {false, true}) {
    TempDirectory d;
    KestConsoleSession s(d.path());
    ASSERT_TRUE(s.started());
    for (const char* m : {"f2f3", "e7e5", "g2g4"}) s.command(m);
    const std::string mate = s.command(bare ? "d8h4" : "move d8h4");
    EXPECT_EQ(mate.rfind("0-1 {Black mates}\n", 0) == 0, bare) << mate;
    EXPECT_EQ(mate.find("THIS POSITION"), std::string::npos) << "no count after a mate";
    EXPECT_EQ(s.quit(), 0);
    EXPECT_EQ(d.read("kestgames.log").find("0-1 {Black mates}\n") != std::string::npos, bare);
  }
}

// Typed moves that leave the mover's king attacked are refused: the board
// does not change.
TEST(KestConsole, MovesIntoCheckAreRefused) {
  struct Case {
    const char* fen;
    const char* move;
  } cases[] = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},  // the pinned knight
      {"8/8/8/8/3k4/8/3K4/8 w - - 0 1", "d2d3"},      // next to the other king
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1e2"},     // onto an attacked square
  };
  for (const Case& c : cases) {
    TempDirectory d;
    d.write("pos.fen", std::string("[FEN \"") + c.fen + "\"]\n");
    KestConsoleSession s(d.path());
    ASSERT_TRUE(s.started());
    const std::string loaded = s.command("readfen pos.fen 1");
    const std::string typed = s.command(c.move);
    EXPECT_EQ(typed.rfind(std::string("command not recognized: ") + c.move + "\n", 0), 0u) << typed;
    const std::string moved = s.command(std::string("move ") + c.move);
    // The board before the prompt is the one the FEN gave.
    const std::string board = loaded.substr(loaded.find("\n    +---"));
    EXPECT_EQ(moved, board) << c.move;
  }
}

TEST_F(KestConsoleTest, WhiteAndBlackHandTheMoveOverUnlessInCheck) {
  d.write("check.fen", "[FEN \"4k3/8/8/8/8/8/4q3/4K3 w - - 0 1\"]\n");
  EXPECT_EQ(promptOf(s.command("white")), "White> ");
  EXPECT_EQ(promptOf(s.command("black")), "Black> ");
  EXPECT_EQ(promptOf(s.command("black")), "Black> ");
  EXPECT_EQ(promptOf(s.command("white")), "White> ");
  s.command("readfen check.fen 1");
  const std::string refused = s.command("black");
  EXPECT_EQ(refused.rfind("The side not to move is in check\n", 0), 0u) << refused;
  EXPECT_EQ(promptOf(refused), "White> ");
}

TEST_F(KestConsoleTest, ReadfenShowsTheSideAndRefusesWhatIsNotThere) {
  d.write("two.fen", positionFile({{"Engine1", "Engine2", "4k3/8/8/8/8/8/8/4K2R b K - 0 1"},
                                   {"Third", "Fourth", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"}}));
  const std::string first = s.command("readfen two.fen 1");
  EXPECT_EQ(
      first.rfind("Kest> fen #1 in two.fen:\n\n \"4k3/8/8/8/8/8/8/4K2R\n [White: Engine1\n [Black: Engine2\n"
                  " BLACK to move next\n\n" +
                      diagramOf("4k3/8/8/8/8/8/8/4K2R", "b"),
                  0),
      0u)
      << first;
  EXPECT_EQ(promptOf(first), "Black> ");
  EXPECT_NE(s.command("readfen two.fen 2").find(" WHITE to move next\n\n"), std::string::npos);
  const std::string missing = s.command("readfen two.fen 3");
  EXPECT_EQ(missing.rfind("Kest> only 2 fens present in two.fen, fen #3 not found\n", 0), 0u) << missing;
  EXPECT_EQ(s.command("readfen none.fen 1").rfind("Kest> error opening file: none.fen\n", 0), 0u);
}

TEST_F(KestConsoleTest, AttacksShowsBothBitboards) {
  const std::string a = s.command("attacks");
  // Black's men attack b8 to g8 and the whole 7th and 6th ranks.
  const std::string bits = "01111110" + std::string(16, '1') + std::string(40, '0');
  EXPECT_EQ(a.rfind(" ALL ATTACKS FROM OPPONENT:\n\n  as binary integer:\n  " + bits + "\n", 0), 0u) << a;
  EXPECT_NE(a.find(" ATTACKS TO MOVING SIDE ONLY:\n\n  as binary integer:\n  " + std::string(64, '0') +
                   "\n  firstOne = 127, lastOne = -1, bitCnt = 0\n"),
            std::string::npos);
}

// Repetitions count over the whole game: the knight shuffle brings the
// initial position back, and its fourth occurrence is a draw.
TEST_F(KestConsoleTest, FourthOccurrenceIsADrawByRepetition) {
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  std::vector<std::string> answers;
  for (int round = 0; round < 3; ++round)
    for (const char* m : shuffle) answers.push_back(s.command(m));
  // The initial position stood before the first, fifth and ninth moves.
  EXPECT_EQ(answers[3].rfind("\n\nTHIS POSITION HAS OCCURED 1 TIMES BEFORE\n", 0), 0u) << answers[3];
  EXPECT_EQ(answers[7].rfind("\n\nTHIS POSITION HAS OCCURED 2 TIMES BEFORE\n", 0), 0u) << answers[7];
  EXPECT_EQ(
      answers[11].rfind("\n\nTHIS POSITION HAS OCCURED 3 TIMES BEFORE\n1/2-1/2 {Draw by Repetition}\n", 0),
      0u)
      << answers[11];
  for (int i = 0; i < 11; ++i) EXPECT_EQ(answers[i].find("Draw"), std::string::npos) << i;
  // The engine is not asked to play on: "go" and "cc" announce the result
  // again, and the log keeps the one line of the game's result.
  for (const char* command : {"go", "cc", "go"}) {
    const std::string again = s.command(command);
    EXPECT_EQ(again.rfind("\n\nTHIS POSITION HAS OCCURED 3 TIMES BEFORE\n1/2-1/2 {Draw by Repetition}\n", 0),
              0u)
        << command << "\n"
        << again;
  }
  EXPECT_EQ(s.quit(), 0);
  EXPECT_EQ(occurrences(d.read("kestgames.log"), "1/2-1/2 {Draw by Repetition}\n"), 1)
      << d.read("kestgames.log");
}

TEST_F(KestConsoleTest, GoThinksPlaysAndChecksTheGameEnd) {
  s.command("depth 3");
  const std::string go = s.command("go");
  EXPECT_EQ(go.rfind("ply  score knodes   t  knps best line\n", 0), 0u) << go;
  EXPECT_TRUE(
      std::regex_search(go, std::regex("\n 3 [ +0-9-]{2}[0-9]\\.[0-9]{2} [ 0-9]{5}[0-9] [ 0-9][0-9]\\.[0-9]s "
                                       "[ 0-9]{3}[0-9] (\\S+ )+\n")))
      << go;
  EXPECT_NE(go.find("\n\nTHIS POSITION HAS OCCURED 0 TIMES BEFORE\n"), std::string::npos);
  EXPECT_EQ(promptOf(go), "Black> ");
  const std::string hint = s.command("hint");
  EXPECT_TRUE(std::regex_search(hint, std::regex("^ HINT: \\S+\n"))) << hint;
  EXPECT_EQ(s.command("hashlookup").rfind("Hash entry found:\nbest move    = ", 0), 0u);
  const std::string undone = s.command("undo");
  EXPECT_EQ(undone, diagramOf(START_PLACEMENT) + START_TERMS + "White> ");
}

// Input that is already waiting when "go" starts stops the search at once;
// the engine still plays a legal move.
TEST_F(KestRunTest, GoInterruptedAtOncePlaysALegalMove) {
  RunResult r = run("go\ngame\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\n   1: (N[a-h]3|[a-h][34])  \n"))) << r.output;
}

// No move where there is none: "go" and "cc" on a mated or stalemated
// position announce the result and play nothing.
TEST(KestConsole, NoEngineMoveWhenTheGameIsOver) {
  struct Case {
    const char* fen;
    const char* result;
  } cases[] = {
      {"7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "1-0 {White mates}\n"},
      {"7k/8/6QK/8/8/8/8/8 b - - 0 1", "1/2-1/2 {Stalemate}\n"},
      {"7k/8/8/8/8/8/8/K7 w - - 0 1", "1/2-1/2 {Insufficient material}\n"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"go", "cc"}) {
      TempDirectory d;
      d.write("end.fen", std::string("[FEN \"") + c.fen + "\"]\n");
      KestConsoleSession s(d.path());
      ASSERT_TRUE(s.started());
      const std::string loaded = s.command("readfen end.fen 1");
      const std::string answer = s.command(command);
      EXPECT_NE(answer.find(c.result), std::string::npos) << command << " " << c.fen << "\n" << answer;
      EXPECT_EQ(answer.find("ply  score"), std::string::npos) << command << " searched";
      EXPECT_EQ(s.command("game"), loaded.substr(loaded.find("\n    +---")));
    }
  }
}

TEST_F(KestConsoleTest, ComputerAgainstComputerStopsAtTheMate) {
  // White mates in one, then the game is over.
  d.write("mate.fen", "[FEN \"6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\"]\n");
  s.command("readfen mate.fen 1");
  s.command("depth 2");
  const std::string cc = s.command("cc");
  EXPECT_NE(cc.find("1-0 {White mates}\n"), std::string::npos) << cc;
  EXPECT_EQ(occurrences(cc, "ply  score knodes"), 1);
  // The position after the mate, shown before the side was handed over,
  // then again before the prompt.
  EXPECT_EQ(occurrences(cc, diagramOf("3R2k1/5ppp/8/8/8/8/5PPP/6K1", "b")), 2) << cc;
  EXPECT_EQ(promptOf(cc), "Black> ");
}

TEST_F(KestConsoleTest, PonderShowsItsMoveAndNothingOfTheSearch) {
  s.driver().sendLine("ponder");
  ASSERT_TRUE(s.driver().waitFor("(pondering on all moves)\n", 20s));
  std::this_thread::sleep_for(300ms);
  // The line that stopped the search is carried out at once, without a
  // prompt before it.
  const std::string position = diagramOf(START_PLACEMENT) + START_TERMS;
  EXPECT_EQ(s.command("d"), position + position + "White> ") << "the search printed nothing";
  s.command("depth 2");
  s.command("go");
  s.driver().sendLine("ponder");
  ASSERT_TRUE(s.driver().waitFor("(pondering on ", 20s));
  ASSERT_TRUE(s.driver().waitFor(")\n", 5s));
  std::this_thread::sleep_for(300ms);
  const std::string after = s.command("d");
  EXPECT_EQ(after.rfind("\n    +---", 0), 0u) << after;
  EXPECT_EQ(promptOf(after), "Black> ") << "the pondered move is taken back";
}

TEST_F(KestRunTest, SetupEditsThePositionWithItsOwnPrompts) {
  RunResult r = run("setup\nclear\nrank 1 ....K...\nrank 8 ....k...\nrank 2 ...Q....\nexit\nmoves\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("White> setup> \"help\" displays a list of setup commands.\n"), std::string::npos);
  EXPECT_NE(r.output.find("Captures:\nNon-captures:\n   1: Q"), std::string::npos) << r.output;
}

TEST_F(KestRunTest, HugeWordsAreReadWhole) {
  const std::string word(100000, 'x');
  RunResult r = run(word + "\n" + "readfen " + word + " 1\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("command not recognized: " + word + "\n"), std::string::npos);
  EXPECT_NE(r.output.find("Kest> error opening file: " + word + "\n"), std::string::npos);
}

TEST_F(KestRunTest, ExitAndQuitEndTheProgram) {
  for (const char* word : {"exit", "quit"}) {
    RunResult r = run(std::string(word) + "\ne2e4\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output.find("THIS POSITION"), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace kest::testing
