// kestx under the UCI protocol. The parts that turn text into positions,
// limits and info lines are tested on their own; the protocol itself is
// driven over pipes the way an interface drives it, with "isready" as the
// barrier that shows what a line printed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "frontend/uci_go.h"
#include "frontend/uci_input.h"
#include "frontend/uci_position.h"
#include "frontend/uci_reporter.h"
#include "frontend/uci_tokens.h"
#include "notation/move_text.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/kestx_session.h"

namespace kest::testing {
namespace {

constexpr Edition KX = Edition::Kestx;
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Black's king on h8 has one legal move, h8h7: a position whose best move
// is known, to show that a refused line left it in place.
const std::string ONE_MOVE_FEN = "7k/8/8/8/8/8/6R1/K7 b - - 0 1";

// The legal moves of a board in coordinate text, sorted.
std::vector<std::string> legalTexts(Board& board) {
  MoveList list;
  generateLegalMoves<KX>(board, list);
  std::vector<std::string> texts;
  for (Move m : list) texts.push_back(coordinateText(m));
  std::sort(texts.begin(), texts.end());
  return texts;
}

// ---------------------------------------------------------------------------
// Lines of input.

TEST(UciLineReaderTest, CutsLinesWaitsForTheirEndsAndDropsOverlongOnes) {
  StringInput input("isready\r\nposition startpos\n" + std::string(40, 'x') + "\ngo");
  UciLineReader reader(input, 32);
  EXPECT_EQ(reader.readLine()->text, "isready");
  EXPECT_EQ(reader.readLine()->text, "position startpos");
  const std::optional<UciLine> tooLong = reader.readLine();
  ASSERT_TRUE(tooLong);
  EXPECT_TRUE(tooLong->tooLong);
  EXPECT_EQ(tooLong->text, "");
  // A last line without its line end still counts, then the input ends.
  EXPECT_EQ(reader.readLine()->text, "go");
  EXPECT_FALSE(reader.readLine());
  EXPECT_TRUE(reader.ended());
}

// Input that delivers its text in parts, as a pipe may.
class PartsInput : public TextInput {
 public:
  void arrive(const std::string& text) { text_ += text; }
  int get() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_++]) : -1; }
  void unget(std::string_view) override {}
  bool waiting() override { return pos_ < text_.size(); }
  bool ended() const override { return false; }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

TEST(UciLineReaderTest, PollingKeepsAHalfArrivedLine) {
  PartsInput input;
  UciLineReader reader(input);
  input.arrive("isre");
  EXPECT_FALSE(reader.pollLine());
  input.arrive("ady\nst");
  EXPECT_EQ(reader.pollLine()->text, "isready");
  EXPECT_FALSE(reader.pollLine());
  input.arrive("op\n");
  EXPECT_EQ(reader.pollLine()->text, "stop");
}

// ---------------------------------------------------------------------------
// "position": the board it sets, or the refusal that leaves it alone.

class UciPositionTest : public ::testing::Test {
 protected:
  // The board after the line, compared with a FEN by its men, side to move
  // and legal moves (which show castling and en-passant rights).
  void expectPosition(const std::string& args, const std::string& fen) {
    Board board(keys);
    const Result<UciPosition> set = setUciPosition(board, args);
    ASSERT_TRUE(set.ok()) << args << ": " << set.message();
    Board expected(keys);
    setBoardFromFen(expected, fen);
    EXPECT_TRUE(std::equal(board.squares(), board.squares() + 64, expected.squares())) << args;
    EXPECT_EQ(board.sideToMove(), expected.sideToMove()) << args;
    EXPECT_EQ(legalTexts(board), legalTexts(expected)) << args;
  }

  HashKeys keys;
};

TEST_F(UciPositionTest, MovesIncludingCastlingEnPassantAndPromotionArePlayed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"startpos", START_PLACEMENT + " w KQkq -"},
      {"startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1",
       "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQ1RK1 b kq -"},
      {"fen r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1 moves e8c8", "2kr3r/8/8/8/8/8/8/R3K2R w KQ -"},
      {"startpos moves e2e4 a7a6 e4e5 d7d5 e5d6", "rnbqkbnr/1pp1pppp/p2P4/8/8/8/PPPP1PPP/RNBQKBNR b KQkq -"},
      {"fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2 moves e5d6", "4k3/8/3P4/8/8/8/8/4K3 b - -"},
      {"fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1 moves a7a8n", "N7/7k/8/8/8/8/6K1/8 b - -"},
      {"fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1 moves a7a8Q", "Q7/7k/8/8/8/8/6K1/8 b - -"},
      {"fen 6k1/8/8/8/8/8/1p5K/R7 b - - 0 1 moves b2a1q", "6k1/8/8/8/8/8/7K/q7 w - -"},
      // Fields may be left out; blanks and tabs separate words.
      {"fen 4k3/8/8/8/8/8/8/4K2R w", "4k3/8/8/8/8/8/8/4K2R w - -"},
      {"  fen\t4k3/8/8/8/8/8/8/4K2R w K - 3 40  moves\te1g1 ", "4k3/8/8/8/8/8/8/5RK1 b - -"},
  };
  for (const auto& [args, fen] : cases) expectPosition(args, fen);
}

TEST_F(UciPositionTest, TheMoveNumberCountsAsPliesPlayedBefore) {
  Board board(keys);
  EXPECT_EQ(setUciPosition(board, "startpos moves e2e4")->earlierPlies, 0);
  EXPECT_EQ(
      setUciPosition(board, "fen " + ONE_MOVE_FEN.substr(0, ONE_MOVE_FEN.size() - 1) + "21")->earlierPlies,
      41);
  EXPECT_EQ(setUciPosition(board, "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 99999999999")->earlierPlies,
            2 * (100000 - 1));
}

TEST_F(UciPositionTest, RefusedLinesLeaveTheBoardAsItWas) {
  const std::vector<std::string> refused = {
      "",
      "startfen",
      "startpos e2e4",
      "startpos moves e2e5",
      "startpos moves e2e4 e7e5 e1e3",
      "startpos moves e2e4 e7e5 e1g1",
      "startpos moves e2e4 xyz",
      "startpos moves e2e4 e7e5 moves",
      "fen",
      "fen 4k3/8/8/8/8/8/8/4K3",
      "fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "fen 4k3/8/8/8/8/8/8/4K3 x - - 0 1",
      "fen 4k3/8/8/8/8/8/8/4K3 w KX - 0 1",
      "fen 4k3/8/8/8/8/8/8/4K3 w KK - 0 1",
      "fen 4k3/8/8/8/8/8/8/4K3 w - e3 0 1",
      "fen 4k3/8/8/8/8/8/8/4K3 w - - zero 1",
      "fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 7",
      "fen 4k3/8/8/8/8/8/8/4K3 w - - -1 1",
      "fen 4k3/8p/8/8/8/8/8/4K3 w - - 0 1",
      "fen 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1",
      "fen r3k2r/8/8/8/8/8/8/R3K2R w Kq - 0 1 moves e1c1",
      "fen 4k3/8/8/3pP3/8/8/8/4K3 w - - 0 2 moves e5d6",
      "fen 4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 2 moves e5d6 d5d4",
      "fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1 moves a7a8n h7g6 a8a1",
      "fen 8/P6k/8/8/8/8/6K1/8 w - - 0 1 moves a7a8k",
      // Placements that are not eight ranks of eight squares.
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNRR w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/ w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "fen rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "fen rnbqkbnr/pppppppp/8/8//8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "fen 4k3/8/8/8/8/8/8/4K2r0 w - - 0 1",
  };
  for (const std::string& args : refused) {
    Board board(keys);
    setBoardFromFen(board, ONE_MOVE_FEN);
    makeMove<KX>(board, legalMove(board, "h8h7"));
    const std::vector<std::string> before = legalTexts(board);
    const Result<UciPosition> set = setUciPosition(board, args);
    EXPECT_FALSE(set.ok()) << args;
    EXPECT_FALSE(set.message().empty()) << args;
    EXPECT_EQ(board.plyCount(), 1) << args;
    EXPECT_EQ(legalTexts(board), before) << args;
  }
}

