// The console's "setup" command: the set-up editor reached through kestx's
// standard input, its prompts, validity messages, the end of input inside
// it, and the game that starts from the edited position.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/board.h"
#include "core/display.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/setup_help_text.h"

namespace kest::testing {
namespace {

using SetupCommandTest = KestxTest;

const std::string START_BOARD = diagramOf(START_PLACEMENT);
const std::string HINT = "\"help\" displays a list of setup commands.\n";

// A rank of the editor: its number and its word of eight characters.
using RankWord = std::pair<int, std::string>;

// The diagram of an empty board with the given ranks filled in, valid or
// not, as the editor shows it.
std::string diagramOfRanks(const std::vector<RankWord>& ranks, int side = WHITE_SIDE) {
  static HashKeys keys;
  Board b(keys);
  Piece squares[64] = {};
  for (const auto& [rank, word] : ranks)
    for (int file = 1; file <= 8; ++file) {
      const std::string letters = "PNBRQKpnbrqk";
      const Piece pieces[] = {WHITE_PAWN, WHITE_KNIGHT, WHITE_BISHOP, WHITE_ROOK, WHITE_QUEEN, WHITE_KING,
                              BLACK_PAWN, BLACK_KNIGHT, BLACK_BISHOP, BLACK_ROOK, BLACK_QUEEN, BLACK_KING};
      const std::size_t i = letters.find(word[file - 1]);
      if (i != std::string::npos) squares[squareAt(file, rank)] = pieces[i];
    }
  setUpSquares<Edition::Kestx>(b, squares, side);
  std::ostringstream out;
  displayBoard(out, b, BoardOrientation{});
  return out.str();
}

// The editor's input lines: "clear", then one rank command per rank.
std::string rankCommands(const std::vector<RankWord>& ranks) {
  std::string text = "clear\n";
  for (const auto& [rank, word] : ranks) text += "rank " + std::to_string(rank) + " " + word + "\n";
  return text;
}

TEST_F(SetupCommandTest, OpensWithItsHintAndLeavesOnAValidPosition) {
  RunResult r = runSmall("setup\nexit\n");
  EXPECT_EQ(r.exitStatus, 0);
  // The editor reads words, so the line feed after "exit" is left for the
  // prompt loop as an empty line: the board and the prompt come twice.
  const std::string tail = "wt> wt> setup> " + HINT + START_BOARD + "wt> setup> " + START_BOARD + "wt> " +
                           START_BOARD + "wt> quit\n";
  ASSERT_GE(r.output.size(), tail.size());
  EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << r.output;
  // With black to move the prompts say so.
  const std::string afterE4 = diagramOf("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", "b");
  EXPECT_NE(runSmall("e2e4\nsetup\nexit\n")
                .output.find("bl> bl> setup> " + HINT + afterE4 + "bl> setup> " + afterE4 + "bl> " + afterE4 +
                             "bl> quit\n"),
            std::string::npos);
}

TEST_F(SetupCommandTest, HelpText) {
  RunResult r = runSmall("setup\nhelp\nexit\n");
  const std::string help = SETUP_HELP_TEXT;
  EXPECT_NE(r.output.find("wt> setup> " + help + START_BOARD + "wt> setup> " + START_BOARD + "wt> " +
                          START_BOARD + "wt> quit\n"),
            std::string::npos)
      << r.output;
}

TEST_F(SetupCommandTest, RankCommandsBuildThePosition) {
  const std::vector<RankWord> backRanks = {{1, "RNBQKBNR"}, {8, "rnbqkbnr"}};
  RunResult r = runSmall("setup\n" + rankCommands(backRanks) +
                         "rank 9 pppppppp\nrank 0 pppppppp\nrank x\nrank 2 PP\nd\nexit\n");
  const std::string twoRanks = diagramOfRanks(backRanks);
  const std::string withPawns = diagramOfRanks({{1, "RNBQKBNR"}, {8, "rnbqkbnr"}, {2, "PP......"}});
  // Ranks 9 and 0 change nothing, "rank x" is dropped, a short word sets
  // only its own squares; the position is valid and play goes on from it.
  EXPECT_NE(r.output.find("wt> setup> " + twoRanks + "wt> setup> " + twoRanks + "wt> setup> " + twoRanks +
                          "wt> setup> " + withPawns + "wt> setup> " + withPawns + "wt> setup> " + withPawns +
                          "wt> " + withPawns + "wt> quit\n"),
            std::string::npos)
      << r.output;
}

TEST_F(SetupCommandTest, SideToMoveAndOtherEditorWords) {
  RunResult r = runSmall("setup\nblack\nblack\nwhite\nblack\nr\nd\nforty-two\nexit\n");
  const std::string rotated = diagramOf(START_PLACEMENT, "b", true);
  EXPECT_NE(
      r.output.find("wt> setup> " + START_BOARD + "bl> setup> " + START_BOARD + "bl> setup> " + START_BOARD +
                    "wt> setup> " + START_BOARD + "bl> setup> " + rotated + "bl> setup> " + rotated +
                    "bl> setup> " + rotated + "bl> setup> " + rotated + "bl> "),
      std::string::npos)
      << r.output;
  // "new" brings back the initial position.
  RunResult again = runSmall("setup\nclear\nnew\nexit\ne2e4\ngame\n");
  EXPECT_NE(again.output.find(" 1. e4 \n"), std::string::npos) << again.output;
}

// An invalid position keeps the editor open with its message; the end of
// input then leaves it for the initial position.
TEST_F(SetupCommandTest, ExitRefusesInvalidPositions) {
  struct Case {
    std::vector<RankWord> ranks;
    const char* message;
  };
  const Case cases[] = {
      {{}, "No white king found"},
      {{{1, "K...K..."}}, "More than 1 white king found"},
      {{{1, "....K..."}}, "No black king found"},
      {{{1, "....K..."}, {8, "k...k..."}}, "More than 1 black king found"},
      {{{1, "....K..."}, {8, "....k..."}, {2, "PPPPPPPP"}, {3, "P......."}}, "Too many white pawns"},
      {{{1, "....K..."}, {8, "....k..."}, {7, "pppppppp"}, {6, "p......."}}, "Too many black pawns"},
      {{{1, "RNBQKBNR"}, {2, "PPPPPPPP"}, {3, "N......."}, {8, "....k..."}}, "Too many white pieces"},
      {{{8, "rnbqkbnr"}, {7, "pppppppp"}, {6, "n......."}, {1, "....K..."}}, "Too many black pieces"},
      {{{1, "P...K..."}, {8, "....k..."}}, "There is a white pawn on the 1st rank"},
      {{{1, "....K..."}, {8, "P...k..."}}, "There is a white pawn on the 8th rank"},
      {{{1, "p...K..."}, {8, "....k..."}}, "There is a black pawn on the 1st rank"},
      {{{1, "....K..."}, {8, "p...k..."}}, "There is a black pawn on the 8th rank"},
      {{{1, "....K..."}, {2, "....R..."}, {8, "....k..."}}, "The side not to move is in check"},
  };
  for (const Case& c : cases) {
    TempDirectory d;
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "setup\n" + rankCommands(c.ranks) + "exit\n");
    EXPECT_EQ(r.exitStatus, 0) << c.message;
    EXPECT_NE(r.output.find(std::string("wt> setup> ") + c.message + "\n" + diagramOfRanks(c.ranks) +
                            "wt> setup> " + START_BOARD + "wt> quit\n"),
              std::string::npos)
        << c.message << "\n"
        << r.output;
  }
  // Eight pawns and seven other men besides the king are still valid.
  const std::vector<RankWord> full = {{1, "RNBQKBNR"}, {2, "PPPPPPPP"}, {8, "....k..."}};
  RunResult r = runSmall("setup\n" + rankCommands(full) + "exit\n");
  EXPECT_NE(
      r.output.find("wt> setup> " + diagramOfRanks(full) + "wt> " + diagramOfRanks(full) + "wt> quit\n"),
      std::string::npos)
      << r.output;
}

// The end of input inside the editor ends the program like the end of
// input at the prompt: "quit" and status 0, an invalid position replaced by
// the initial one, a valid one kept.
TEST_F(SetupCommandTest, EndOfInputInsideTheEditorEndsTheProgram) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"setup\n", START_BOARD},
      {"setup", ""},  // the line itself never completes: no editor at all
      {"setup\nrank x\n", START_BOARD},
      {"setup\nrank 3\n", START_BOARD},
      {"setup\nrank 3 PPPPPPPP\nrank", START_BOARD},
      {"setup\nclear\n", START_BOARD},
      {"setup\nclear\nexit\n", START_BOARD},
      {"setup\nclear\nrank 1 ....K...\nrank 8 ....k...\n",
       diagramOfRanks({{1, "....K..."}, {8, "....k..."}})},
  };
  for (const auto& [input, board] : cases) {
    TempDirectory d;
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), input);
    EXPECT_EQ(r.exitStatus, 0) << input;
    const std::string tail =
        board.empty() ? START_BOARD + "wt> quit\n" : "wt> setup> " + board + "wt> quit\n";
    ASSERT_GE(r.output.size(), tail.size()) << input;
    EXPECT_EQ(r.output.substr(r.output.size() - tail.size()), tail) << input << "\n" << r.output;
    EXPECT_LT(r.output.size(), 20000u) << input;
  }
}

