// Playing at a level below full strength: the table of levels at its
// boundaries, the choice among the best root moves, the limits a level
// puts on a search, and searches at a level on a board of their own, with
// each of the two searches of kestx (the mates they play, the moves they
// may play, and the top level, which is the search without a limit). That a level searches on one
// thread is a test of the parallel search (tests/threads).

#include "search/strength_limit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/full_evaluation.h"
#include "search/full_strength_policy.h"
#include "search/main_search.h"
#include "tests/core/board_fixture.h"
#include "tests/frontend/kestx_run.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;
constexpr Score MATE_FOUND = EditionPolicy<X>::MATE_FOUND;

// ------------------------------------------------------------ the table

struct LevelCase {
  int elo;  // asked for
  StrengthLevel level;
};

// The points of the table, the range's ends and the figures between two
// points: nodes by the geometric mean (300 and 900 give 520 halfway),
// the rest by the arithmetic one, rounded half away from zero (4.5
// candidates are 5, 32.5 % is 33 %).
TEST(StrengthLevelTable, PointsEndsAndFiguresBetween) {
  const LevelCase cases[] = {
      {-5, {1000, 300, 3, 5, 140, 30}},         {999, {1000, 300, 3, 5, 140, 30}},
      {1000, {1000, 300, 3, 5, 140, 30}},       {1100, {1100, 520, 4, 5, 115, 33}},
      {1200, {1200, 900, 5, 4, 90, 35}},        {1201, {1201, 908, 5, 4, 90, 35}},
      {1800, {1800, 30'000, 12, 2, 20, 65}},    {2000, {2000, 120'000, 16, 2, 12, 80}},
      {2200, {2200, 646'330, 48, 1, 4, 93}},    {2299, {2299, 1'487'424, 64, 1, 0, 100}},
      {2300, {2300, 1'500'000, 64, 1, 0, 100}}, {99999, {2300, 1'500'000, 64, 1, 0, 100}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.elo);
    const StrengthLevel l = strengthLevel(c.elo);
    EXPECT_EQ(l.elo, c.level.elo);
    EXPECT_EQ(l.maxNodes, c.level.maxNodes);
    EXPECT_EQ(l.maxDepth, c.level.maxDepth);
    EXPECT_EQ(l.candidates, c.level.candidates);
    EXPECT_EQ(l.margin, c.level.margin);
    EXPECT_EQ(l.timePercent, c.level.timePercent);
  }
}

// Every step up the range sees at least as much, chooses among no more
// moves with no wider margin, and spends no less time: the levels never
// change places.
TEST(StrengthLevelTable, NoFigureFallsBackAsTheLevelRises) {
  StrengthLevel before = strengthLevel(MIN_STRENGTH_ELO);
  EXPECT_GE(before.maxDepth, LEVEL_SURE_DEPTH);
  for (int elo = MIN_STRENGTH_ELO + 1; elo <= MAX_STRENGTH_ELO; ++elo) {
    SCOPED_TRACE(elo);
    const StrengthLevel l = strengthLevel(elo);
    EXPECT_GE(l.maxNodes, before.maxNodes);
    EXPECT_GE(l.maxDepth, before.maxDepth);
    EXPECT_LE(l.candidates, before.candidates);
    EXPECT_LE(l.margin, before.margin);
    EXPECT_GE(l.timePercent, before.timePercent);
    before = l;
  }
}

TEST(StrengthLimit, OnlyTheTopLevelLimitsNothing) {
  StrengthLimit limit;
  EXPECT_EQ(limit.elo(), DEFAULT_STRENGTH_ELO);
  EXPECT_TRUE(limit.limitsSearch());
  limit.setElo(MAX_STRENGTH_ELO - 1);
  EXPECT_TRUE(limit.limitsSearch());
  limit.setElo(MAX_STRENGTH_ELO);
  EXPECT_FALSE(limit.limitsSearch());
  limit.setElo(MAX_STRENGTH_ELO + 500);
  EXPECT_FALSE(limit.limitsSearch());
  EXPECT_EQ(limit.elo(), MAX_STRENGTH_ELO);
  limit.setElo(0);
  EXPECT_EQ(limit.elo(), MIN_STRENGTH_ELO);
}

// ------------------------------------------------------------ the limits

TEST(StrengthLimits, ALevelTakesItsNodesDepthAndShareOfTheTime) {
  StrengthLevel level;
  level.maxNodes = 500;
  level.maxDepth = 3;
  level.timePercent = 30;
  SearchLimits limits;
  limits.maxDepth = 32;
  limits.maxTimeMs = 10'000;
  limits.softTimeMs = 4'001;
  restrictToLevel(limits, level);
  EXPECT_EQ(limits.maxNodes, 500u);
  EXPECT_EQ(limits.maxDepth, 3);
  EXPECT_EQ(limits.maxTimeMs, 3'000);
  EXPECT_EQ(limits.softTimeMs, 1'200);  // 1200.3

  // Tighter limits of the caller stay; no time limit stays none.
  SearchLimits tight;
  tight.maxDepth = 2;
  tight.maxNodes = 100;
  restrictToLevel(tight, level);
  EXPECT_EQ(tight.maxNodes, 100u);
  EXPECT_EQ(tight.maxDepth, 2);
  EXPECT_EQ(tight.maxTimeMs, NO_TIME_LIMIT);
  EXPECT_EQ(tight.softTimeMs, NO_TIME_LIMIT);

  // A share is at least a millisecond and never overflows.
  EXPECT_EQ(levelTimeMs(2, level), 1);
  EXPECT_EQ(levelTimeMs(0, level), 1);
  EXPECT_EQ(levelTimeMs(NO_TIME_LIMIT - 1, level), (NO_TIME_LIMIT - 1) / 100 * 30 + 6 * 30 / 100);
  level.timePercent = 100;
  EXPECT_EQ(levelTimeMs(1234, level), 1234);
}

// ------------------------------------------------------- the root choice

struct ChoiceCase {
  const char* what;
  std::vector<Score> scores;  // best first
  Score margin;
  std::array<int, 4> weights;  // of each index; 0: never chosen
};

// How often each index is chosen over many draws follows its weight,
// margin + 1 - (best - score), among the moves the rule allows.
TEST(ChooseRootMove, DrawsWithinTheMarginByWeight) {
  const ChoiceCase cases[] = {
      {"one move", {35}, 200, {1, 0, 0, 0}},
      {"no margin", {35, 35, 30}, 0, {1, 0, 0, 0}},
      {"a mate is played", {9996, 9994, 500}, 220, {1, 0, 0, 0}},
      {"a mate of the other side's is no mate to play", {-9996, -9998}, 220, {221, 219, 0, 0}},
      {"the margin's edge has weight 1", {100, 90, 50, 40}, 60, {61, 51, 11, 1}},
      {"beyond the margin never", {100, 90, 50, -200}, 60, {61, 51, 11, 0}},
      {"a lost move beside one that is not lost", {-9900, -9990}, 220, {1, 0, 0, 0}},
      {"equal scores alike", {0, 0, 0}, 10, {11, 11, 11, 0}},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    StrengthLevel level;
    level.margin = c.margin;
    LevelRandom random(12345);
    int total = 0;
    for (int w : c.weights) total += w;
    const int draws = 400 * total;
    std::array<int, 4> counts{};
    for (int i = 0; i < draws; ++i) {
      const std::size_t k = chooseRootMove(c.scores, level, MATE_FOUND, random);
      ASSERT_LT(k, c.scores.size());
      ++counts[k];
    }
    for (std::size_t k = 0; k < 4; ++k) {
      if (c.weights[k] == 0) {
        EXPECT_EQ(counts[k], 0) << k;
      } else {
        const double share = static_cast<double>(counts[k]) / draws;
        const double expected = static_cast<double>(c.weights[k]) / total;
        EXPECT_NEAR(share, expected, 0.02 + expected * 0.1) << k;
      }
    }
  }
}

TEST(LevelRandom, SeedsRepeatTheirSequences) {
  LevelRandom a(7), b(7), c(8);
  std::vector<std::uint64_t> sa, sb, sc;
  for (int i = 0; i < 8; ++i) {
    sa.push_back(a.next());
    sb.push_back(b.next());
    sc.push_back(c.next());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  a.seed(7);
  EXPECT_EQ(a.next(), sa[0]);
  for (int i = 0; i < 1000; ++i) EXPECT_LT(a.below(3), 3u);
}

// ------------------------------------------------- searches at a level

class CountingReporter : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress&) override {
    lines.push_back(line);
    depths.push_back(depth);
    scores.push_back(score);
  }
  std::vector<MoveList> lines;
  std::vector<int> depths;
  std::vector<Score> scores;
};

// The evaluators of the two searches of kestx: the classic one on a pawn
// table of the test's, the full-strength one with its own.
struct ClassicEvaluation {
  ClassicEvaluation() { EXPECT_TRUE(pawnTable.allocate()); }
  void clear() { pawnTable.clear(); }
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
};
struct FullEvaluation {
  void clear() {}
  FullEvaluator evaluator;
};

// A level plays with whichever search is in force: the tests of a search
// at a level run on both.
template <class P>
class LevelSearchTest : public ::testing::Test {
 protected:
  using Evaluation =
      std::conditional_t<std::is_same_v<P, FullStrengthPolicy>, FullEvaluation, ClassicEvaluation>;

  LevelSearchTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate(1 << 16));
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
  }

  void load(const std::string& fen) { testing::loadFen(board, fen); }

  // A search at `elo` (none: full strength), from a fresh table unless
  // the table is to keep what earlier searches left in it.
  Move think(std::optional<int> elo, std::uint64_t seed = 1, int maxDepth = 32, bool fresh = true) {
    if (fresh) {
      searcher.newGame();
      table.clear();
      evaluation.clear();
    }
    reporter.lines.clear();
    reporter.depths.clear();
    SearchLimits limits;
    limits.maxDepth = maxDepth;
    if (elo) {
      limit.setElo(*elo);
      limit.seed(seed);
      limits.strength = &limit;
    }
    line.clear();
    searcher.think(line, limits);
    return line.empty() ? Move{} : line.front();
  }

  bool legal(Move m) {
    MoveList list;
    generateLegalMoves<X>(board, list);
    return std::find(list.begin(), list.end(), m) != list.end();
  }

  bool mates(Move m) {
    makeMove<X>(board, m);
    MoveList replies;
    generateLegalMoves<X>(board, replies);
    const bool mate = replies.empty() && inCheck(board);
    unmakeMove<X>(board, m);
    return mate;
  }

  // Every reply to m has an answer that mates.
  bool matesInTwo(Move m) {
    makeMove<X>(board, m);
    MoveList replies;
    generateLegalMoves<X>(board, replies);
    bool all = !replies.empty();
    for (Move r : replies) {
      makeMove<X>(board, r);
      MoveList answers;
      generateLegalMoves<X>(board, answers);
      bool some = false;
      for (Move a : answers) some = some || mates(a);
      unmakeMove<X>(board, r);
      all = all && some;
    }
    unmakeMove<X>(board, m);
    return all;
  }

  HashKeys keys;
  Board board{keys};
  TranspositionTable table;
  Evaluation evaluation;
  StringInput input{""};
  CountingReporter reporter;
  MainSearch<P> searcher{board, table, evaluation.evaluator, input, reporter};
  StrengthLimit limit;
  MoveList line = makeMoveList();
};

// The lowest level sees a mate in one, as every level does, and plays it
// whatever its random choice, among moves that would otherwise be in its
// margin (here a second queen move also wins everything).
using Searches = ::testing::Types<KestxPolicy, FullStrengthPolicy>;
class SearchName {
 public:
  template <class P>
  static std::string GetName(int) {
    return std::is_same_v<P, FullStrengthPolicy> ? "FullStrength" : "Classic";
  }
};
TYPED_TEST_SUITE(LevelSearchTest, Searches, SearchName);

TYPED_TEST(LevelSearchTest, EveryLevelPlaysAMateInOne) {
  const char* const positions[] = {
      "k7/8/1K6/8/8/8/8/2Q5 w - -",
      "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -",
      "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - -",
      // Qxf7#, in a position whose two-ply iteration takes more nodes
      // than the lowest level may search.
      "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
  };
  for (const char* fen : positions) {
    SCOPED_TRACE(fen);
    this->load(fen);
    for (int elo : {MIN_STRENGTH_ELO, 1200, 1500, 1800, 2200}) {
      for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        const Move m = this->think(elo, seed);
        ASSERT_FALSE(m.isNull());
        EXPECT_TRUE(this->mates(m)) << elo << " seed " << seed << " played " << coordinateText(m);
      }
    }
  }
}