// ---------------------------------------------------------------------------
// "go": parameters, and the limits of the search.

struct GoCase {
  std::string args;
  int side;
  int plies;
  int depth;            // expected maxDepth
  std::int64_t timeMs;  // expected limit (NO_TIME_LIMIT for none)
  bool pondering;
  bool infinite;
  std::size_t problems;  // info strings expected
};

TEST(UciGoTest, ParametersGiveTheLimitsOfTheSearch) {
  SearchSettings settings;  // depth 32, 15 s per move
  const std::int64_t NONE = NO_TIME_LIMIT;
  constexpr std::int64_t OVERHEAD = 30;
  // The limit under a clock is the time manager's hard limit, worked out
  // here by hand. Without moves to go the clock is spread over
  // 40 - (plies / 2) / 2 moves, at least 20; the target is (time +
  // increment x (moves - 1) - 30 x (moves + 1)) / moves, and the limit
  // three targets, at most half of the time less 30:
  //   300000 ms, 20 plies: 35 moves, (300000 - 30 x 36) / 35 = 8540, 3 x 8540 = 25620
  //   60000 ms + 3000, 12 to go: (60000 + 3000 x 11 - 30 x 13) / 12 = 7717, 3 x 7717 = 23151
  //   8000 ms, 40 plies: 30 moves, (8000 - 30 x 31) / 30 = 235, 3 x 235 = 705
  //   10000 ms, 20 plies: (10000 - 30 x 36) / 35 = 254, 3 x 254 = 762
  //   4000 ms, 40 plies: (4000 - 30 x 31) / 30 = 102, 3 x 102 = 306
  //   99999999999999 ms, 60 plies: 25 moves, (99999999999999 - 30 x 26) / 25
  //     = 3999999999968, 3 x 3999999999968 = 11999999999904 (half the clock
  //     is 49999999999984)
  const std::vector<GoCase> cases = {
      {"depth 5", WHITE_SIDE, 0, 5, NONE, false, false, 0},
      {"depth 0", WHITE_SIDE, 0, 1, NONE, false, false, 0},
      {"depth 99999999999999999999", WHITE_SIDE, 0, 64, NONE, false, false, 0},
      {"movetime 200", WHITE_SIDE, 0, 32, 200, false, false, 0},
      {"movetime -5", WHITE_SIDE, 0, 32, 0, false, false, 0},
      {"nodes 1000", WHITE_SIDE, 0, 32, NONE, false, false, 0},
      {"infinite", WHITE_SIDE, 0, 32, NONE, false, true, 0},
      {"", WHITE_SIDE, 0, 32, 15000, false, false, 0},
      // The side to move's clock, the other clock, its own increment.
      {"wtime 300000 btime 100000 winc 0 binc 0", WHITE_SIDE, 20, 32, 25620, false, false, 0},
      {"wtime 100000 btime 300000", BLACK_SIDE, 20, 32, 25620, false, false, 0},
      {"wtime 60000 btime 60000 winc 1000 binc 3000 movestogo 12", BLACK_SIDE, 30, 32, 23151, false, false,
       0},
      {"btime 8000", BLACK_SIDE, 40, 32, 705, false, false, 0},
      {"wtime 8000", BLACK_SIDE, 40, 32, 15000, false, false, 0},
      {"wtime -300 btime 5000", WHITE_SIDE, 40, 32, 0, false, false, 0},
      {"wtime 99999999999999 btime 99999999999999", WHITE_SIDE, 60, 32, 11999999999904, false, false, 0},
      {"wtime 300000 btime 300000 movetime 100", WHITE_SIDE, 20, 32, 100, false, false, 0},
      {"ponder wtime 10000 btime 10000", WHITE_SIDE, 20, 32, 762, true, false, 0},
      {"ponder infinite", WHITE_SIDE, 0, 32, NONE, true, true, 0},
      // Words the search cannot use are skipped, each with its own line.
      {"depth", WHITE_SIDE, 0, 32, 15000, false, false, 1},
      {"depth x movetime 50", WHITE_SIDE, 0, 32, 50, false, false, 1},
      {"wtime btime 4000", BLACK_SIDE, 40, 32, 306, false, false, 1},
      {"fast depth 3", WHITE_SIDE, 0, 3, NONE, false, false, 1},
      {"searchmoves e2e4 d2d4 depth 4", WHITE_SIDE, 0, 4, NONE, false, false, 0},
      {"mate 3 depth 6", WHITE_SIDE, 0, 6, NONE, false, false, 0},
  };
  for (const GoCase& c : cases) {
    std::vector<std::string> problems;
    const GoPlan plan =
        planGoSearch(parseGoParameters(c.args, problems), c.side, c.plies, settings, OVERHEAD);
    EXPECT_EQ(plan.limits.maxDepth, c.depth) << c.args;
    EXPECT_EQ(plan.limits.maxTimeMs, c.timeMs) << c.args;
    EXPECT_EQ(plan.limits.pondering, c.pondering) << c.args;
    EXPECT_EQ(plan.infinite, c.infinite) << c.args;
    EXPECT_EQ(problems.size(), c.problems) << c.args;
  }
  std::vector<std::string> problems;
  EXPECT_EQ(
      planGoSearch(parseGoParameters("nodes 99999999999999999999999", problems), WHITE_SIDE, 0, settings, 30)
          .limits.maxNodes,
      static_cast<std::uint64_t>(INT64_MAX));
}

TEST(UciGoTest, TheBookAnswersOnlyAMoveOfTheEnginesOwnWithTimeToLook) {
  SearchSettings settings;
  const std::vector<std::pair<std::string, bool>> cases = {
      {"wtime 60000 btime 60000", true},
      {"depth 8", true},
      {"", true},
      {"movetime 90", false},
      {"movetime 91", true},
      {"infinite", false},
      {"ponder wtime 60000 btime 60000", false},
  };
  for (const auto& [args, allowed] : cases) {
    std::vector<std::string> problems;
    EXPECT_EQ(planGoSearch(parseGoParameters(args, problems), WHITE_SIDE, 10, settings, 30).bookAllowed,
              allowed)
        << args;
  }
}

// ---------------------------------------------------------------------------
// Scores.

TEST(UciScoreTest, MatesAreGivenInMovesForEitherSide) {
  const std::vector<std::pair<Score, std::string>> cases = {
      {0, "cp 0"},        {-35, "cp -35"},    {9935, "cp 9935"},  {-9935, "cp -9935"},
      {9998, "mate 1"},   {9996, "mate 2"},   {9994, "mate 3"},   {9936, "mate 32"},
      {-9997, "mate -1"}, {-9995, "mate -2"}, {-9998, "mate -1"}, {-9936, "mate -31"},
  };
  for (const auto& [score, text] : cases) EXPECT_EQ(uciScoreText(score), text) << score;
}

