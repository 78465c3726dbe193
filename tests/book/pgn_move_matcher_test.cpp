// Which move a PGN token names: the SAN text and each of its variants, the
// loose disambiguation, the same answers as comparing the token with every
// text of every generated move, and the standard SAN that real collections
// write where the engine's own texts differ.

#include "book/pgn_move_matcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/fen.h"
#include "core/legality.h"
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
  // The coordinate text of the move the token names, or "". A token that
  // one of the engine's own texts names names that move.
  std::string named(const std::string& token) {
    MoveList list;
    generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
    const std::optional<std::size_t> i = matchPgnToken(board, list, token);
    if (const std::optional<std::size_t> own = matchEveryText(board, list, token)) {
      EXPECT_EQ(i, own) << token;
    }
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

// Standard SAN where the engine's texts differ: a promotion by capture that
// another pawn could make as well keeps its piece (bxc8=Q, the engine
// writes bxc8), and a piece that neither its file nor its rank tells apart
// from the others gets both (Nd2c4), or its rank when only the rank does
// (N2c4, N6c4).
TEST_F(MatcherTest, StandardSanOfTwinsIsAccepted) {
  struct Case {
    const char* fen;
    const char* token;
    const char* move;  // "" for none
  };
  const Case cases[] = {
      // Pawns on b7 and d7 that can both take the rook on c8.
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8=Q+", "b7c8q"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8=Q", "b7c8q"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8Q", "b7c8q"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8=N", "b7c8n"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8N", "b7c8n"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "dxc8=R+", "d7c8r"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "dxc8=B", "d7c8b"},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "bxc8=K", ""},
      {"2r4k/1P1P4/8/8/8/8/8/K7", "cxc8=Q", ""},
      // Knights on b2, d2 and d6 that all reach c4.
      {"7k/8/3N4/8/8/8/1N1N4/K7", "Nd2c4", "d2c4"},
      {"7k/8/3N4/8/8/8/1N1N4/K7", "Nd2xc4", ""},
      {"7k/8/3N4/8/8/8/1N1N4/K7", "N6c4", "d6c4"},
      {"7k/8/3N4/8/8/8/1N1N4/K7", "Nbc4", "b2c4"},
      {"7k/8/3N4/8/8/8/1N1N4/K7", "Nc4", ""},
      {"7k/8/3N4/8/8/8/1N1N4/K7", "Nd6c4", ""},  // its rank alone tells it apart
      // Knights on a5, d2 and d6: the rank tells d2 apart, the file a5.
      {"7k/8/3N4/N7/8/8/3N4/K7", "N2c4", "d2c4"},
      {"7k/8/3N4/N7/8/8/3N4/K7", "N6c4", "d6c4"},
      {"7k/8/3N4/N7/8/8/3N4/K7", "Nac4", "a5c4"},
      {"7k/8/3N4/N7/8/8/3N4/K7", "Nd2c4", ""},
      // The same with a capture, and black to move.
      {"7k/8/3n4/n7/2P5/8/3n4/K7", "N2xc4", "d2c4"},
      {"7k/8/3n4/n7/2P5/8/3n4/K7", "N6xc4", "d6c4"},
      {"7k/8/3n4/n7/2P5/8/3n4/K7", "N2c4", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.fen << " " << c.token);
    const std::string placement = c.fen;
    fen(placement, placement.find('n') != std::string::npos ? "b" : "w");
    EXPECT_EQ(named(c.token), c.move);
  }
}

// Every legal move's standard SAN names that move, in every position along
// random games, where promotions by capture and several like pieces come
// up; the reader follows such games to their end.
TEST_F(MatcherTest, StandardSanNamesItsOwnMove) {
  std::mt19937 random(5);
  int positions = 0;
  for (int game = 0; game < 300; ++game) {
    startFromInitialPosition(board);
    for (int ply = 0; ply < 200; ++ply, ++positions) {
      MoveList list;
      generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), list);
      std::vector<std::size_t> legal;
      for (std::size_t i = 0; i < list.size(); ++i)
        if (keepsKingSafe<KX>(board, list[i])) legal.push_back(i);
      if (legal.empty()) break;
      for (std::size_t i : legal) {
        const std::string san = standardSan(board, list, i);
        ASSERT_EQ(matchPgnToken(board, list, san), i) << san;
      }
      makeMove<KX>(board, list[legal[random() % legal.size()]]);
    }
  }
  EXPECT_GT(positions, 20000);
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
