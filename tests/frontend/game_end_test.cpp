// The end of a game: mate, stalemate, repetition, the fifty-move rule and
// bare kings, judged on the board and announced by the running program,
// with the lines it appends to games.pgn.

#include "core/game_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/libc_random.h"
#include "frontend/game_announcer.h"
#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

constexpr Edition X = Edition::Kestx;

// --------------------------------------------------------- on the board

class GameResultTest : public ::testing::Test {
 protected:
  GameResultTest() {
    LibcRandom random;
    generateKeys(keys, random);
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
  }

  // Plays the moves one by one and returns the result after each.
  std::vector<GameResult> resultsAlong(const std::vector<std::string>& moves) {
    std::vector<GameResult> results;
    for (const std::string& t : moves) {
      playMoves(board, {t});
      results.push_back(gameResult(board));
    }
    return results;
  }

  // The ply (1-based) of the first result that is not None, or 0.
  static int firstEnd(const std::vector<GameResult>& results) {
    for (std::size_t i = 0; i < results.size(); ++i)
      if (results[i] != GameResult::None) return static_cast<int>(i) + 1;
    return 0;
  }

  HashKeys keys;
  Board board{keys};
};

TEST_F(GameResultTest, PositionsThatEndTheGameAndPositionsThatDoNot) {
  struct Case {
    const char* fen;
    GameResult result;
  };
  const Case cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", GameResult::BlackMates},
      {"r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq -", GameResult::WhiteMates},
      {"k7/2Q5/1K6/8/8/8/8/8 b - -", GameResult::Stalemate},
      {"8/8/8/8/8/5k2/5p2/5K2 w - -", GameResult::Stalemate},
      {"4k3/8/8/8/8/8/8/4K3 w - -", GameResult::InsufficientMaterial},
      {"4k3/8/8/8/8/8/8/3NK3 b - -", GameResult::None},
      {"4k3/8/8/8/8/8/8/3BK3 w - -", GameResult::None},
      {"4k3/8/8/8/8/8/7p/4K3 w - -", GameResult::None},
      {"4k3/4q3/8/8/8/8/8/4K2R w - -", GameResult::None},  // in check, but it can move
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", GameResult::None},
  };
  for (const Case& c : cases) {
    setBoardFromFen(board, c.fen);
    EXPECT_EQ(gameResult(board), c.result) << c.fen;
  }
}

TEST(GameResultTexts, RecordedAndAnnounced) {
  struct Case {
    GameResult result;
    const char* recorded;
    const char* announced;
  };
  const Case cases[] = {
      {GameResult::WhiteMates, "1-0 {White mates}", "1-0 {White mates (Kest)}"},
      {GameResult::BlackMates, "0-1 {Black mates}", "0-1 {Black mates (Kest)}"},
      {GameResult::Stalemate, "1/2-1/2 {Stalemate}", "1/2-1/2 {Stalemate (Kest)}"},
      {GameResult::Repetition, "1/2-1/2 {Draw by Repetition}", "1/2-1/2 {Draw by Repetition (Kest)}"},
      {GameResult::FiftyMoveRule, "1/2-1/2 {Draw by 50 Move Rule}", "1/2-1/2 {Draw by 50 Move Rule (Kest)}"},
      {GameResult::InsufficientMaterial, "1/2-1/2 {Insufficient material}",
       "1/2-1/2 {Insufficient material (Kest)}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resultText(c.result), c.recorded);
    EXPECT_EQ(announcedText(c.result), c.announced);
  }
}

const std::vector<std::string> KNIGHT_SHUFFLE = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3",
                                                 "g8f6", "f3g1", "f6g8", "g1f3", "g8f6"};

// The initial position is not recorded, so its third appearance after
// eight plies is no draw; the position after Ng1-f3 appears for the third
// time at the ninth ply.
TEST_F(GameResultTest, KnightShuffleIsDrawnAtTheNinthPly) {
  const std::vector<GameResult> results = resultsAlong(KNIGHT_SHUFFLE);
  EXPECT_EQ(firstEnd(results), 9);
  EXPECT_EQ(results[8], GameResult::Repetition);
  EXPECT_EQ(results[9], GameResult::Repetition);
}