// With its line, a mate score gives the mate the line shows when the line
// ends in mate, and otherwise no mate nearer than the line's end.
TEST(UciScoreTest, TheLineDecidesTheMateDistance) {
  struct Case {
    Score score;
    std::size_t plies;
    bool mates;
    std::string text;
  };
  const std::vector<Case> cases = {
      {9994, 3, true, "mate 2"},     // a table score from elsewhere, the line mates at once
      {9998, 5, true, "mate 3"},     // the other way round
      {9994, 5, true, "mate 3"},     // both agree
      {-9996, 2, true, "mate -1"},   // the side to move is mated after its reply
      {-9998, 4, true, "mate -2"},   //
      {9998, 1, false, "mate 2"},    // a line of one ply without mate: at least three
      {9998, 0, false, "mate 1"},    // no line: the score's own
      {9990, 2, false, "mate 5"},    // the score is further than the line: the score
      {9998, 4, false, "mate 3"},    // four plies without mate: at least five
      {-9998, 0, false, "mate -1"},  //
      {-9998, 3, false, "mate -2"},  // three plies without mate: mated on the fourth at the earliest
      {-9998, 2, false, "mate -2"},  //
      {35, 3, false, "cp 35"},       // no mate score, whatever the line
      {35, 3, true, "cp 35"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(uciScoreText(c.score, c.plies, c.mates), c.text) << c.score << " " << c.plies << " " << c.mates;
}

TEST(UciScoreTest, ALineEndsInMateOnlyWhenTheSideToMoveIsMatedThere) {
  HashKeys keys;
  Board board(keys);
  initBoard<KX>(board);
  resetGameLine(board, StartRights{});
  const auto line = [&](std::initializer_list<const char*> texts) {
    MoveList moves;
    Board walk = board;
    for (const char* t : texts) {
      moves.push_back(legalMove(walk, t));
      makeMove<KX>(walk, moves.back());
    }
    return moves;
  };
  EXPECT_TRUE(lineEndsInMate(board, line({"f2f3", "e7e5", "g2g4", "d8h4"})));
  EXPECT_FALSE(lineEndsInMate(board, line({"f2f3", "e7e5", "g2g4"})));
  EXPECT_FALSE(lineEndsInMate(board, line({"e2e4", "f7f6", "d1h5"})));  // check only
  EXPECT_FALSE(lineEndsInMate(board, MoveList{}));
}

// ---------------------------------------------------------------------------
// The protocol over pipes.

const std::regex INFO_LINE(
    "info depth ([0-9]+) seldepth [0-9]+( multipv [0-9]+)? score (cp -?[0-9]+|mate -?[1-9][0-9]*) nodes "
    "[0-9]+ "
    "nps [0-9]+ hashfull [0-9]+ time [0-9]+ pv( [a-h][1-8][a-h][1-8][qrbn]?)+");
const std::regex CURRMOVE_LINE(
    "info depth [0-9]+ currmove [a-h][1-8][a-h][1-8][qrbn]? currmovenumber [0-9]+");
const std::regex BESTMOVE_LINE(
    "bestmove ([a-h][1-8][a-h][1-8][qrbn]?)( ponder ([a-h][1-8][a-h][1-8][qrbn]?))?");

// Fails the test unless the moves (coordinate texts separated by blanks)
// are legal from the initial position, played in order.
void expectLegalGame(const std::string& moves) {
  HashKeys keys;
  Board board(keys);
  initBoard<KX>(board);
  resetGameLine(board, StartRights{});
  std::vector<std::string> texts;
  for (std::string_view w : splitWords(moves)) texts.emplace_back(w);
  playMoves(board, texts);
}

// The word "uci" alone switches, also with blanks, tabs or a carriage
// return around it (an interface that ends its lines with CR LF); longer
// words and lines do not, and under xboard it is no word at all.
TEST(UciModeEntryTest, TheWordAloneSwitchesAmongBlanksAndCarriageReturns) {
  {
    KestxSession s(KESTX);
    ASSERT_TRUE(s.started());
    for (const std::string line : {"uci now", "ucinewgame", "u ci", "uci\rx"}) {
      const std::string answer = s.exchange(line, "wt> ");
      EXPECT_NE(answer.find("Error (unknown command): "), std::string::npos) << line << ": " << answer;
      EXPECT_EQ(answer.find("uciok"), std::string::npos) << line;
    }
    ASSERT_TRUE(s.enterXboardMode());
    EXPECT_EQ(s.reply("uci"), "Error (unknown command): uci\n");
  }
  for (const std::string line : {"uci\r", " uci", "uci ", "\t uci \r"}) {
    KestxSession s(KESTX);
    ASSERT_TRUE(s.started());
    // The prompt the program waited at is ended first.
    const std::string answer = s.exchange(line, "uciok\n");
    EXPECT_EQ(answer.rfind("\nid name Kest 1.3 ZQ\n", 0), 0u) << line << ": " << answer;
    EXPECT_EQ(s.exchange("isready\r", "readyok\n"), "readyok\n") << line;
  }
}

class UciTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started()) << s.startup();
    const std::size_t id = s.startup().find("id name ");
    ASSERT_NE(id, std::string::npos);
    startupScreen = s.startup().substr(0, id);
    handshake = s.startup().substr(id);
  }

  // Sends the line, then "isready", and returns what was printed before
  // "readyok".
  std::string reply(const std::string& line) {
    s.send(line);
    return sync();
  }

  std::string sync() {
    const std::string text = s.exchange("isready", "readyok\n");
    return text.substr(0, text.size() - std::string("readyok\n").size());
  }

  // Everything up to and including the line "bestmove ...".
  std::string searchOutput(milliseconds timeout = std::chrono::seconds(60)) {
    std::string text = s.collect("bestmove ", timeout);
    return text + s.collect("\n", timeout);
  }

  // The bestmove line of a search's output and the checks every search
  // must pass: only info lines before it, and one bestmove.
  std::string bestMove(const std::string& output) {
    std::vector<std::string> lines = linesOf(output);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return "";
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      EXPECT_TRUE(std::regex_match(lines[i], INFO_LINE) || std::regex_match(lines[i], CURRMOVE_LINE) ||
                  lines[i].rfind("info string ", 0) == 0)
          << lines[i];
    std::smatch m;
    EXPECT_TRUE(std::regex_match(lines.back(), m, BESTMOVE_LINE)) << lines.back();
    return lines.back();
  }

  // The move of a bestmove line.
  static std::string moveOf(const std::string& bestmoveLine) {
    std::smatch m;
    return std::regex_match(bestmoveLine, m, BESTMOVE_LINE) ? m[1].str() : "";
  }

  // Waits for an info line that starts with `start` and for its end.
  void waitForInfo(const std::string& start) {
    s.collect(start);
    s.collect("\n");
  }

  // Sets the position with one legal move, h8h7.
  void oneMovePosition() { ASSERT_EQ(reply("position fen " + ONE_MOVE_FEN), ""); }

  // The searches of a position with mates in it and of positions on the
  // way to them: every mate an info line claims is the one its line shows,
  // and at least `leastMates` lines claim one.
  void expectMateDistancesAgreeWithTheirLines(std::size_t leastMates);
  // The lines of searches to depth 8: never the beginning of the line shown
  // before them; in the classic search as long as their depth.
  void linesAreAsLongAsTheirDepth(bool classic);

  // Started as an interface starts it: "uci" at once.
  KestxSession s{KESTX, "uci", "uciok\n"};
  std::string startupScreen;  // what came before the handshake
  std::string handshake;
};

// The start-up screen comes first, as info strings; the handshake follows.
TEST_F(UciTest, HandshakeFollowsTheStartUpScreenInInfoStrings) {
  const std::vector<std::string> lines = linesOf(startupScreen);
  ASSERT_FALSE(lines.empty());
  for (const std::string& l : lines) EXPECT_EQ(l.rfind("info string ", 0), 0u) << l;
  EXPECT_EQ(lines.front(), "info string Kest 1.3 ZQ, Release version");
  EXPECT_EQ(lines.back(), "info string wt> ");
  EXPECT_EQ(handshake,
            "id name Kest 1.3 ZQ\n"
            "id author the Kest developers\n"
            "option name Hash type spin default 1 min 1 max 32767\n"
            "option name Clear Hash type button\n"
            "option name Threads type spin default 1 min 1 max 256\n"
            "option name Ponder type check default false\n"
            "option name OwnBook type check default true\n"
            "option name BookFile type string default book.bk\n"
            "option name Best Book Move type check default false\n"
            "option name MultiPV type spin default 1 min 1 max 64\n"
            "option name Move Overhead type spin default 30 min 0 max 5000\n"
            "option name EvalMode type combo default classic var classic var tuned\n"
            "option name Search type combo default full var full var classic\n"
            "option name UCI_LimitStrength type check default false\n"
            "option name UCI_Elo type spin default 1500 min 1000 max 2300\n"
            "uciok\n");
  // A second "uci" is answered again.
  EXPECT_EQ(s.exchange("uci", "uciok\n"), handshake);
}

