// The console of kestx, driven through its standard input.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

using ConsoleTest = KestxTest;

// The expected picture of the starting position, built by the same helper that draws the other
// expected boards, so the tests below can compare whole screens instead of fragments.
const std::string START_BOARD = diagramOf(START_PLACEMENT);

// Compares the entire output with one string, so an added, lost or reordered start-up line fails
// here, while most other tests only search for the part they need. The input is empty: the closing
// "wt> quit" is what the program prints itself when its input ends at the prompt.
TEST_F(ConsoleTest, StartUpScreenWithDefaults) {
  RunResult r = run("");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output,
            "Kest 1.3 ZQ, Release version\n"
            "warning: ini file kestx.ini not found!\n"
            "path is \n"
            "\n"
            "warning: opening book (book.bk) not found\n"
            "Hash table size = 123 MB\n"
            "Time controls: depth = 32, time = 15\n"
            "\"help\" displays a list of commands\n" +
                START_BOARD + "wt> quit\n");
  // The game record exists although no move was played, so it is created by starting up and not by
  // the first move.
  EXPECT_TRUE(dir.exists("games.pgn"));
}

// One start of the program: its arguments, the text of kestx.ini, and the line that must appear
// somewhere in the output. An empty ini means that no settings file is written at all.
struct MemoryCase {
  std::vector<std::string> args;
  std::string ini;
  std::string report;
};

// The reported table is 5 MB smaller than the memory asked for and stops at zero: 128 gives 123,
// 64 gives 59, while 5 and -40 both give 0. The command line wins over the settings file (m=32
// against "memory 64" gives 27), and the last of several m= arguments wins (m=7 gives 2). Without
// either, the result is the same as for m=128.
TEST_F(ConsoleTest, MemoryFromCommandLineAndSettingsFile) {
  const MemoryCase cases[] = {
      {{"m=128"}, "", "Hash table size = 123 MB\n"},
      {{"m=5"}, "", "Hash table size = 0 MB\n"},
      {{"m=-40"}, "", "Hash table size = 0 MB\n"},
      {{}, "memory 64\n", "Hash table size = 59 MB\n"},
      {{"m=32"}, "memory 64\n", "Hash table size = 27 MB\n"},
      {{"m=10", "m=7"}, "", "Hash table size = 2 MB\n"},
      {{"i=other.ini"}, "", "Hash table size = 123 MB\n"},
  };
  for (const MemoryCase& c : cases) {
    TempDirectory d;
    if (!c.ini.empty()) d.write("kestx.ini", c.ini);
    // Each case runs in a directory of its own, so a kestx.ini written for one case cannot decide
    // the next.
    RunResult r = ProgramDriver::run(KESTX, c.args, d.path(), "");
    EXPECT_NE(r.output.find(c.report), std::string::npos) << c.args.size() << " " << c.ini << "\n"
                                                          << r.output;
  }
}

// Later lines override earlier ones: time 10 becomes 4 and depth 7 becomes 5. The "\r\n" ending
// must not spoil the number before it, and the unknown "endgame" is reported without ending the
// reading, since the lines after it still take effect. Unlike typed input, a last line without a
// line feed counts here.
TEST_F(ConsoleTest, SettingsFileLines) {
  dir.write("kestx.ini",
            "time 10\n"
            "depth 7\n"
            "hard \n"
            "easy\r\n"
            "endgame\n"
            "# no comments here\n"
            "book mybook.bk\n"
            "resignthreshold -700\n"
            "time 4\r\n"
            "depth 5");  // the last line has no line feed
  RunResult r = runSmall("");
  EXPECT_EQ(r.output.find("warning: ini file"), std::string::npos);
  EXPECT_NE(r.output.find("Error (unknown command): endgame\n"), std::string::npos);
  EXPECT_NE(r.output.find("warning: opening book (mybook.bk) not found\n"), std::string::npos);
  EXPECT_NE(r.output.find("Time controls: depth = 5, time = 4\n"), std::string::npos) << r.output;
}