// Signatures ignore castling rights: the position after 5...Ke8 has the
// placement of the one after 1...e5, but there both sides could still
// castle. The claim comes when Ke2/Ke7 stands for the third time with the
// same (lost) rights.
TEST_F(GameResultTest, RepetitionCountsOnlyPositionsWithTheSameCastlingRights) {
  const std::vector<GameResult> results = resultsAlong(
      {"e2e4", "e7e5", "e1e2", "e8e7", "e2e1", "e7e8", "e1e2", "e8e7", "e2e1", "e7e8", "e1e2", "e8e7"});
  EXPECT_EQ(results[9], GameResult::None);
  EXPECT_EQ(firstEnd(results), 12);
}

// The position right after a double step that could be taken en passant
// differs from the same placement reached later, when it cannot; after a
// single step it does not.
TEST_F(GameResultTest, RepetitionCountsTheDoubleStepPositionOnlyWithoutEnPassant) {
  const std::vector<std::string> shuffle(KNIGHT_SHUFFLE.begin(), KNIGHT_SHUFFLE.begin() + 9);
  struct Case {
    const char* fen;
    const char* pawnMove;
    int drawnAt;  // ply after the pawn move
  };
  const Case cases[] = {
      {"4k1n1/3p4/8/4P3/8/8/8/4K1N1 b - -", "d7d5", 9},
      {"4k1n1/8/3p4/4P3/8/8/8/4K1N1 b - -", "d6d5", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pawnMove);
    setBoardFromFen(board, c.fen);
    playMoves(board, {c.pawnMove});
    EXPECT_EQ(firstEnd(resultsAlong(shuffle)), c.drawnAt);
  }
}

TEST_F(GameResultTest, FiftyMoveRuleAfterMoreThan100ReversiblePlies) {
  setBoardFromFen(board, "8/8/8/4k3/8/8/8/R3K3 w - -");
  const std::vector<std::string> walk = quietWalk(board, 101);
  ASSERT_EQ(walk.size(), 101u);
  setBoardFromFen(board, "8/8/8/4k3/8/8/8/R3K3 w - -");
  const std::vector<GameResult> results = resultsAlong(walk);
  EXPECT_EQ(firstEnd(results), 101);
  EXPECT_EQ(results[100], GameResult::FiftyMoveRule);
}

// --------------------------------------------------------- in the program

using GameEndRunTest = KestxTest;

// Number of console prompts in `text`.
int prompts(const std::string& text) { return occurrences(text, "wt> ") + occurrences(text, "bl> "); }

// The number of prompts printed before `needle` first appears (so 1 +
// the number of lines run before the one that printed it), or -1.
int promptsBefore(const std::string& output, const std::string& needle) {
  const std::size_t at = output.find(needle);
  return at == std::string::npos ? -1 : prompts(output.substr(0, at));
}

TEST_F(GameEndRunTest, MatesAreAnnouncedAndRecorded) {
  struct Case {
    const char* moves;
    const char* announced;
    const char* recorded;
  };
  const Case cases[] = {
      {"f2f3\ne7e5\ng2g4\nd8h4\n", "0-1 {Black mates (Kest)}\n", "0-1 {Black mates}\n"},
      {"e2e4\ne7e5\nf1c4\nb8c6\nd1h5\ng8f6\nh5f7\n", "1-0 {White mates (Kest)}\n", "1-0 {White mates}\n"},
  };
  for (const Case& c : cases) {
    TempDirectory d;
    const std::string moves = c.moves;
    const int plies = occurrences(moves, "\n");
    RunResult r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), moves);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(occurrences(r.output, c.announced), 1) << r.output;
    // Printed while the mating move is carried out, before the board.
    EXPECT_EQ(promptsBefore(r.output, c.announced), plies);
    EXPECT_NE(r.output.find(std::string("> ") + c.announced), std::string::npos);
    EXPECT_EQ(d.read("games.pgn"), c.recorded);
  }
}