TEST_F(UciTest, ConsoleWordsAndUnknownLinesAreIgnored) {
  for (const std::string line : {"d", "help", "xboard", "new", "e2e4", "stop", "ponderhit", "debug on",
                                 "register later", "hello world", "", "   "})
    EXPECT_EQ(reply(line), "") << line;
  // Unknown words before a command are skipped.
  EXPECT_EQ(s.exchange("joho isready", "readyok\n"), "readyok\n");
  // Nothing changed the position: e2e4 was no move, "new" no new game.
  oneMovePosition();
  s.send("go depth 3");
  EXPECT_EQ(moveOf(bestMove(searchOutput())), "h8h7");
}

TEST_F(UciTest, GoDepthPrintsInfoLinesAndOneBestMove) {
  ASSERT_EQ(reply("ucinewgame"), "");
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5 g1f3"), "");
  s.send("go depth 5");
  const std::string output = searchOutput();
  const std::string best = bestMove(output);
  std::vector<std::string> lines = linesOf(output);
  ASSERT_GE(lines.size(), 2u) << output;
  std::smatch last;
  const std::string lastInfo = lines[lines.size() - 2];
  ASSERT_TRUE(std::regex_match(lastInfo, last, INFO_LINE)) << lastInfo;
  EXPECT_EQ(last[1].str(), "5");
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    // A search that takes more than a second (a slow build on a busy
    // machine) also shows its root moves.
    if (std::regex_match(lines[i], CURRMOVE_LINE)) continue;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, INFO_LINE)) << lines[i];
    EXPECT_LE(std::stoi(m[1].str()), 5) << lines[i];
  }
  // The best move and the move to ponder are the start of the last line.
  const std::string pv = lastInfo.substr(lastInfo.find(" pv ") + 4);
  std::smatch b;
  ASSERT_TRUE(std::regex_match(best, b, BESTMOVE_LINE));
  EXPECT_EQ(pv.rfind(b[1].str() + " " + b[3].str(), 0), 0u) << pv << " / " << best;
  expectLegalGame("e2e4 e7e5 g1f3 " + b[1].str() + " " + b[3].str());
  // No second best move follows.
  EXPECT_EQ(sync(), "");
}

TEST_F(UciTest, PositionWithCastlingEnPassantAndPromotionThenItsMoves) {
  // The moves only a correct board accepts: the castled rook moves on, the
  // pawn taken en passant is gone and the new knight jumps.
  const std::string game =
      "e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1 f8c5 f1e1 e8g8 d2d4 e5d4 e4e5 d7d5 e5d6 a7a6 d6c7 a6a5 c7d8n a5a4";
  ASSERT_EQ(reply("position startpos moves " + game + " d8a5"),
            "info string position refused: illegal move d8a5 (move 21 of the list); the position stays as it "
            "was\n");
  ASSERT_EQ(reply("position startpos moves " + game + " d8b7"), "");
  s.send("go depth 4");
  const std::string move = moveOf(bestMove(searchOutput()));
  expectLegalGame(game + " d8b7 " + move);
}

TEST_F(UciTest, BadInputIsAnsweredWithAnInfoStringAndChangesNothing) {
  oneMovePosition();
  const std::vector<std::string> lines = {
      "position",
      "position startpos moves e2e4 e7e5 e1e2 e8e7 e2e3 xx",
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen " + START_PLACEMENT + " w KQkq e4 0 1",
      "position fen 7k/7R/8/8/8/8/8/K7 w - - 0 1",
      "setoption",
      "setoption Hash value 2",
      "setoption name",
      "setoption name Hash",
      "setoption name Hash value",
      "setoption name Hash value lots",
      "setoption name Hash value 0",
      "setoption name Threads value many",
      "setoption name OwnBook value maybe",
      "setoption name Ponder",
      "setoption name BookFile",
      "setoption name BookFile value no-such-book.bk",
      "setoption name EvalMode",
      "setoption name EvalMode value fast",
  };
  for (const std::string& line : lines) {
    const std::string answer = reply(line);
    EXPECT_EQ(answer.rfind("info string ", 0), 0u) << line << ": " << answer;
    EXPECT_EQ(occurrences(answer, "\n"), 1) << line << ": " << answer;
  }
  // Every go still answers with exactly one best move.
  for (const std::string go : {"go depth", "go depth x", "go depth 99999999999999999999", "go fast",
                               "go searchmoves h8h7 movetime 50", "go nodes -5", "go wtime -1000 btime -1000",
                               "go movetime 99999999999999999999 depth 2"}) {
    s.send(go);
    EXPECT_EQ(moveOf(bestMove(searchOutput())), "h8h7") << go;
    EXPECT_EQ(sync(), "") << go;
  }
  // A mate that is not there keeps "go mate" at it until "stop".
  s.send("go mate 2");
  EXPECT_EQ(s.collect("bestmove", milliseconds(300)).rfind("<timed out", 0), 0u);
  s.send("stop");
  EXPECT_EQ(moveOf(bestMove(searchOutput())), "h8h7");
  EXPECT_EQ(sync(), "");
}

TEST_F(UciTest, HugeClocksAndOverlongLinesDoNoHarm) {
  ASSERT_EQ(reply("position startpos moves e2e4"), "");
  s.send(
      "go wtime 99999999999999999999 btime 99999999999999999999 winc 99999999999 binc 99999999999 depth 3");
  bestMove(searchOutput());
  // A game line far longer than a console line is taken whole.
  std::string shuffle = "position startpos moves";
  for (int i = 0; i < 100; ++i) shuffle += " g1f3 g8f6 f3g1 f6g8";
  ASSERT_EQ(reply(shuffle), "");
  // A line longer than any game is not kept.
  EXPECT_EQ(reply("position startpos moves" + std::string(2 << 20, ' ')),
            "info string line too long, ignored\n");
  s.send("go depth 2");
  expectLegalGame(moveOf(bestMove(searchOutput())));
}

TEST_F(UciTest, IsreadyIsAnsweredAtOnceWhileTheSearchGoesOn) {
  ASSERT_EQ(reply("position startpos"), "");
  const auto start = Clock::now();
  s.send("go movetime 1500");
  waitForInfo("info depth 3 ");
  const auto asked = Clock::now();
  const std::string beforeReady = s.exchange("isready", "readyok\n");
  const auto answered = Clock::now();
  EXPECT_LT(answered - asked, milliseconds(500));
  EXPECT_EQ(beforeReady.find("bestmove"), std::string::npos) << beforeReady;
  bestMove(searchOutput());
  EXPECT_GE(Clock::now() - start, milliseconds(1500));
}

TEST_F(UciTest, GoInfiniteSearchesUntilStop) {
  ASSERT_EQ(reply("position startpos moves d2d4"), "");
  s.send("go infinite");
  waitForInfo("info depth 4 ");
  EXPECT_EQ(s.collect("bestmove", milliseconds(700)).rfind("<timed out", 0), 0u);
  // A line other than isready, stop, ponderhit or quit waits for the end of
  // the search.
  s.send("position fen " + ONE_MOVE_FEN);
  s.send("stop");
  expectLegalGame("d2d4 " + moveOf(bestMove(searchOutput())));
  EXPECT_EQ(sync(), "");
  // A search that ends by itself (one legal move) still waits for stop.
  s.send("go infinite");
  EXPECT_EQ(s.collect("bestmove", milliseconds(500)).rfind("<timed out", 0), 0u);
  EXPECT_EQ(sync(), "");
  s.send("stop");
  EXPECT_EQ(moveOf(bestMove(searchOutput())), "h8h7");
}

