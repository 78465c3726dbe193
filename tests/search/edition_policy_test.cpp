// The rules of each edition's policy, at the values where their answer
// changes: the draw rules, the check extension, where deepening starts, the
// ponder and time rules, resigning, and the null-move rules with the state
// they keep along the path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/make_move.h"
#include "search/editions.h"
#include "tests/core/board_fixture.h"
#include "tests/frontend/kestx_run.h"
#include "tests/search/edition_board_helpers.h"

namespace kest {
namespace {

constexpr Edition X = Edition::Kestx;
constexpr Edition K = Edition::Kest;
using KestxPolicy = EditionPolicy<X>;
using KestPolicy = EditionPolicy<K>;

// White is a queen up. Black's pawn move starts the game line, so that
// the position after it is the first one the histories record; then the
// knight shuffles Ng1-f3-g1 against Ke8-e7-e8, bringing that position
// back every four plies.
const char* QUEEN_UP = "4k3/p7/8/8/8/8/8/Q3K1N1 b - -";
std::vector<std::string> knightShuffle(std::size_t plies) {
  const std::vector<std::string> cycle = {"g1f3", "e8e7", "f3g1", "e7e8"};
  std::vector<std::string> line;
  for (std::size_t i = 0; i < plies; ++i) line.push_back(cycle[i % 4]);
  return line;
}
std::vector<std::string> shuffle(std::size_t plies) {
  std::vector<std::string> line = {"a7a6"};
  for (const std::string& m : knightShuffle(plies)) line.push_back(m);
  return line;
}

// The full edition draws at the third occurrence (the current position
// counted) since the last pawn move or capture, or after more than 100
// reversible plies; the earlier edition once the position stood more than
// twice before, over the whole game, and never by the fifty-move rule.
TEST(EditionPolicy, DrawRulesAtTheirBoundaries) {
  const struct {
    std::size_t shufflePlies;
    bool kestxDraw, kestDraw;
  } repetitions[] = {
      {0, false, false}, {3, false, false},  // never the same position yet
      {4, false, false},                     // the second occurrence
      {8, true, false},                      // the third: the full edition's draw
      {11, true, false},                     // Nf3-g1 with Ke7 the third time: twice before it
      {12, true, true},                      // the fourth: three times before
  };
  for (const auto& c : repetitions) {
    SCOPED_TRACE(c.shufflePlies);
    Board full = testing::boardFromFen<X>(QUEEN_UP);
    edition_tests::play<X>(full, shuffle(c.shufflePlies));
    EXPECT_EQ(KestxPolicy::drawByRule(full), c.kestxDraw);
    Board earlier = testing::boardFromFen<K>(QUEEN_UP);
    edition_tests::play<K>(earlier, shuffle(c.shufflePlies));
    EXPECT_EQ(KestPolicy::drawByRule(earlier), c.kestDraw);
  }

  for (int plies : {100, 101}) {
    SCOPED_TRACE(plies);
    Board board = testing::boardFromFen<X>("8/8/8/4k3/8/8/8/R3K3 w - -");
    const std::vector<std::string> walk = testing::quietWalk(board, plies);
    EXPECT_EQ(KestxPolicy::drawByRule(board), plies > 100);
    Board kestBoard = testing::boardFromFen<K>("8/8/8/4k3/8/8/8/R3K3 w - -");
    edition_tests::play<K>(kestBoard, walk);
    EXPECT_FALSE(KestPolicy::drawByRule(kestBoard));
  }
}

// A move that gives check is extended by a quarter ply up to twice the
// iteration's depth from the root, in the full edition only.
TEST(EditionPolicy, CheckExtension) {
  Board check = testing::boardFromFen<X>("4k3/8/8/8/8/8/8/R3K3 w - -");
  edition_tests::play<X>(check, {"a1a8"});
  Board quiet = testing::boardFromFen<X>("4k3/8/8/8/8/8/8/R3K3 w - -");
  edition_tests::play<X>(quiet, {"a1a7"});
  const struct {
    const Board* afterMove;
    int ply, iterationDepth;
    Depth extension;
  } cases[] = {{&check, 1, 3, 1}, {&check, 6, 3, 1}, {&check, 7, 3, 0}, {&quiet, 1, 3, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(KestxPolicy::extension(*c.afterMove, c.ply, c.iterationDepth), c.extension) << c.ply;
    EXPECT_EQ(KestPolicy::extension(*c.afterMove, c.ply, c.iterationDepth), 0) << c.ply;
  }
}

TEST(EditionPolicy, DeepeningStartsFromTheTablesLineOrTheFirstPly) {
  const struct {
    std::size_t retrieved;
    int kestx, kest;
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {2, 2, 1}, {7, 7, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(KestxPolicy::firstIteration(c.retrieved), c.kestx) << c.retrieved;
    EXPECT_EQ(KestPolicy::firstIteration(c.retrieved), c.kest) << c.retrieved;
  }
  EXPECT_TRUE(KestxPolicy::PLAYS_ONLY_MOVE_AT_ONCE);
  EXPECT_FALSE(KestPolicy::PLAYS_ONLY_MOVE_AT_ONCE);
}

// The full edition's ponder search runs without a time limit and leaves
// the table's lines alone; the earlier edition's keeps its (day-long) limit
// and stores its lines like any search.
TEST(EditionPolicy, PonderRules) {
  const struct {
    bool pondering;
    bool kestxTimed, kestxStores, kestTimed, kestStores;
  } cases[] = {{false, true, true, true, true}, {true, false, false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pondering);
    EXPECT_EQ(KestxPolicy::timeLimitApplies(c.pondering), c.kestxTimed);
    EXPECT_EQ(KestxPolicy::storesLines(c.pondering), c.kestxStores);
    EXPECT_EQ(KestPolicy::timeLimitApplies(c.pondering), c.kestTimed);
    EXPECT_EQ(KestPolicy::storesLines(c.pondering), c.kestStores);
  }
  EXPECT_EQ(KestxPolicy::PONDER_TIME_MS, NO_TIME_LIMIT);
  EXPECT_EQ(KestPolicy::PONDER_TIME_MS, 86'400'000);
}

// Each edition spends its clock by its own rule (search/time_control.h):
// 120 s on its own clock, 90 s on the other, 2 s increment.
TEST(EditionPolicy, TimeRules) {
  struct Case {
    int plies;
    int kestx, kest;  // milliseconds
  };
  // The full edition keeps 1000 ms back (b = 119000) and spreads it over
  // max(80 - plies / 2, 40) moves: before the 4th ply b / 80 = 1487; then
  // half the lead over the other clock and the increment, 0.5 x (119000 -
  // 92000) = 13500, with b / moves + 2000 (b / 75 = 1586 at ply 10, b / 50 =
  // 2380 at ply 60): 17086, capped at 7000 before ply 12, and 17880.
  // The earlier edition: 120000 / 80 = 1500 before the 2nd ply; then
  // 120000 / moves + 2000 - 100 with three quarters of the lead, 0.75 x
  // 28000 = 21000: 1600 + 1900 + 21000 = 24500, 2400 + 1900 + 21000 = 25300.
  const Case cases[] = {{0, 1487, 1500}, {1, 1487, 1500}, {10, 7000, 24500}, {60, 17880, 25300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plies);
    EXPECT_EQ(KestxPolicy::moveTime(120'000, 90'000, 2'000, c.plies), c.kestx);
    EXPECT_EQ(KestPolicy::moveTime(120'000, 90'000, 2'000, c.plies), c.kest);
  }
}

// Only the full edition resigns (search/game_rules.h has the rule).
TEST(EditionPolicy, OnlyTheFullEditionResigns) {
  SearchSettings s;
  s.resignThreshold = -600;
  s.ownTime = 60'001;
  EXPECT_TRUE(KestxPolicy::resigns(-600, s));
  EXPECT_FALSE(KestxPolicy::resigns(-599, s));
  EXPECT_FALSE(KestPolicy::resigns(-600, s));
  EXPECT_FALSE(KestPolicy::resigns(-9000, s));
}

// What a null-move search was asked for.
struct NullSearch {
  int calls = 0;
  Depth depth = 0;
  Score window = 0;
};

template <class State, class Options>
bool tried(State& state, const Board& board, Depth depth, bool checked, const Options& options,
           NullSearch& seen) {
  return state
      .tryNullMove(board, sideOf(board.sideToMove()), depth, checked, options,
                   [&](Depth d, Score window) {
                     ++seen.calls;
                     seen.depth = d;
                     seen.window = window;
                     return Score{0};
                   })
      .has_value();
}

// The full edition: none on the first path of an iteration, none for a side
// with 9 points of pieces or less (pawns not counted), none in check; the
// node after a null move skips its own. Depth - 12, window of 1.
TEST(EditionPolicy, FullEditionNullMove) {
  const NoSearchOptions none;
  const struct {
    const char* fen;
    bool tried;
  } material[] = {
      {"4k3/8/8/8/8/8/PPPPPPPP/3QK3 w - -", false},  // a queen: 9
      {"4k3/8/8/8/8/8/8/2RRK3 w - -", true},         // two rooks: 10
      {"4k3/8/8/8/8/8/8/1NBBK3 w - -", false},       // three minor pieces: 9
      {"4k3/8/8/8/8/8/8/NNBBK3 w - -", true},        // four: 12
  };
  for (const auto& c : material) {
    SCOPED_TRACE(c.fen);
    const Board board = testing::boardFromFen<X>(c.fen);
    KestxPolicy::SearchState state;
    state.iterationStarts();
    state.leafReached();
    NullSearch seen;
    EXPECT_EQ(tried(state, board, 20, false, none, seen), c.tried);
    if (c.tried) {
      EXPECT_EQ(seen.depth, 20 - 12);
      EXPECT_EQ(seen.window, 1);
    }
  }

  const Board board = testing::boardFromFen<X>("4k3/8/8/8/8/8/8/2RRK3 w - -");
  KestxPolicy::SearchState state;
  NullSearch seen;
  state.iterationStarts();
  EXPECT_TRUE(state.rootSearchesFullWindow());
  EXPECT_FALSE(tried(state, board, 20, false, none, seen));  // the first path
  state.leafReached();
  EXPECT_FALSE(state.rootSearchesFullWindow());
  EXPECT_FALSE(tried(state, board, 20, true, none, seen));  // in check
  EXPECT_TRUE(tried(state, board, 20, false, none, seen));
  EXPECT_FALSE(tried(state, board, 20, false, none, seen));  // the node after it
  EXPECT_TRUE(tried(state, board, 20, false, none, seen));
  state.iterationStarts();  // a new iteration forgets the null move
  state.leafReached();
  EXPECT_TRUE(tried(state, board, 20, false, none, seen));
  EXPECT_EQ(seen.calls, 3);
}

// The earlier edition: behind its switch, not in check, with more than
// MOVE_DEPTH_REDUCTION plies left, and never while another null move is in
// progress on the path. Depth - 1 - MOVE_DEPTH_REDUCTION, window of
// NULL_MOVE_WINDOW.
TEST(EditionPolicy, EarlierEditionNullMove) {
  const Board board = testing::boardFromFen<K>("4k3/8/8/8/8/8/PPPPPPPP/4K3 w - -");  // pawns only
  KestSearchOptions options;
  KestPolicy::SearchState state;
  state.iterationStarts();
  EXPECT_TRUE(state.rootSearchesFullWindow());
  NullSearch seen;
  const int r = options.weights.MOVE_DEPTH_REDUCTION;
  EXPECT_FALSE(tried(state, board, r, false, options, seen));
  EXPECT_TRUE(tried(state, board, r + 1, false, options, seen));
  EXPECT_EQ(seen.depth, 0);
  EXPECT_EQ(seen.window, options.weights.NULL_MOVE_WINDOW);
  EXPECT_FALSE(tried(state, board, 8, true, options, seen));
  EXPECT_TRUE(tried(state, board, 8, false, options, seen));  // one after another on no path
  options.nullMoveEnabled = false;
  EXPECT_FALSE(tried(state, board, 8, false, options, seen));
  options.nullMoveEnabled = true;
  options.weights.MOVE_DEPTH_REDUCTION = 4;
  options.weights.NULL_MOVE_WINDOW = 7;
  EXPECT_TRUE(tried(state, board, 8, false, options, seen));
  EXPECT_EQ(seen.depth, 3);
  EXPECT_EQ(seen.window, 7);

  // Below a null move the path tries none.
  bool nestedTried = true;
  const auto nested = state.tryNullMove(board, Side::White, 8, false, options, [&](Depth, Score) {
    NullSearch inner;
    nestedTried = tried(state, board, 8, false, options, inner);
    return Score{0};
  });
  EXPECT_TRUE(nested.has_value());
  EXPECT_FALSE(nestedTried);
  EXPECT_TRUE(tried(state, board, 8, false, options, seen));  // and after it again
}

}  // namespace
}  // namespace kest