// After the mate the mated side has no legal move, so a typed move is only
// refused; "go" checks the game first and announces it again. The game
// file holds the result once.
TEST_F(GameEndRunTest, AfterMateGoAnnouncesAgainAndPlaysNothing) {
  RunResult r = runSmall("f2f3\ne7e5\ng2g4\nd8h4\ne2e4\ngo\ngame\n");
  EXPECT_NE(r.output.find("wt> Error (unknown command): e2e4\n"), std::string::npos);
  EXPECT_NE(r.output.find("wt> 0-1 {Black mates (Kest)}\n"), std::string::npos);
  EXPECT_EQ(occurrences(r.output, "0-1 {Black mates (Kest)}\n"), 2);
  EXPECT_EQ(r.output.find("ply score"), std::string::npos);  // no search
  EXPECT_NE(r.output.find(" 1. f3 e5\n 3. g4 Qh4\n"), std::string::npos);
  EXPECT_EQ(dir.read("games.pgn"), "0-1 {Black mates}\n");
}

// Each game's result once: the mate taken back and played again is the
// same game's end; the same game played again after "new" is another game.
TEST_F(GameEndRunTest, EachGameIsRecordedOnce) {
  const std::string fools = "f2f3\ne7e5\ng2g4\nd8h4\n";
  RunResult r = runSmall(fools + "go\nundo\nd8h4\ngo\nnew\n" + fools + "go\n");
  EXPECT_EQ(occurrences(r.output, "0-1 {Black mates (Kest)}\n"), 6) << r.output;
  EXPECT_EQ(dir.read("games.pgn"), "0-1 {Black mates}\n0-1 {Black mates}\n");
}

TEST_F(GameEndRunTest, Stalemates) {
  // A move that stalemates the opponent.
  RunResult r = runSmall("setboard k7/8/1K6/8/8/8/8/2Q5 w - - 0 1\nc1c7\n");
  EXPECT_NE(r.output.find("wt> 1/2-1/2 {Stalemate (Kest)}\n"), std::string::npos) << r.output;
  EXPECT_EQ(dir.read("games.pgn"), "1/2-1/2 {Stalemate}\n");
  // A stalemated side asked to move: announced, and no move is made.
  TempDirectory d;
  r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "setboard 8/8/8/8/8/5k2/5p2/5K2 w - - 0 1\ngo\n");
  EXPECT_NE(
      r.output.find("wt> 1/2-1/2 {Stalemate (Kest)}\n" + diagramOf("8/8/8/8/8/5k2/5p2/5K2") + "wt> quit\n"),
      std::string::npos)
      << r.output;
  EXPECT_EQ(d.read("games.pgn"), "1/2-1/2 {Stalemate}\n");
}

// Drawn at the ninth ply, not the eighth; a move typed afterwards brings
// the announcement again and is then refused.
TEST_F(GameEndRunTest, KnightShuffleAndAMoveAfterTheEnd) {
  const std::vector<std::string> nine(KNIGHT_SHUFFLE.begin(), KNIGHT_SHUFFLE.begin() + 9);
  RunResult r = runSmall(asLines(nine) + "g8f6\ngame\n");
  const std::string claim = "1/2-1/2 {Draw by Repetition (Kest)}\n";
  EXPECT_EQ(promptsBefore(r.output, claim), 9);
  EXPECT_NE(r.output.find("bl> " + claim + "Error (unknown command): g8f6\n"), std::string::npos) << r.output;
  EXPECT_EQ(occurrences(r.output, claim), 2);
  EXPECT_NE(r.output.find(" 9. Nf3 \n"), std::string::npos);  // g8f6 was not played
  EXPECT_EQ(dir.read("games.pgn"), "1/2-1/2 {Draw by Repetition}\n");
}