TEST_F(UciTest, GoPonderWaitsForPonderhitThenTakesItsTime) {
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
  s.send("go ponder wtime 4000 btime 4000");
  EXPECT_EQ(s.collect("bestmove", milliseconds(800)).rfind("<timed out", 0), 0u);
  const auto hit = Clock::now();
  s.send("ponderhit");
  bestMove(searchOutput());
  // The clock gives at most a few hundred milliseconds at this move: 4000 ms
  // over 40 moves, (4000 - 30 x 41) / 40 = 69, three times that, 207 ms.
  EXPECT_LT(Clock::now() - hit, milliseconds(207 + 500));
  // "stop" ends a ponder search too, and a finished one waits for either.
  s.send("go ponder wtime 4000 btime 4000");
  waitForInfo("info depth ");
  s.send("stop");
  bestMove(searchOutput());
  oneMovePosition();
  s.send("go ponder wtime 4000 btime 4000");
  EXPECT_EQ(s.collect("bestmove", milliseconds(500)).rfind("<timed out", 0), 0u);
  s.send("ponderhit");
  EXPECT_EQ(moveOf(bestMove(searchOutput())), "h8h7");
}

TEST_F(UciTest, GoMovetimeEndsOnTime) {
  // The bound is generous: speed is measured in matches, not here.
  ASSERT_EQ(reply("position startpos moves e2e4 c7c5"), "");
  const auto start = Clock::now();
  s.send("go movetime 200");
  bestMove(searchOutput());
  const auto took = Clock::now() - start;
  EXPECT_GE(took, milliseconds(200));
  EXPECT_LT(took, milliseconds(200 + 150));
}

// The depth and time of each info line of a search.
struct InfoPoint {
  int depth;
  std::int64_t ms;
};
std::vector<InfoPoint> infoPoints(const std::string& output) {
  static const std::regex TIME(" time ([0-9]+) ");
  std::vector<InfoPoint> points;
  for (const std::string& l : linesOf(output)) {
    std::smatch m, t;
    if (std::regex_match(l, m, INFO_LINE) && std::regex_search(l, t, TIME))
      points.push_back({std::stoi(m[1].str()), std::stoll(t[1].str())});
  }
  return points;
}

int deepest(const std::string& output) {
  int d = 0;
  for (const InfoPoint& p : infoPoints(output)) d = std::max(d, p.depth);
  return d;
}

// The clock rules through the protocol. Each search starts on an empty
// table, so that no stored line makes it start deeper than one ply; a move
// whose clock leaves nothing to think with gets the first iteration only.
class UciClockTest : public UciTest {
 protected:
  // The deepest iteration the search of `go` reported.
  int depthReached(const std::string& go) {
    EXPECT_EQ(reply("setoption name Clear Hash"), "");
    EXPECT_EQ(reply("position startpos moves e2e4 e7e5"), "");
    s.send(go);
    const std::string output = searchOutput();
    bestMove(output);
    return deepest(output);
  }
};

// Move Overhead is held back for every move to come: at five seconds a
// move, a six-second clock leaves nothing to think with.
TEST_F(UciClockTest, MoveOverheadIsHeldBackForEveryMoveToCome) {
  EXPECT_GT(depthReached("go wtime 6000 btime 6000"), 1);
  ASSERT_EQ(reply("setoption name Move Overhead value 5000"), "");
  EXPECT_EQ(depthReached("go wtime 6000 btime 6000"), 1);
}

// The increments of the moves to come count, but not the one after the
// last move before the control. With 5 s of overhead a move and 6 s on the
// clock: three moves to go at 10 s each bring 20 s, 1 s left over the four
// overheads to come; two moves to go at 5 s bring only 5 s, less than the
// three overheads.
TEST_F(UciClockTest, TheIncrementsOfTheMovesToComeCount) {
  ASSERT_EQ(reply("setoption name Move Overhead value 5000"), "");
  EXPECT_GT(depthReached("go wtime 6000 btime 6000 winc 10000 binc 10000 movestogo 3"), 1);
  EXPECT_EQ(depthReached("go wtime 6000 btime 6000 winc 5000 binc 5000 movestogo 2"), 1);
}

// No iteration starts once the soft limit has passed: every iteration
// after the first began before it, that is, the one before it ended
// earlier. Hand-worked soft limits with 30 ms of overhead, at the second
// move of the game (40 moves estimated):
// - 10 s: 10,000 - 41 x 30 = 8,770 to share, 219 a move, soft 2/3 = 146;
// - 20 s: 18,770 to share, 469 a move, soft 312;
// - 6 s with 10 moves to go: 6,000 - 11 x 30 = 5,670, 567 a move, soft 378.
TEST_F(UciClockTest, NoIterationStartsAfterTheSoftLimit) {
  const std::vector<std::pair<std::string, std::int64_t>> clocks = {
      {"go wtime 10000 btime 10000", 146},
      {"go wtime 20000 btime 20000", 312},
      {"go wtime 6000 btime 6000 movestogo 10", 378},
  };
  for (const auto& [go, soft] : clocks) {
    ASSERT_EQ(reply("setoption name Clear Hash"), "");
    ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
    s.send(go);
    const std::string output = searchOutput();
    bestMove(output);
    const std::vector<InfoPoint> points = infoPoints(output);
    ASSERT_FALSE(points.empty()) << output;
    // When each iteration ended: its last line.
    std::map<int, std::int64_t> ended;
    for (const InfoPoint& p : points) ended[p.depth] = p.ms;
    for (const auto& [depth, ms] : ended) {
      const auto before = ended.find(depth - 1);
      if (before != ended.end()) {
        EXPECT_LT(before->second, soft) << go << ": depth " << depth << "\n" << output;
      }
    }
  }
}

// A stop sent with the go, as a GUI's hint analyser does: the first
// iteration is searched before the move goes out, so the move played does
// not allow Qxf7 mate, and an info line shows it.
TEST_F(UciTest, StopRightAfterGoStillPlaysASearchedMove) {
  const std::string position = "startpos moves e2e4 e7e5 d1h5 b8c6 f1c4";
  ASSERT_EQ(reply("position " + position), "");
  s.send("go wtime 60000 btime 60000\nstop");
  const std::string output = searchOutput();
  const std::string move = moveOf(bestMove(output));
  EXPECT_NE(output.find("info depth 1 "), std::string::npos) << output;
  HashKeys keys;
  Board board(keys);
  const Result<UciPosition> set = setUciPosition(board, position + " " + move);
  ASSERT_TRUE(set) << move << ": " << set.message();
  MoveList mate;
  if (const Move m = findLegalMove<KX>(board, legalMove(board, "h5f7"), mate); !m.isNull()) {
    EXPECT_FALSE(lineEndsInMate(board, MoveList{m})) << move;
  }
  EXPECT_EQ(sync(), "");
}

// The mate in an info line is the one its line shows, also when the table
// holds mate scores of earlier searches at other distances.
// Both searches: the full-strength one of UCI mode and the classic one.
TEST_F(UciTest, MateDistancesAgreeWithTheirLines) {
  for (const char* search : {"full", "classic"}) {
    SCOPED_TRACE(search);
    ASSERT_EQ(reply(std::string("setoption name Search value ") + search), "");
    ASSERT_EQ(reply("ucinewgame"), "");
    expectMateDistancesAgreeWithTheirLines(std::string(search) == "classic" ? 5 : 3);
  }
}