// A mate in two is played by every level that searches deep enough to see
// it; the lowest levels, which stop at two plies, may not.
TYPED_TEST(LevelSearchTest, LevelsThatSeeAMateInTwoPlayIt) {
  this->load("k7/8/2K5/8/8/8/8/7R w - -");  // 1. Kb6 Kb8 2. Rh8#, or 1. Kc7 Ka7 2. Ra1#
  for (int elo : {1600, 1800, 2000}) {
    for (std::uint64_t seed = 1; seed <= 10; ++seed) {
      const Move m = this->think(elo, seed);
      EXPECT_TRUE(this->matesInTwo(m)) << elo << " seed " << seed << " played " << coordinateText(m);
      // The search saw the mate: its last score is one.
      EXPECT_GT(this->searcher.lastScore(), MATE_FOUND) << elo;
    }
  }
}

// A walk of random legal moves from the initial position; at the lowest
// level (and one above) every position gets a legal move to play.
TYPED_TEST(LevelSearchTest, TheLowestLevelPlaysOnlyLegalMoves) {
  LevelRandom walk(2024);
  int searched = 0;
  for (int game = 0; game < 40; ++game) {
    initBoard<X>(this->board);
    resetGameLine(this->board, StartRights{});
    const int plies = static_cast<int>(walk.below(120));
    for (int ply = 0; ply < plies; ++ply) {
      MoveList list;
      generateLegalMoves<X>(this->board, list);
      if (list.empty() || KestxPolicy::drawByRule(this->board)) break;
      playMove<X>(this->board, list[walk.below(list.size())]);
      if (ply % 8 != 7) continue;
      MoveList legalMoves;
      generateLegalMoves<X>(this->board, legalMoves);
      if (legalMoves.empty()) break;
      for (int elo : {MIN_STRENGTH_ELO, 1150}) {
        const Move m = this->think(elo, walk.next());
        ASSERT_TRUE(this->legal(m)) << elo << " " << coordinateText(m);
        ++searched;
      }
    }
  }
  EXPECT_GT(searched, 200);
}