TEST_F(GameEndRunTest, FiftyMoveRuleAtTheHundredAndFirstReversiblePly) {
  const char* fen = "8/8/8/4k3/8/8/8/R3K3 w - - 0 1";
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  Board b(keys);
  setBoardFromFen(b, fen);
  const std::vector<std::string> walk = quietWalk(b, 101);
  ASSERT_EQ(walk.size(), 101u);
  RunResult r = runSmall(std::string("setboard ") + fen + "\n" + asLines(walk));
  const std::string claim = "1/2-1/2 {Draw by 50 Move Rule (Kest)}\n";
  EXPECT_EQ(occurrences(r.output, claim), 1);
  // Start-up, setboard and 100 moves have each shown a prompt.
  EXPECT_EQ(promptsBefore(r.output, claim), 102);
  EXPECT_EQ(r.output.find("Error"), std::string::npos);
  EXPECT_EQ(dir.read("games.pgn"), "1/2-1/2 {Draw by 50 Move Rule}\n");
}

TEST_F(GameEndRunTest, BareKingsAreDrawnButKnightAndKingAreNot) {
  RunResult r = runSmall("setboard 4k3/8/8/8/8/8/3q4/4K3 w - - 0 1\ne1d2\ne8e7\n");
  const std::string claim = "1/2-1/2 {Insufficient material (Kest)}\n";
  EXPECT_NE(r.output.find("wt> " + claim), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("bl> " + claim + "Error (unknown command): e8e7\n"), std::string::npos);
  EXPECT_EQ(dir.read("games.pgn"), "1/2-1/2 {Insufficient material}\n");

  TempDirectory d;
  r = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "setboard 4k3/8/8/8/8/8/3q4/3NK3 w - - 0 1\ne1d2\ne8e7\n");
  EXPECT_EQ(r.output.find("1/2-1/2"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("Error"), std::string::npos);
  EXPECT_EQ(d.read("games.pgn"), "");
}

// 1.e4 e5 2.Ke2 Ke7 3.Ke1 Ke8 4.Ke2 Ke7 5.Ke1 Ke8 6.Ke2 Ke7: no claim at
// ply 10, whose position first stood with both sides able to castle; the
// claim comes at ply 12.
TEST_F(GameEndRunTest, KingShuffleIsClaimedAtTheTwelfthPly) {
  RunResult r = runSmall("e2e4\ne7e5\ne1e2\ne8e7\ne2e1\ne7e8\ne1e2\ne8e7\ne2e1\ne7e8\ne1e2\ne8e7\n");
  const std::string claim = "1/2-1/2 {Draw by Repetition (Kest)}\n";
  EXPECT_EQ(occurrences(r.output, claim), 1);
  EXPECT_EQ(promptsBefore(r.output, claim), 12);
  EXPECT_EQ(dir.read("games.pgn"), "1/2-1/2 {Draw by Repetition}\n");
}

// "cc" checks the game before every move, so it stops at the mate it
// plays and announces it once.
TEST_F(GameEndRunTest, ComputerAgainstComputerStopsAtTheEnd) {
  // "cc" comes last: a line waiting behind it would stop it at once.
  RunResult r = runSmall("setboard k7/8/2K5/8/8/8/8/7R w - - 0 1\ndepth 4\ncc\n");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string claim = "1-0 {White mates (Kest)}\n";
  EXPECT_EQ(occurrences(r.output, claim), 1) << r.output;
  EXPECT_EQ(dir.read("games.pgn"), "1-0 {White mates}\n");
  // Mate in two: boards at start-up, from setboard and its prompt, at the
  // prompt after "depth", after each of the three moves and at the last
  // prompt, the mated side's.
  EXPECT_EQ(occurrences(r.output, "      a   b   c   d   e   f   g   h\n"), 4 + 3 + 1);
  const std::string end = "bl> quit\n";
  EXPECT_EQ(r.output.substr(r.output.size() - end.size()), end);
}

// A game file that cannot be opened is skipped: the announcement is the
// same and the program goes on.
TEST_F(GameEndRunTest, UnwritableGameFileIsSkipped) {
  std::filesystem::create_directory(dir.file("games.pgn"));
  RunResult r = runSmall("f2f3\ne7e5\ng2g4\nd8h4\ngame\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("bl> 0-1 {Black mates (Kest)}\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(" 3. g4 Qh4\n"), std::string::npos);
}

}  // namespace
}  // namespace kest::testing