void UciTest::expectMateDistancesAgreeWithTheirLines(std::size_t leastMates) {
  const std::string x = "fen r1b1k2r/pp1ppp1p/2n5/P1q3P1/1p4pP/8/2PPB3/bNB1K1Nn b kq - 1 15";
  const std::vector<std::pair<std::string, std::string>> searches = {
      {"position " + x, "go depth 6"},
      {"position " + x + " moves c5g1 e2f1", "go depth 4"},
      {"position " + x + " moves c5g1 e2f1 g1f2", "go depth 4"},
      {"position " + x + " moves c5g1", "go depth 4"},
  };
  std::size_t mates = 0;
  for (const auto& [position, go] : searches) {
    ASSERT_EQ(reply(position), "");
    s.send(go);
    const std::string output = searchOutput();
    bestMove(output);
    // After Qg1+ Bf1 black mates in two, whatever the table holds from the
    // search before; the line shows the mate.
    if (position == searches[1].first) {
      const std::vector<std::string> lines = linesOf(output);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_NE(lines[lines.size() - 2].find(" score mate 2 "), std::string::npos) << output;
    }
    HashKeys keys;
    Board root(keys);
    const Result<UciPosition> set = setUciPosition(root, position.substr(9));
    ASSERT_TRUE(set) << set.message();
    for (const std::string& l : linesOf(output)) {
      std::smatch m;
      if (!std::regex_match(l, m, INFO_LINE) || m[3].str().rfind("mate ", 0) != 0) continue;
      ++mates;
      const int claimed = std::stoi(m[3].str().substr(5));
      const std::string pv = l.substr(l.find(" pv ") + 4);
      MoveList line;
      Board walk = root;
      for (std::string_view w : splitWords(pv)) {
        line.push_back(legalMove(walk, std::string(w)));
        makeMove<KX>(walk, line.back());
      }
      const int plies = static_cast<int>(line.size());
      if (lineEndsInMate(root, line)) {
        EXPECT_EQ(claimed, plies % 2 == 1 ? (plies + 1) / 2 : -plies / 2) << position << ": " << l;
      } else {
        // Not nearer than the line's end.
        EXPECT_GT(2 * std::abs(claimed) - (claimed > 0 ? 1 : 0), plies) << position << ": " << l;
      }
    }
  }
  EXPECT_GE(mates, leastMates);
}

// The lines of the search do not shrink: the line of a root move cut short
// by a table record goes on with the table's moves as far as the depth,
// and a line that is only the beginning of the one shown before it is
// shown whole. Without that, each iteration began with a line of two moves.
TEST_F(UciTest, LinesAreAsLongAsTheirDepth) {
  for (const bool classic : {true, false}) {
    ASSERT_EQ(reply(std::string("setoption name Search value ") + (classic ? "classic" : "full")), "");
    linesAreAsLongAsTheirDepth(classic);
  }
}

void UciTest::linesAreAsLongAsTheirDepth(bool classic) {
  for (const std::string position :
       {"startpos moves e2e4 e7e5", "startpos moves e2e4 e7e5 g1f3", "startpos moves d2d4 d7d5 c2c4"}) {
    ASSERT_EQ(reply("position " + position), "");
    s.send("go depth 8");
    const std::string output = searchOutput();
    bestMove(output);
    std::vector<std::string> before;
    for (const std::string& l : linesOf(output)) {
      std::smatch m;
      if (!std::regex_match(l, m, INFO_LINE)) continue;
      const std::string pvText = l.substr(l.find(" pv ") + 4);
      std::vector<std::string> pv;
      for (std::string_view w : splitWords(pvText)) pv.emplace_back(w);
      // The classic search's lines reach the depth; the full-strength one's
      // end where its reductions end them.
      if (classic) {
        EXPECT_GE(pv.size(), static_cast<std::size_t>(std::stoi(m[1].str()))) << position << ": " << l;
      }
      EXPECT_FALSE(pv.size() < before.size() && std::equal(pv.begin(), pv.end(), before.begin()))
          << position << ": " << l;
      before = pv;
    }
  }
}

// The position set by "position" counts for repetitions: the knight's
// return repeats it a third time, a draw the side a queen and two rooks
// down takes.
// The full-strength search scores a draw 0, the classic one -80.
TEST_F(UciTest, TheGameLinesStartCountsForRepetition) {
  for (const auto& [search, draw] :
       {std::pair{"full", " score cp 0 "}, std::pair{"classic", " score cp -80 "}}) {
    SCOPED_TRACE(search);
    ASSERT_EQ(reply(std::string("setoption name Search value ") + search), "");
    ASSERT_EQ(
        reply("position fen 6nk/8/8/8/8/8/8/RR1QK1N1 w - - 0 1 moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1"),
        "");
    s.send("go depth 8");
    const std::string output = searchOutput();
    EXPECT_EQ(moveOf(bestMove(output)), "f6g8") << output;
    const std::vector<std::string> lines = linesOf(output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[lines.size() - 2].find(draw), std::string::npos) << output;
  }
}

// MultiPV 3: each iteration ends with three lines of three different
// moves, best first; MultiPV 1 prints no multipv field.
TEST_F(UciTest, MultiPvShowsTheBestLinesOfEachIteration) {
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5 g1f3"), "");
  s.send("go depth 3");
  std::string output = searchOutput();
  EXPECT_EQ(output.find("multipv"), std::string::npos) << output;
  ASSERT_EQ(reply("setoption name MultiPV value 3"), "");
  EXPECT_NE(s.exchange("uci", "uciok\n").find("option name MultiPV type spin default 3 min 1 max 64\n"),
            std::string::npos);
  ASSERT_EQ(reply("position startpos moves d2d4 d7d5 c2c4"), "");
  s.send("go depth 4");
  output = searchOutput();
  const std::string best = moveOf(bestMove(output));
  // Each run of lines from multipv 1 on, with its depth, first moves and
  // scores.
  struct Group {
    int depth;
    std::vector<std::pair<std::string, int>> lines;
  };
  std::vector<Group> groups;
  for (const std::string& l : linesOf(output)) {
    std::smatch m;
    if (!std::regex_match(l, m, INFO_LINE)) continue;
    ASSERT_TRUE(m[2].matched) << l;
    const int k = std::stoi(m[2].str().substr(9));
    if (k == 1) groups.push_back({std::stoi(m[1].str()), {}});
    ASSERT_FALSE(groups.empty()) << l;
    EXPECT_EQ(k, static_cast<int>(groups.back().lines.size()) + 1) << l;
    const std::string pv = l.substr(l.find(" pv ") + 4);
    ASSERT_EQ(m[3].str().rfind("cp ", 0), 0u) << l;
    groups.back().lines.emplace_back(pv.substr(0, pv.find(' ')), std::stoi(m[3].str().substr(3)));
  }
  std::set<int> depths;
  for (const Group& g : groups) {
    if (g.lines.size() == 1) continue;  // the line from the table, before the iterations
    ASSERT_EQ(g.lines.size(), 3u) << output;
    depths.insert(g.depth);
    const auto& l = g.lines;
    EXPECT_NE(l[0].first, l[1].first);
    EXPECT_NE(l[1].first, l[2].first);
    EXPECT_NE(l[0].first, l[2].first);
    EXPECT_GE(l[0].second, l[1].second);
    EXPECT_GE(l[1].second, l[2].second);
  }
  EXPECT_EQ(depths, (std::set<int>{1, 2, 3, 4})) << output;
  ASSERT_FALSE(groups.empty());
  EXPECT_EQ(groups.back().lines[0].first, best);
  // More lines than moves: one line for the only move.
  oneMovePosition();
  s.send("go depth 3");
  output = searchOutput();
  EXPECT_EQ(moveOf(bestMove(output)), "h8h7");
  EXPECT_EQ(output.find("multipv 2"), std::string::npos) << output;
}

// MultiPV N shows N lines at every depth it reports (as many as there are
// legal moves when fewer), each depth's lines numbered 1 to N in order:
// also on a second search of a position, whose table holds the first
// search's line, and when the table answers the root.
void expectFullMultiPvGroups(const std::string& output, int lines) {
  std::map<int, std::vector<int>> numbers;  // the multipv numbers at each depth
  for (const std::string& l : linesOf(output)) {
    std::smatch m;
    if (!std::regex_match(l, m, INFO_LINE)) continue;
    ASSERT_TRUE(m[2].matched) << l;
    numbers[std::stoi(m[1].str())].push_back(std::stoi(m[2].str().substr(9)));
  }
  ASSERT_FALSE(numbers.empty()) << output;
  std::vector<int> expected;
  for (int k = 1; k <= lines; ++k) expected.push_back(k);
  for (const auto& [depth, got] : numbers) EXPECT_EQ(got, expected) << "depth " << depth << "\n" << output;
}