// An xboard interface takes a start-up line that says "not found" for a
// failed start unless the line begins with "warning".
TEST_F(ConsoleTest, StartUpLinesDoNotLookLikeAFailedStart) {
  // The first run looks for the default settings file and the second for a named one; neither
  // exists. The book does exist but holds only "junk", so whatever start-up says about it falls
  // under the same rule.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"i=x.ini"}}) {
    TempDirectory d;
    d.write("book.bk", "junk");
    RunResult r = ProgramDriver::run(KESTX, args, d.path(), "xboard\nprotover 2\nquit\n");
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("not found") != std::string::npos || line.find("No such file") != std::string::npos) {
        // Searching backwards from position 0 can only match at the start of the line, so this is
        // a test for a prefix.
        EXPECT_EQ(line.rfind("warning", 0), 0u) << line;
      }
    }
  }
}

// A settings file or book that is no regular file would block start-up (a
// pipe without a writer) or never end (a device): both count as missing.
TEST_F(ConsoleTest, SettingsFileAndBookThatAreNoRegularFilesCountAsMissing) {
  // These must be assertions that stop the test: if a pipe could not be made, the file would
  // simply be absent and the checks below would pass without having tried a pipe.
  ASSERT_EQ(::mkfifo(dir.file("kestx.ini").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(dir.file("book.bk").c_str(), 0600), 0);
  RunResult r = runSmall("");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("warning: ini file kestx.ini not found!\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("warning: opening book (book.bk) not found\n"), std::string::npos);
  EXPECT_NE(r.output.find("wt> quit\n"), std::string::npos);

  // The device delivers zero bytes without end and without a line feed. A reader that took it for
  // a settings file would fill its line buffer again and again, hence the check that no "command
  // buffer full" appears.
  RunResult device = run("", {"i=/dev/zero", "m=6"});
  EXPECT_EQ(device.exitStatus, 0);
  EXPECT_EQ(device.output.find("command buffer full"), std::string::npos);
  EXPECT_NE(device.output.find("warning: ini file /dev/zero not found!\n"), std::string::npos);
}

// The warning carries the name given with i=, not the default name.
TEST_F(ConsoleTest, MissingSettingsFileNamedOnCommandLine) {
  RunResult r = run("", {"i=custom.ini", "m=6"});
  EXPECT_NE(r.output.find("warning: ini file custom.ini not found!\npath is \n\n"), std::string::npos);
}

TEST_F(ConsoleTest, OverlongLineKeepsItsLastCharacters) {
  // The 255 filler characters are exactly the part that is thrown away, so what remains begins
  // with "e2e4". With one x fewer the rest would begin with "2e4", with one more it would begin
  // with "xe2e4", and neither is a move. The warning must come once, although the remaining text
  // arrives after it.
  std::string line(255, 'x');
  line += "e2e4 " + std::string(40, 'y');  // 300 characters
  RunResult r = runSmall(line + "\n");
  EXPECT_EQ(occurrences(r.output, "Warning: command buffer full !! "), 1);
  // The last 45 characters form the line: the move is played.
  EXPECT_NE(r.output.find(diagramOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b") + "bl> "),
            std::string::npos);
}

// Three prompts are the first one and one after each of the two empty lines; the end of input is
// then met at the third.
TEST_F(ConsoleTest, EmptyLineShowsTheBoardAgain) {
  RunResult r = runSmall("\n\n");
  EXPECT_EQ(occurrences(r.output, "wt> "), 3);
  EXPECT_EQ(r.output.find("Error"), std::string::npos);
}

// The text is a legal move, so had it been carried out a "bl> " prompt would follow. Instead the
// program meets the end of input with white still to move.
TEST_F(ConsoleTest, LastLineWithoutLineFeedIsDropped) {
  RunResult r = runSmall("e2e4");
  EXPECT_EQ(r.output.find("bl> "), std::string::npos);
  EXPECT_NE(r.output.find("wt> quit\n"), std::string::npos);
}

TEST_F(ConsoleTest, HelpText) {
  RunResult r = runSmall("help\n");
  // The text is searched for together with the prompt before it and the board after it, so every
  // line, its order and even blanks at line ends must match. A new or changed command description
  // has to be changed here too.
  const std::string expected =
      "help:\n"
      "attacks             : display attacks bitboard: attacks from the opposing side\n"
      "bench filename      : read & analyze all positions in filename, using current\n"
      "                      search settings, write results in bench.txt\n"
      "book                : manage opening book\n"
      "black               : BLACK to move\n"
      "cc                  : play computer-to-computer \n"
      "d                   : display board \n"
      "db                  : display bitmap ... \n"
      "depth n             : change the search depth\n"
      "dh                  : toggles on/of: show transposition tables statistics\n"
      "ds                  : toggles on/of: display hash signatures \n"
      "easy                : switch off pondering\n"
      "elo n               : play at a strength of n Elo, 1000 to 2300 (elo off:\n"
      "                      full strength)\n"
      "exit                : exit program \n"
      "game                : show game moves \n"
      "go                  : computer next move \n"
      "hard                : switch on pondering\n"
      "hashclear           : clears the transposition tables\n"
      "hashlookup          : lookup current position in the table\n"
      "hashsize mb         : sets the transposition table size, in MB (clears current\n"
      "                      table)\n"
      "hint                : show hint\n"
      "move e2e4, or h7h8q : enter a move (use this format)\n"
      "moves               : show all legal moves\n"
      "new                 : start new game\n"
      "ponder              : start pondering\n"
      "quit                : exit program \n"
      "r                   : rotate board \n"
      "readfen filename #  : reads #-th FEN position from filename\n"
      "resignthreshold -n  : computer resigns when the score is less than n\n"
      "                      negative score in centipawns\n"
      "setup               : setup board ... \n"
      "speedtest           : benchmark a number of key functions\n"
      "time s              : time per move in seconds\n"
      "undo                : take back last move\n"
      "white               : WHITE to move\n"
      "xboard              : switch to xboard mode\n";
  EXPECT_NE(r.output.find("wt> " + expected + START_BOARD + "wt> "), std::string::npos) << r.output;
  // Matching is exact: a trailing blank makes it a move that is not found.
  EXPECT_NE(runSmall("help \n").output.find("Error (unknown command): help\n"), std::string::npos);
}

// The rotation lasts across the commands that follow it. The second "black" finds black already to
// move and just shows the board again, which is why "bl> " is expected twice before "white" brings
// back "wt> ".
TEST_F(ConsoleTest, RotatedBoardAndSideSwitches) {
  RunResult r = runSmall("r\nblack\nblack\nwhite\n");
  const std::string rotated = diagramOf(START_PLACEMENT, "w", true);
  EXPECT_NE(r.output.find("wt> " + rotated + "bl> " + rotated + "bl> " + rotated + "wt> "), std::string::npos)
      << r.output;
}

// The move cannot be handed to a side that could then take the king.
TEST_F(ConsoleTest, SideInCheckKeepsTheMove) {
  // The queen on h1 attacks the king on a8 along the open diagonal, and black is to move. "white"
  // must therefore be refused; that black really kept the move shows in h1a8, a white move, being
  // unknown afterwards.
  RunResult r = runSmall("setboard kr6/8/8/8/8/8/8/K6Q b - - 0 1\nwhite\nh1a8\n");
  EXPECT_NE(r.output.find("bl> The side not to move is in check\n" + diagramOf("kr6/8/8/8/8/8/8/K6Q", "b") +
                          "bl> "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Error (unknown command): h1a8\n"), std::string::npos);
}

// A bare move that fails is reported, the same move after "move" is not: of the three failing
// lines only two give an error, which the exact count proves. Capital letters are not accepted as
// a move. The final game line shows that "move e7e5" was played.
TEST_F(ConsoleTest, TypedMovesAndTheirErrors) {
  RunResult r = runSmall("e2e5\nmove e2e5\nE2E4\ne2e4\nmove e7e5\ngame\n");
  EXPECT_NE(r.output.find("wt> Error (unknown command): e2e5\n"), std::string::npos);
  EXPECT_NE(r.output.find("wt> Error (unknown command): E2E4\n"), std::string::npos);
  EXPECT_EQ(occurrences(r.output, "Error (unknown command)"), 2);
  EXPECT_NE(r.output.find("wt> " + START_BOARD + "wt> "), std::string::npos);  // "move e2e5": silent
  EXPECT_NE(r.output.find(" 1. e4 e5\n"), std::string::npos);
}

TEST_F(ConsoleTest, MovesListsCapturesAndNonCaptures) {
  RunResult r = runSmall("moves\n");
  std::string expected = "captures:\nnon-captures:\n";
  const char* texts[] = {"a3", "a4", "b3", "b4", "c3", "c4", "d3",  "d4",  "e3",  "e4",
                         "f3", "f4", "g3", "g4", "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"};
  // Numbering starts at 1 and runs on from the pawn moves to the knight moves, from "1:a3" to
  // "20:Nh3". The bound must equal the number of entries in texts.
  for (int i = 0; i < 20; ++i) expected += std::to_string(i + 1) + ":" + texts[i] + "\n";
  EXPECT_NE(r.output.find(expected), std::string::npos) << r.output;
}

// Moves that leave the mover's king attacked are refused like moves that
// are not found, and change nothing.
TEST_F(ConsoleTest, IllegalMovesAreRefused) {
  struct Case {
    const char* fen;
    const char* move;
  };
  const Case cases[] = {
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", "e2c3"},  // pinned knight
      {"8/8/8/3k4/8/3K4/8/8 w - - 0 1", "d3d4"},      // next to the other king
      {"4k3/8/8/8/8/8/r7/4K3 w - - 0 1", "e1e2"},     // onto an attacked square
  };
  for (const Case& c : cases) {
    TempDirectory d;
    std::string fen = c.fen;
    // Every move is tried in both forms, bare and after "move". Only the bare form reports an
    // error, so exactly one is expected.
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(),
                                     "setboard " + fen + "\n" + c.move + "\nmove " + c.move + "\ngame\n");
    EXPECT_EQ(occurrences(r.output, std::string("Error (unknown command): ") + c.move + "\n"), 1) << fen;
    // Five prompts: the first, then one each after setboard, the bare move, "move" and "game". If
    // either form had been played, a later prompt would be "bl> ".
    EXPECT_EQ(occurrences(r.output, "wt> "), 5) << fen;  // white still to move after each line
  }
}

// Three take-backs follow a single move, so at least one of them finds nothing left and only shows
// the starting board again. In the second half a single "remove" takes back both e2e4 and e7e5.
TEST_F(ConsoleTest, UndoAndRemove) {
  RunResult r = runSmall("e2e4\nremove\nundo\nundo\ne2e4\ne7e5\nremove\ngame\n");
  EXPECT_NE(r.output.find(diagramOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b") + "bl> " +
                          START_BOARD + "wt> " + START_BOARD + "wt> "),
            std::string::npos);
  // After the last remove the game line is empty.
  EXPECT_NE(r.output.find("wt> " + START_BOARD + "wt> quit"), std::string::npos);
}

// The rights "Kq" allow white only the short castling and black only the long one, so e1c1 and
// e8g8 are refused although the rooks stand in their corners. "undo" directly after setboard must
// find no earlier move, and the game line starts at 1 without g1f3 and g8f6.
TEST_F(ConsoleTest, SetboardHonoursRightsAndStartsAFreshGame) {
  RunResult r = runSmall(
      "g1f3\ng8f6\nsetboard r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1\nundo\ne1c1\ne1g1\ne8g8\ne8c8\ngame\n");
  EXPECT_EQ(occurrences(r.output, "Error (unknown command): e1c1\n"), 1);
  EXPECT_EQ(occurrences(r.output, "Error (unknown command): e8g8\n"), 1);
  EXPECT_NE(r.output.find(" 1. O-O O-O-O\n"), std::string::npos) << r.output;
}

TEST_F(ConsoleTest, RefusedSetboardLeavesTheBoard) {
  // Each entry belongs to the message at the same index in the next array, so both must grow
  // together. Three placements run off the board in different ways: nine pawns in a rank, 4+1+4 =
  // 9 files, and a ninth rank after the last slash. A missing or senseless position ends up as a
  // board without a white king.
  const char* bad[] = {
      "setboard 8/8/8/8/8/8/8/8 w - - 0 1",
      "setboard 4k3/8/8/8/8/8/8/4KK2 w - - 0 1",
      "setboard 4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1",
      "setboard 4k3/PPPPPPPPP/8/8/8/8/8/4K3 w - - 0 1",
      "setboard 4k3/8/8/8/8/8/8/4K2/1 w - - 0 1",
      "setboard 4k4/8/8/8/8/8/8/4K3 w - - 0 1",
      "setboard",
      "setboard x",
  };
  const char* messages[] = {
      "No white king found\n",
      "More than 1 white king found\n",
      "The side not to move is in check\n",
      "Illegal FEN: placement runs off the board\n",
      "Illegal FEN: placement runs off the board\n",
      "Illegal FEN: placement runs off the board\n",
      "No white king found\n",
      "No white king found\n",
  };
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    TempDirectory d;
    // e2e4 is played first so that a refused position can be told from a reset: an untouched game
    // shows the board after e4 and " 1. e4 ", a reset one would show the starting position.
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), std::string("e2e4\n") + bad[i] + "\ngame\n");
    const std::string afterE4 = diagramOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b");
    EXPECT_NE(r.output.find(std::string("bl> ") + messages[i] + afterE4 + "bl> "), std::string::npos)
        << bad[i] << r.output;
    EXPECT_NE(r.output.find(" 1. e4 \n"), std::string::npos) << bad[i];
    EXPECT_EQ(r.exitStatus, 0);
  }
}

TEST_F(ConsoleTest, ReadfenStartsANewGame) {
  dir.write("pos.fen",
            "[White \"Alpha\"]\n[Black \"Beta\"]\n[FEN \"8/8/8/3k4/8/8/8/4K2R w K - 0 1\"]\n"
            "[FEN \"4k3/8/8/8/8/8/8/4K3 b - - 0 1\"]\n");
  // Positions are counted from 1 by their FEN tags, so #1 is the rook ending and #3 of two fails.
  // Castling with e1g1 works only if the K right was taken over from the file, and the game line
  // beginning with O-O shows that e2e4 is gone.
  RunResult r = runSmall("e2e4\nreadfen pos.fen 1\ne1g1\ngame\nreadfen pos.fen 3\nreadfen missing.fen 1\n");
  EXPECT_NE(
      r.output.find("Kest> fen #1 in pos.fen:\n\n \"8/8/8/3k4/8/8/8/4K2R\n [White: Alpha\n [Black: Beta\n"
                    " wt to move next\n\n"),
      std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(" 1. O-O \n"), std::string::npos);
  // The positions that cannot be read leave the game after O-O as it was.
  const std::string afterCastling = diagramOf("8/8/8/3k4/8/8/8/5RK1", "b");
  EXPECT_NE(r.output.find("Kest> only 2 fens present in pos.fen, fen #3 not found\n" + afterCastling),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("Kest> error opening file: missing.fen\n" + afterCastling), std::string::npos);
}

// A readfen that gives no position leaves the game as it was: board, side to
// move and game line. A pipe or a directory is no file of positions: the
// pipe held the console until a writer came.
TEST_F(ConsoleTest, AFailedReadfenKeepsTheGame) {
  // The failures come from different stages: no file to open, too few positions in it, and a
  // position that is read but refused because the queen on e2 attacks the king on e8 with white to
  // move. "readfen" alone leaves the file name in the message empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"readfen nofile 1", "Kest> error opening file: nofile\n"},
      {"readfen pos.fen 2", "Kest> only 1 fens present in pos.fen, fen #2 not found\n"},
      {"readfen pos.fen 1", "The side not to move is in check\n"},
      {"readfen", "Kest> error opening file: \n"},
      {"readfen pipe.fen 1", "Kest> error opening file: pipe.fen\n"},
      {"readfen shelf 1", "Kest> error opening file: shelf\n"},
  };
  for (const auto& [line, message] : cases) {
    TempDirectory d;
    d.write("pos.fen", "[FEN \"4k3/8/8/8/8/8/4Q3/4K3 w - - 0 1\"]\n");
    ASSERT_EQ(mkfifo(d.file("pipe.fen").c_str(), 0644), 0);
    // On Linux a directory can be opened for reading and fails only when it is read, so a
    // successful open alone does not make a file of positions.
    ASSERT_EQ(mkdir(d.file("shelf").c_str(), 0755), 0);
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "e2e4\n" + line + "\ngame\n");
    const std::string afterE4 = diagramOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b");
    EXPECT_NE(r.output.find(message + afterE4 + "bl> "), std::string::npos) << line << r.output;
    EXPECT_NE(r.output.find(" 1. e4 \n"), std::string::npos) << line << r.output;
  }
}