// The top level is the search without a limit, node for node.
TYPED_TEST(LevelSearchTest, TheTopLevelIsFullStrength) {
  const Move free = this->think(std::nullopt, 1, 6);
  const std::uint64_t nodes = this->searcher.nodes();
  const std::vector<MoveList> lines = this->reporter.lines;
  EXPECT_EQ(this->think(MAX_STRENGTH_ELO, 99, 6), free);
  EXPECT_EQ(this->searcher.nodes(), nodes);
  EXPECT_EQ(this->reporter.lines, lines);
}

// A level visits no more nodes than it may (beyond the iterations it
// always completes, and the nodes between two looks at the count), stops
// at its depth, and shows only its own iterations, from the first.
TYPED_TEST(LevelSearchTest, ALevelKeepsToItsNodesAndDepth) {
  playMove<X>(this->board, testing::legalMove(this->board, "e2e4"));
  for (int elo : {1000, 1200, 1400, 1600, 1800}) {
    SCOPED_TRACE(elo);
    const StrengthLevel level = strengthLevel(elo);
    this->think(elo, 3, LEVEL_SURE_DEPTH);
    const std::uint64_t sure = this->searcher.nodes();
    this->think(elo, 3);
    EXPECT_LE(this->searcher.nodes(), std::max(level.maxNodes, sure) + POLL_INTERVAL);
    ASSERT_FALSE(this->reporter.depths.empty());
    EXPECT_EQ(this->reporter.depths.front(), 1);
    EXPECT_LE(*std::max_element(this->reporter.depths.begin(), this->reporter.depths.end()), level.maxDepth);
  }
}

