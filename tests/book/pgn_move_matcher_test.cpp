// Which move a PGN token names: the SAN text and each of its variants, the
// loose disambiguation, and the same answers as comparing the token with
// every text of every generated move.

#include "book/pgn_move_matcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "notation/move_text.h"
#include "tests/book/book_workbench.h"

namespace kest {
namespace {

using testing::fixturePath;
using testing::legalMoveOf;

constexpr Edition KX = Edition::Kestx;

// Every text the reader accepts for list[i] (none for an illegal move), in
// the order T, A, B, V, W, X, T2, Y.
std::vector<std::string> namesOf(Board& b, const MoveList& list, std::size_t i) {
  const std::string t = moveToSan<KX>(b, list, i, false);
  if (t == "illg") return {};
  std::vector<std::string> v = {t};
  const std::size_t n = t.size();
  const bool check = t.find('+') != std::string::npos, eq = t.find('=') != std::string::npos,
             mate = t.find('#') != std::string::npos;
  if (check)
    v.push_back(t.substr(0, n - 1));
  else
    v.push_back(t + "+");
  if (eq) v.push_back(std::string(t).erase(check ? n - 3 : n - 2, 1));
  if (eq && check) v.push_back(std::string(t).erase(n - 1).erase(n - 3, 1));
  if (mate) v.push_back(t.substr(0, n - 1) + "+");
  v.push_back(moveToSan<KX>(b, list, i, true));
  if (mate) v.push_back(t.substr(0, n - 1));
  return v;
}

// The rule as written: the first generated move one of whose texts is the
// token.
std::optional<std::size_t> matchEveryText(Board& b, const MoveList& list, const std::string& token) {
  for (std::size_t i = 0; i < list.size(); ++i)
    for (const std::string& name : namesOf(b, list, i))
      if (name == token) return i;
  return std::nullopt;
}

class MatcherTest : public ::testing::Test {
 protected:
  void fen(const std::string& placement, const std::string& side = "w") {
    startFromInitialPosition(board);
    ASSERT_TRUE(setupFEN<KX>(board, placement, side, "-", "-").ok());
  }
  void play(const std::vector<std::string>& moves) {
    startFromInitialPosition(board);
    for (const std::string& m : moves) makeMove<KX>(board, legalMoveOf(board, m));
  }
  // The coordinate text of the move the token names, or "".
  std::string named(const std::string& token) {
    MoveList list;
    generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
    const std::optional<std::size_t> i = matchPgnToken(board, list, token);
    EXPECT_EQ(i, matchEveryText(board, list, token)) << token;
    return i ? coordinateText(list[*i]) : "";
  }

  HashKeys keys = testing::generatedKeys();
  Board board{keys};
};

TEST_F(MatcherTest, PromotionsWithAndWithoutTheirSigns) {
  fen("7k/4P3/8/8/8/8/8/K7");  // e8=Q and e8=R give check, e8=N does not
  const std::pair<const char*, const char*> cases[] = {
      {"e8=Q+", "e7e8q"}, {"e8=Q", "e7e8q"}, {"e8Q+", "e7e8q"},  {"e8Q", "e7e8q"}, {"e8=R", "e7e8r"},
      {"e8=N", "e7e8n"},  {"e8N", "e7e8n"},  {"e8=N+", "e7e8n"}, {"e8", ""},       {"e8=K", ""},
  };
  for (const auto& [token, move] : cases) EXPECT_EQ(named(token), move) << token;
}

TEST_F(MatcherTest, CheckAndMateMarks) {
  play({"e2e4", "e7e5", "d1h5", "b8c6", "f1c4", "g8f6"});
  for (const char* token : {"Qxf7#", "Qxf7+", "Qxf7", "Qxf7#+"}) EXPECT_EQ(named(token), "h5f7") << token;
  EXPECT_EQ(named("Qf7"), "");
  play({"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6"});
  EXPECT_EQ(named("O-O"), "e1g1");
  EXPECT_EQ(named("O-O+"), "e1g1");
  EXPECT_EQ(named("O-O-O"), "");
  play({"e2e4", "f7f5"});
  EXPECT_EQ(named("Qh5+"), "d1h5");
  EXPECT_EQ(named("Qh5"), "d1h5");
  play({});
  EXPECT_EQ(named("Nf3"), "g1f3");
  EXPECT_EQ(named("Nf3+"), "g1f3");
  EXPECT_EQ(named("Nf3++"), "");
  EXPECT_EQ(named("Ng1f3"), "");
  play({"e2e4", "a7a6", "e4e5", "d7d5"});
  EXPECT_EQ(named("exd6"), "e5d6");
}

// Knights on b1 and f3 that both reach d2: strictly only legal twins count,
// loosely every one does.
TEST_F(MatcherTest, DisambiguationStrictAndLoose) {
  fen("k7/8/8/8/4b3/5N2/6K1/1N6");  // the f3 knight is pinned
  EXPECT_EQ(named("Nd2"), "b1d2");
  EXPECT_EQ(named("Nbd2"), "b1d2");
  EXPECT_EQ(named("Nfd2"), "");
  fen("k7/8/8/8/8/5N2/6K1/1N6");
  EXPECT_EQ(named("Nbd2"), "b1d2");
  EXPECT_EQ(named("Nfd2"), "f3d2");
  EXPECT_EQ(named("Nd2"), "");
  fen("7k/8/8/R7/8/8/8/R5K1");
  EXPECT_EQ(named("R1a3"), "a1a3");
  EXPECT_EQ(named("R5a3"), "a5a3");
}

// The text "illg" of a move that cannot be played names nothing.
TEST_F(MatcherTest, IllegalMovesAreNeverNamed) {
  fen("k7/8/8/8/4b3/5N2/6K1/1N6");
  for (const char* token : {"illg", "illg+", "illg#"}) EXPECT_EQ(named(token), "") << token;
}

// The same answer as comparing the token with every text of every move, for
// every text of every move in every 15th position along the games of two
// real collections.
TEST_F(MatcherTest, SameAnswersAsComparingEveryText) {
  int positions = 0;
  for (const char* file : {"engine-games-sample.pgn", "referee-games-sample.pgn"}) {
    std::ifstream in(fixturePath(file));
    std::stringstream all;
    all << in.rdbuf();
    std::string text = all.str(), moves;
    // Movetext without tags, comments, numbers and results.
    int depth = 0;
    for (char c : text) {
      if (c == '{') ++depth;
      if (depth == 0 && c != '}') moves.push_back(c);
      if (c == '}') --depth;
    }
    std::istringstream words(moves);
    std::string w;
    startFromInitialPosition(board);
    bool inTag = false;
    while (words >> w) {
      if (w[0] == '[') inTag = true;
      if (inTag) {
        inTag = w.back() != ']';
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(w[0])) || w == "*") {
        if (w.find('-') != std::string::npos || w == "*") startFromInitialPosition(board);
        continue;
      }
      MoveList list;
      generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
      for (std::size_t i = 0; positions % 15 == 0 && i < list.size(); ++i)
        for (const std::string& name : namesOf(board, list, i))
          ASSERT_EQ(matchPgnToken(board, list, name), matchEveryText(board, list, name)) << name;
      const std::optional<std::size_t> found = matchPgnToken(board, list, w);
      ASSERT_TRUE(found) << w;
      makeMove<KX>(board, list[*found]);
      ++positions;
    }
  }
  EXPECT_GT(positions, 5000);
}

}  // namespace
}  // namespace kest