TEST_F(ConsoleTest, SignaturesAndAttacks) {
  // "ds" is a toggle: it is switched on for "d" to show the signatures and off again before
  // "attacks". Only the headings are checked, not the hash values.
  RunResult r = runSmall("ds\nd\nds\nattacks\n");
  EXPECT_NE(r.output.find("\nSignatures:\n================\nsign="), std::string::npos);
  EXPECT_NE(r.output.find("all attacks from opponent:\n"), std::string::npos);
  EXPECT_NE(r.output.find("attacks to moving side only:\n"), std::string::npos);
}

// Missing "bl> " shows that the line after the command was not carried out. Missing "wt> quit"
// shows that the program ended by the command, since it prints that word itself only when it runs
// out of input.
TEST_F(ConsoleTest, QuitAndExitEndAtOnce) {
  for (const char* word : {"quit", "exit"}) {
    RunResult r = runSmall(std::string(word) + "\ne2e4\n");
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output.find("bl> "), std::string::npos);
    EXPECT_EQ(r.output.find("wt> quit\n"), std::string::npos);
  }
}

TEST_F(ConsoleTest, PerftCommand) {
  // Four of these lines are malformed and must give the usage: no depth, 13 beyond the limit of
  // 12, a letter, and a second word other than "full". The per-move counts add up to the total: at
  // depth 2 each of the 20 first moves has 20 replies, giving 400.
  RunResult r = runSmall("perft 3\nperft\nperft 13\nperft x\nperft 2 fast\nperft 2 full\ngame\n");
  EXPECT_NE(r.output.find("wt> a2a3: 380\na2a4: 420\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("g1h3: 400\nperft 3: 8902 nodes in "), std::string::npos);
  EXPECT_NE(r.output.find("g1h3: 20\nperft 2: 400 nodes in "), std::string::npos);
  EXPECT_EQ(occurrences(r.output, "usage: perft <depth 1-12> [full]\n"), 4);
  EXPECT_NE(r.output.find("wt> " + START_BOARD + "wt> quit"), std::string::npos);  // game line still empty
}

TEST_F(ConsoleTest, PerftAfterSetboardAndMoves) {
  // The second position tests a rare en passant rule. After e2e4 the capture f4xe3 would take both
  // pawns off the fourth rank and open it from the rook on b4 to the king on h4, so it is illegal.
  // Black has 3 king, 9 rook and 4 pawn moves, 16 in all; counting the capture would give 17.
  RunResult r = runSmall(
      "setboard r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1\nperft 3\n"
      "setboard 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1\ne2e4\nperft 1\n");
  EXPECT_NE(r.output.find("perft 3: 97862 nodes in "), std::string::npos);
  EXPECT_NE(r.output.find("perft 1: 16 nodes in "), std::string::npos) << r.output;
}

// A person at a terminal stops a long count by typing: the count says so
// and the line typed is carried out next. A count nobody interrupts there
// runs to its end.
TEST_F(ConsoleTest, PerftAtATerminalStopsWhenALineIsTyped) {
  // Connected as a terminal, because only there may typed input stop a count; through a pipe the
  // same line would just wait its turn.
  ProgramDriver terminal(KESTX, {"m=6"}, dir.path(), Connection::Terminal);
  ASSERT_TRUE(terminal.waitFor("wt> ", std::chrono::seconds(60))) << terminal.output();
  terminal.sendLine("perft 4");
  EXPECT_TRUE(terminal.waitFor("perft 4: 197281 nodes in ", std::chrono::seconds(60))) << terminal.unread();
  ASSERT_TRUE(terminal.waitFor("wt> ")) << terminal.unread();
  terminal.sendLine("perft 11");
  ASSERT_TRUE(terminal.waitFor("perft 11\r\n")) << terminal.unread();  // the terminal's echo
  // The echo only shows that the terminal took the line. The pause gives the program time to read
  // it and begin counting, so that "game" arrives during the count.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  terminal.sendLine("game");
  std::string answer;
  EXPECT_TRUE(terminal.waitForAny({"wt> "}, std::chrono::seconds(120), &answer)) << answer;
  EXPECT_NE(answer.find("perft 11 stopped by input\r\n"), std::string::npos) << answer;
  // The total is printed as "perft 11:" with a colon, so its absence means that no partial sum is
  // passed off as a result.
  EXPECT_EQ(answer.find("perft 11:"), std::string::npos) << answer;
  // The line typed is the next command: "game" prints the empty game line
  // and the board again.
  EXPECT_TRUE(terminal.waitFor("wt> ")) << terminal.unread();
  EXPECT_EQ(terminal.finish(), 0);
}

// Input from a pipe (a script, a test suite, another program) never stops
// a count: neither the lines waiting behind it nor the end of the input.
TEST_F(ConsoleTest, PerftFromAPipeCountsToTheEnd) {
  RunResult followed = runSmall("perft 4\nperft 3 full\ngame\n");
  EXPECT_EQ(followed.exitStatus, 0);
  EXPECT_NE(followed.output.find("perft 4: 197281 nodes in "), std::string::npos) << followed.output;
  EXPECT_NE(followed.output.find("perft 3: 8902 nodes in "), std::string::npos) << followed.output;
  EXPECT_EQ(followed.output.find("stopped by input"), std::string::npos) << followed.output;

  // Here the end of input follows the command directly. A closed pipe also counts as ready for
  // reading, so a check for waiting input alone would take it for a typed line.
  RunResult last = runSmall("perft 4\n");
  EXPECT_EQ(last.exitStatus, 0);
  EXPECT_NE(last.output.find("perft 4: 197281 nodes in "), std::string::npos) << last.output;
  EXPECT_NE(last.output.find("wt> quit\n"), std::string::npos);
}

// A count that arrives line by line while the program counts is not
// stopped by the line that arrives meanwhile.
TEST_F(ConsoleTest, PerftFromAPipeIgnoresALineThatArrivesMeanwhile) {
  ConsoleSession console(dir.path());
  ASSERT_TRUE(console.started());
  console.driver().sendLine("perft 5");
  // The first move's count appears while the other 19 are still to be counted, so the program is
  // known to be busy when "game" is sent. Sending it earlier would only repeat the case of lines
  // already waiting.
  ASSERT_TRUE(console.driver().waitFor("a2a3: 181046\n", std::chrono::seconds(60)));
  // The answer holds the rest of the count as well, which is why the total is looked for in it and
  // the time allowed is long.
  const std::string answer = console.command("game", std::chrono::seconds(300));
  EXPECT_NE(answer.find("perft 5: 4865609 nodes in "), std::string::npos) << answer;
  EXPECT_EQ(answer.find("stopped"), std::string::npos) << answer;
}

}  // namespace
}  // namespace kest::testing