// A deep line in the table from a search at full strength does not make a
// level start deeper, nor end its search before the iterations it always
// completes.
TYPED_TEST(LevelSearchTest, ALevelDeepensFromTheFirstIterationWhateverTheTableHolds) {
  playMove<X>(this->board, testing::legalMove(this->board, "e2e4"));
  this->think(std::nullopt, 1, 8);
  ASSERT_EQ(this->reporter.depths.back(), 8);
  const StrengthLevel level = strengthLevel(MIN_STRENGTH_ELO);
  const Move m = this->think(MIN_STRENGTH_ELO, 4, 32, false);
  EXPECT_TRUE(this->legal(m));
  ASSERT_FALSE(this->reporter.depths.empty());
  EXPECT_EQ(this->reporter.depths.front(), 1);
  const int deepest = *std::max_element(this->reporter.depths.begin(), this->reporter.depths.end());
  EXPECT_GE(deepest, LEVEL_SURE_DEPTH);
  EXPECT_LE(deepest, level.maxDepth);
  // Just below the top a level scores one root move, as the search at
  // full strength does, and still starts from the first iteration.
  ASSERT_EQ(strengthLevel(MAX_STRENGTH_ELO - 1).candidates, 1);
  this->think(MAX_STRENGTH_ELO - 1, 4, 4, false);
  ASSERT_FALSE(this->reporter.depths.empty());
  EXPECT_EQ(this->reporter.depths.front(), 1);
  EXPECT_EQ(this->reporter.depths.back(), 4);
}

// Weak levels vary their moves where several are about as good, and the
// same seed plays the same game.
TYPED_TEST(LevelSearchTest, WeakLevelsVaryAndSeedsRepeat) {
  std::set<std::uint32_t> played;
  for (std::uint64_t seed = 1; seed <= 30; ++seed) played.insert(this->think(1200, seed).uInt);
  EXPECT_GE(played.size(), 3u);
  const Move first = this->think(1200, 77);
  const std::uint64_t nodes = this->searcher.nodes();
  EXPECT_EQ(this->think(1200, 77), first);
  EXPECT_EQ(this->searcher.nodes(), nodes);
}

}  // namespace
}  // namespace kest