TEST_F(UciTest, MultiPvShowsAllItsLinesAtEveryDepth) {
  ASSERT_EQ(reply("setoption name MultiPV value 3"), "");
  ASSERT_EQ(reply("position fen 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1"), "");
  for (int search = 1; search <= 2; ++search) {
    SCOPED_TRACE(search);
    s.send("go depth 3");
    const std::string output = searchOutput();
    EXPECT_EQ(moveOf(bestMove(output)), "a1a8");
    expectFullMultiPvGroups(output, 3);
    // The mate is the first line of the last depth (a mate ends the
    // search).
    const std::vector<std::string> lines = linesOf(output);
    ASSERT_GE(lines.size(), 4u) << output;
    EXPECT_NE(lines[lines.size() - 4].find(" multipv 1 score mate 1 "), std::string::npos) << output;
  }
  // With helper threads the second search's root comes from the table.
  ASSERT_EQ(reply("setoption name Threads value 4"), "");
  ASSERT_EQ(reply("setoption name MultiPV value 1"), "");
  ASSERT_EQ(reply("position startpos"), "");
  s.send("go movetime 500");
  bestMove(searchOutput());
  for (const int lines : {2, 3, 4}) {
    ASSERT_EQ(reply("setoption name MultiPV value " + std::to_string(lines)), "");
    for (const std::string go : {"go movetime 300", "go depth 1"}) {
      SCOPED_TRACE(go + " with MultiPV " + std::to_string(lines));
      s.send(go);
      expectFullMultiPvGroups(searchOutput(), lines);
    }
  }
}

// With helper threads the several best lines and the listed root moves stay
// the main search's: the last iteration shows all its lines, and the move
// played is one of those listed.
TEST_F(UciTest, HelperThreadsKeepMultiPvAndSearchmoves) {
  ASSERT_EQ(reply("setoption name Threads value 4"), "");
  ASSERT_EQ(reply("setoption name MultiPV value 3"), "");
  ASSERT_EQ(reply("position startpos moves d2d4 d7d5 c2c4"), "");
  s.send("go depth 7");
  std::string output = searchOutput();
  const std::string best = moveOf(bestMove(output));
  std::vector<std::string> lastDepth;
  for (const std::string& l : linesOf(output)) {
    std::smatch m;
    if (std::regex_match(l, m, INFO_LINE) && m[1].str() == "7") lastDepth.push_back(l);
  }
  ASSERT_EQ(lastDepth.size(), 3u) << output;
  EXPECT_NE(lastDepth[0].find(" multipv 1 "), std::string::npos) << output;
  EXPECT_NE(lastDepth[0].find(" pv " + best), std::string::npos) << output;
  ASSERT_EQ(reply("setoption name MultiPV value 1"), "");
  ASSERT_EQ(reply("position startpos"), "");
  s.send("go depth 8 searchmoves a2a3 h2h3");
  output = searchOutput();
  const std::string played = moveOf(bestMove(output));
  EXPECT_TRUE(played == "a2a3" || played == "h2h3") << output;
}

// "go searchmoves" searches only the moves listed; a word that is no legal
// move is named and left out.
TEST_F(UciTest, SearchmovesRestrictsTheRootMoves) {
  ASSERT_EQ(reply("position startpos"), "");
  s.send("go depth 4 searchmoves a2a3 h2h3 e2e5");
  const std::string output = searchOutput();
  const std::string best = moveOf(bestMove(output));
  EXPECT_TRUE(best == "a2a3" || best == "h2h3") << output;
  EXPECT_NE(output.find("info string searchmoves: e2e5 is no legal move here, left out\n"), std::string::npos)
      << output;
  for (const std::string& l : linesOf(output)) {
    if (!std::regex_match(l, INFO_LINE)) continue;
    const std::string first = l.substr(l.find(" pv ") + 4, 4);
    EXPECT_TRUE(first == "a2a3" || first == "h2h3") << l;
  }
}

// On a long search the root move being searched is shown, but at most a
// few times a second.
TEST_F(UciTest, CurrmoveIsShownOnLongSearchesOnly) {
  ASSERT_EQ(reply("position startpos moves e2e4 c7c5"), "");
  s.send("go movetime 2200");
  const std::string output = searchOutput();
  bestMove(output);
  const int shown = occurrences(output, " currmove ");
  EXPECT_GE(shown, 1) << output;
  EXPECT_LE(shown, 1 + 1200 / static_cast<int>(UciReporter::CURRMOVE_EVERY_MS)) << output;
}

// "go mate 3" searches until it has proven a mate in three moves (here,
// for one: Rf7 Kg1 Bd4+ Kh1 Rf1 mate) and plays it without waiting for
// "stop"; a mate it cannot prove keeps it searching until "stop".
TEST_F(UciTest, GoMateSearchesUntilTheMateIsProven) {
  const std::string fen = "8/6R1/8/8/8/7K/1B6/7k w - - 0 1";
  ASSERT_EQ(reply("position fen " + fen), "");
  s.send("go mate 3");
  const std::string output = searchOutput();
  const std::vector<std::string> lines = linesOf(output);
  ASSERT_GE(lines.size(), 2u) << output;
  EXPECT_EQ(output.find("info string"), std::string::npos) << output;
  const std::string& last = lines[lines.size() - 2];
  EXPECT_NE(last.find(" score mate 3 "), std::string::npos) << output;
  // The line shown mates in five plies, and its first move is played.
  HashKeys keys;
  Board board(keys);
  setBoardFromFen(board, fen);
  MoveList line;
  Board walk = board;
  for (std::string_view w : splitWords(std::string_view(last).substr(last.find(" pv ") + 4))) {
    line.push_back(legalMove(walk, std::string(w)));
    makeMove<KX>(walk, line.back());
  }
  EXPECT_EQ(line.size(), 5u) << last;
  EXPECT_TRUE(lineEndsInMate(board, line)) << last;
  EXPECT_EQ(moveOf(bestMove(output)), coordinateText(line.front())) << output;
  // No mate in two: the search goes on.
  s.send("go mate 2");
  EXPECT_EQ(s.collect("bestmove", milliseconds(700)).rfind("<timed out", 0), 0u);
  s.send("stop");
  bestMove(searchOutput());
  EXPECT_EQ(sync(), "");
}

// EvalMode tuned has the classic search score with the tuned evaluation
// (another tree of the same depth), classic with the full edition's again,
// node for node.
TEST_F(UciTest, EvalModeSwitchesTheClassicSearchsEvaluationAndBack) {
  ASSERT_EQ(reply("setoption name Search value classic"), "");
  const auto lastInfo = [&] {
    std::vector<std::string> lines = linesOf(searchOutput());
    EXPECT_GE(lines.size(), 2u);
    const std::string info = lines.size() >= 2 ? lines[lines.size() - 2] : "";
    return info.substr(0, info.find(" nps "));  // depth, score and nodes
  };
  // A new size empties the table, which a new game keeps.
  const auto search = [&](int megabytes) {
    EXPECT_EQ(reply("setoption name Hash value " + std::to_string(megabytes)), "");
    EXPECT_EQ(reply("ucinewgame"), "");
    EXPECT_EQ(reply("position startpos moves e2e4 e7e5 g1f3 b8c6"), "");
    s.send("go depth 5");
    return lastInfo();
  };
  const std::string classic = search(2);
  ASSERT_EQ(reply("setoption name EvalMode value tuned"), "");
  EXPECT_NE(s.exchange("uci", "uciok\n")
                .find("option name EvalMode type combo default tuned var classic var tuned\n"),
            std::string::npos);
  const std::string tuned = search(1);
  EXPECT_NE(tuned, classic);
  ASSERT_EQ(reply("setoption name EvalMode value Classic"), "");
  EXPECT_EQ(search(2), classic);
}