// Leaving the editor starts a fresh game line: nothing to take back, and
// castling wherever king and rook stand at home, but no en-passant capture.
TEST_F(SetupCommandTest, PlayStartsAfreshFromTheEditedPosition) {
  const std::vector<RankWord> castles = {{1, "R...K..R"}, {8, "r...k..r"}};
  RunResult r = runSmall("e2e4\ne7e5\ne1e2\ne8e7\ne2e1\ne7e8\nsetup\n" + rankCommands(castles) +
                         "exit\nundo\ne1g1\ne8c8\ngame\n");
  EXPECT_EQ(occurrences(r.output, "Error"), 0) << r.output;
  const std::string edited = diagramOfRanks(castles);
  // "exit", the empty rest of its line, "undo": the position stands.
  EXPECT_NE(r.output.find("wt> setup> " + edited + "wt> " + edited + "wt> " + edited + "wt> "),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find(" 1. O-O O-O-O\n"), std::string::npos) << r.output;

  // A rook away from its corner gives no right on that side.
  RunResult rook =
      runSmall("setup\n" + rankCommands({{1, "R...K.R."}, {8, "....k..."}}) + "exit\ne1g1\ne1c1\ngame\n");
  EXPECT_EQ(occurrences(rook.output, "Error (unknown command): e1g1\n"), 1) << rook.output;
  EXPECT_NE(rook.output.find(" 1. O-O-O \n"), std::string::npos) << rook.output;

  // Black pawn d4 beside white pawn e4 with black to move: no double step
  // was made, so d4xe3 is no move.
  RunResult ep = runSmall("setup\n" + rankCommands({{1, "....K..."}, {4, "...pP..."}, {8, "....k..."}}) +
                          "black\nexit\nd4e3\nd4d3\ngame\n");
  EXPECT_EQ(occurrences(ep.output, "Error (unknown command): d4e3\n"), 1) << ep.output;
  EXPECT_NE(ep.output.find(" 1. d3 \n"), std::string::npos) << ep.output;
}

}  // namespace
}  // namespace kest::testing
