// What the earlier program prints of its search and of the game: the
// thinking lines in both forms, and the game-end and pondering messages.

#include <gtest/gtest.h>

#include <sstream>

#include "core/make_move.h"
#include "kest/analysis_lines.h"
#include "kest/game_announcer.h"
#include "tests/support/program_driver.h"

namespace kest {
namespace {

const MoveList LINE = {Move{E2, E4, WHITE_PAWN, EMPTY, EMPTY}, Move{E7, E5, BLACK_PAWN, EMPTY, EMPTY},
                       Move{G1, F3, WHITE_KNIGHT, EMPTY, EMPTY}};

struct LineCase {
  bool xboard, post, pondering;
  int depth;
  Score score;
  std::uint64_t nodes;
  std::int64_t ms;
  const char* printed;
};

TEST(KestAnalysisLines, ConsoleAndXboardForms) {
  const LineCase cases[] = {
      {false, true, false, 7, 35, 1234000, 2500, " 7  +0.35   1234  2.5s  493 e4 e5 Nf3 \n"},
      {false, false, false, 12, -1250, 999, 0, "12 -12.50      0  0.0s    0 e4 e5 Nf3 \n"},
      // More than 2^32 nodes do not wrap.
      {false, true, false, 30, 0, 6000000000ull, 1000000, "30  +0.00 6000000 1000.0s 6000 e4 e5 Nf3 \n"},
      {true, true, false, 5, -20, 40000, 1234, "5 -20 123 40000 e4 e5 Nf3 \n"},
      {true, false, false, 5, -20, 40000, 1234, ""},
      // Nothing at all while pondering.
      {false, true, true, 5, 20, 40000, 1234, ""},
      {true, true, true, 5, 20, 40000, 1234, ""},
  };
  for (const LineCase& c : cases) {
    SearchSettings settings;
    settings.xboardMode = c.xboard;
    settings.postEnabled = c.post;
    std::ostringstream out;
    KestAnalysisLines lines(out, settings);
    SearchProgress p;
    p.nodes = c.nodes;
    p.elapsedMs = c.ms;
    p.pondering = c.pondering;
    lines.lineFound(LINE, c.depth, c.score, p);
    EXPECT_EQ(out.str(), c.printed);
  }
  SearchSettings settings;
  std::ostringstream out;
  KestAnalysisLines(out, settings).searchStarted();
  EXPECT_EQ(out.str(), "ply  score knodes   t  knps best line\n");
}

// An announcer writing to a string and to a game log in a fresh directory.
class KestGameAnnouncerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log.open(d.file("kestgames.log"))); }

  testing::TempDirectory d;
  LogFile log;
  SearchSettings settings;
  std::ostringstream out;
  HashKeys keys;
  Board board{keys};
  KestGameAnnouncer announcer{out, log, settings, board};
};

TEST_F(KestGameAnnouncerTest, ResultsGoToTheOutputAndTheLog) {
  const std::pair<GameResult, const char*> results[] = {
      {GameResult::WhiteMates, "1-0 {White mates}\n"},
      {GameResult::BlackMates, "0-1 {Black mates}\n"},
      {GameResult::Stalemate, "1/2-1/2 {Stalemate}\n"},
      {GameResult::Repetition, "1/2-1/2 {Draw by Repetition}\n"},
      {GameResult::InsufficientMaterial, "1/2-1/2 {Insufficient material}\n"},
  };
  std::string all;
  for (const auto& [result, text] : results) {
    announcer.gameOver(result);
    all += text;
  }
  EXPECT_EQ(out.str(), all);
  EXPECT_EQ(d.read("kestgames.log"), all);

  out.str("");
  announcer.positionCount(2);
  announcer.ponderStarts(Move{});
  announcer.ponderStarts(Move{E1, G1, WHITE_KING, EMPTY, WHITE_KING});
  announcer.engineMoved(LINE[0]);  // at the console the board shows the move
  announcer.resigns();
  EXPECT_EQ(out.str(),
            "\n\nTHIS POSITION HAS OCCURED 2 TIMES BEFORE\n(pondering on all moves)\n(pondering on O-O)\n");
  settings.xboardMode = true;
  out.str("");
  announcer.engineMoved(LINE[0]);
  EXPECT_EQ(out.str(), "move e2e4\n");
}

// A finished game is announced at every check, but the log holds its
// result once; a game that ends the same way after a new start is another
// game and is logged again.
TEST_F(KestGameAnnouncerTest, EachGameIsLoggedOnce) {
  initBoard<Edition::Kest>(board);
  resetGameLine(board, StartRights{});
  for (int check = 0; check < 3; ++check) announcer.gameOver(GameResult::Repetition);
  EXPECT_EQ(out.str(),
            "1/2-1/2 {Draw by Repetition}\n1/2-1/2 {Draw by Repetition}\n1/2-1/2 {Draw by Repetition}\n");
  EXPECT_EQ(d.read("kestgames.log"), "1/2-1/2 {Draw by Repetition}\n");

  // Another move: another ending, even with the same result.
  playMove<Edition::Kest>(board, LINE[0]);
  announcer.gameOver(GameResult::Repetition);
  announcer.gameOver(GameResult::Repetition);
  // Taken back and played again: no new ending.
  takeBack<Edition::Kest>(board, LINE[0]);
  announcer.gameOver(GameResult::Repetition);
  playMove<Edition::Kest>(board, LINE[0]);
  announcer.gameOver(GameResult::Repetition);
  takeBack<Edition::Kest>(board, LINE[0]);
  EXPECT_EQ(d.read("kestgames.log"), "1/2-1/2 {Draw by Repetition}\n1/2-1/2 {Draw by Repetition}\n");
  // A new game in the same position is another game; so is another result.
  resetGameLine(board, StartRights{});
  announcer.gameOver(GameResult::Repetition);
  announcer.gameOver(GameResult::Stalemate);
  EXPECT_EQ(d.read("kestgames.log"),
            "1/2-1/2 {Draw by Repetition}\n1/2-1/2 {Draw by Repetition}\n1/2-1/2 {Draw by Repetition}\n"
            "1/2-1/2 {Stalemate}\n");
}

}  // namespace
}  // namespace kest