// A search stopped by its node count ends with the line of its last state,
// as a search to a depth does: the nodes searched, and the move played
// first in the line.
TEST_F(UciTest, GoNodesEndsWithTheFinalLine) {
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
  s.send("go nodes 100000");
  const std::string output = searchOutput();
  const std::string best = moveOf(bestMove(output));
  const std::vector<std::string> lines = linesOf(output);
  ASSERT_GE(lines.size(), 2u) << output;
  const std::string& last = lines[lines.size() - 2];
  std::smatch m;
  ASSERT_TRUE(std::regex_match(last, m, INFO_LINE)) << last;
  static const std::regex NODES(" nodes ([0-9]+) ");
  std::smatch n;
  ASSERT_TRUE(std::regex_search(last, n, NODES));
  EXPECT_GE(std::stoll(n[1].str()), 100000) << last;
  EXPECT_EQ(last.substr(last.find(" pv ") + 4, best.size()), best) << last;
}

// A position without a legal move says why there is none before
// "bestmove 0000": mated (mate 0) or stalemated (cp 0).
TEST_F(UciTest, NoLegalMoveIsExplainedBeforeTheNullMove) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"startpos moves f2f3 e7e5 g2g4 d8h4", "info depth 0 score mate 0\nbestmove 0000\n"},
      {"fen 7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score mate 0\nbestmove 0000\n"},
      {"fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "info depth 0 score cp 0\nbestmove 0000\n"},
  };
  for (const auto& [position, answer] : cases) {
    ASSERT_EQ(reply("position " + position), "");
    for (const std::string go : {"go depth 3", "go wtime 1000 btime 1000", "go infinite"}) {
      s.send(go);
      if (go == "go infinite") s.send("stop");
      EXPECT_EQ(searchOutput(), answer) << position << " " << go;
    }
  }
}

// The first moves the engine searches in a game take no more than an
// average share of the clock: 20 s for 40 moves leave (20,000 - 41 x 30) /
// 40 = 469 ms a move after the overheads.
TEST_F(UciTest, TheFirstMovesTakeNoMoreThanAnAverageShare) {
  ASSERT_EQ(reply("setoption name OwnBook value false"), "");
  ASSERT_EQ(reply("ucinewgame"), "");
  std::string game;
  for (const std::string reply : {"e7e5", "b8c6"}) {
    ASSERT_EQ(this->reply("position startpos" + (game.empty() ? "" : " moves" + game)), "");
    const auto start = Clock::now();
    s.send("go wtime 20000 btime 20000 movestogo 40");
    const std::string move = moveOf(bestMove(searchOutput()));
    EXPECT_LT(Clock::now() - start, milliseconds(469 + 150)) << game;
    game += " " + move + " " + reply;
  }
}

// The table's use the last info line of a search shows, per mille.
int lastHashfull(const std::string& output) {
  static const std::regex HASHFULL(" hashfull ([0-9]+) ");
  int used = -1;
  for (const std::string& l : linesOf(output))
    if (std::smatch m; std::regex_search(l, m, HASHFULL)) used = std::stoi(m[1].str());
  return used;
}

// Hash takes more than the console's 512 MB; Clear Hash empties the table,
// so that a short search after it finds nothing stored.
TEST_F(UciTest, HashGoesBeyondTheConsolesLimitAndClearHashEmptiesTheTable) {
  ASSERT_EQ(reply("setoption name Hash value 513"), "");
  EXPECT_NE(s.exchange("uci", "uciok\n").find("option name Hash type spin default 513 min 1 max 32767\n"),
            std::string::npos);
  ASSERT_EQ(reply("setoption name Hash value 1"), "");
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
  s.send("go depth 11");
  const int filled = lastHashfull(searchOutput());
  EXPECT_GT(filled, 20);
  // Without the clear the records stay.
  ASSERT_EQ(reply("position startpos"), "");
  s.send("go depth 1");
  EXPECT_GE(lastHashfull(searchOutput()), filled);
  ASSERT_EQ(reply("setoption name Clear Hash"), "");
  s.send("go depth 1");
  EXPECT_LE(lastHashfull(searchOutput()), 1);
}

#if !defined(__SANITIZE_ADDRESS__)
// A table that cannot be had is named as the console names it; the table
// keeps its size. (The sanitizer reserves more address space than any
// limit a test can set.)
TEST(UciHashTest, ATableThatCannotBeHadLeavesTheTableAsItWas) {
  TempDirectory dir;
  const RunResult r = ProgramDriver::run(KESTX, {"m=6"}, dir.path(),
                                         "uci\nsetoption name Hash value 2048\nuci\nisready\nquit\n",
                                         std::chrono::seconds(60), 300'000'000);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("uciok\ninfo string Error: cannot allocate hash table (2048 MB); the table keeps "
                          "its size\nid name "),
            std::string::npos)
      << r.output;
  EXPECT_EQ(occurrences(r.output, "option name Hash type spin default 1 min 1 max 32767\n"), 2) << r.output;
  EXPECT_TRUE(r.output.ends_with("uciok\nreadyok\n")) << r.output;
}
#endif

TEST_F(UciTest, OptionsAreTaken) {
  for (const std::string line :
       {"setoption name Hash value 2", "setoption name hash value 1", "setoption name Ponder value true",
        "setoption name OwnBook value false", "setoption name BookFile value <empty>"})
    EXPECT_EQ(reply(line), "") << line;
  EXPECT_NE(s.exchange("uci", "uciok\n").find("option name BookFile type string default <empty>\n"),
            std::string::npos);
  s.dir().write("junk.bk", std::string(100, 'j'));
  EXPECT_EQ(
      reply("setoption name BookFile value junk.bk"),
      "info string Opening book: junk.bk\ninfo string warning: opening book (junk.bk) is not created by "
      "Kest\n");
}

// A valid book without positions whose keys are the generated ones times
// an odd number (still distinct and not zero): opening it changes every
// signature. (Complements would not do: a signature of an even number of
// keys would come out the same.)
std::string bookWithOtherKeys() {
  HashKeys keys;
  LibcRandom random;
  generateKeys(keys, random);
  constexpr Key ODD = 0x9E3779B97F4A7C15ull;
  std::string b;
  const auto put = [&](std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  for (std::uint32_t field : {10101u, 1u, 0u, 0u, 4u, 0u, 8232u, 8232u}) put(field, 4);
  for (const auto& square : keys.KEY)
    for (Key k : square) put(k * ODD, 8);
  put(keys.KEY_BLACK_TO_MOVE * ODD, 8);
  put(8236, 4);
  return b;
}

TEST_F(UciTest, ABookWithOtherKeysSetsThePositionUpAgain) {
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
  s.send("go depth 4");
  bestMove(searchOutput());
  s.dir().write("other.bk", bookWithOtherKeys());
  const std::string answer = reply("setoption name BookFile value other.bk");
  EXPECT_NE(answer.find("info string Opening book: other.bk\n"), std::string::npos) << answer;
  EXPECT_EQ(answer.find("warning"), std::string::npos) << answer;
  for (const std::string& line : linesOf(answer)) EXPECT_EQ(line.rfind("info string ", 0), 0u) << line;
  // The board's signatures follow the new keys (the sanitizer build checks
  // them after every move made and taken back).
  s.send("go depth 4");
  expectLegalGame("e2e4 e7e5 " + moveOf(bestMove(searchOutput())));
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5 g1f3 b8c6"), "");
  s.send("go depth 4");
  expectLegalGame("e2e4 e7e5 g1f3 b8c6 " + moveOf(bestMove(searchOutput())));
}

TEST_F(UciTest, QuitAndTheEndOfInputEndTheProgram) {
  s.send("go infinite");
  waitForInfo("info depth 2 ");
  s.send("quit");
  EXPECT_EQ(s.finish(), 0);
  EXPECT_EQ(s.rest().find("quit"), std::string::npos);
}

TEST_F(UciTest, TheEndOfInputEndsAnInfiniteSearch) {
  s.send("go infinite");
  waitForInfo("info depth 2 ");
  EXPECT_EQ(s.finish(), 0);
}

}  // namespace
}  // namespace kest::testing
