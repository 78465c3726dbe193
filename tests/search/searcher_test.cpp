// The search of the full program driven directly: mate and draw scores,
// colour symmetry, repeatability, the moves it may take from the table,
// interruption by input, and positions that stress its tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/libc_random.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/game_controller.h"
#include "search/main_search.h"
#include "search/move_ordering.h"
#include "tests/core/board_fixture.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/line_checks.h"

namespace kest {
namespace {

using testing::defenderLoses;
using testing::expectSameBoard;
using testing::legalMove;
using testing::matesWithin;
using testing::playMoves;
using testing::quietWalk;
using testing::setBoardFromFen;

constexpr Edition X = Edition::Kestx;
constexpr Score MATE_FOUND = EditionPolicy<X>::MATE_FOUND;
constexpr Score DRAW_SCORE = EditionPolicy<X>::DRAW_SCORE;

// Input the test controls: nothing waits until `waitFrom` polls have been
// made (0: from the first poll on), or until `waitNow` is set.
class ControlledInput : public TextInput {
 public:
  int get() override { return -1; }
  void unget(std::string_view) override {}
  bool waiting() override {
    ++polls;
    return waitNow || (waitFrom >= 0 && polls > waitFrom);
  }
  bool ended() const override { return false; }

  int waitFrom = -1;
  bool waitNow = false;
  int polls = 0;
};

// What the search reported, line by line.
struct Report {
  MoveList line;
  int depth;
  Score score;
  bool pondering;
  Move ponderMove;
};

// A game whose events nobody watches.
class SilentGame : public GameObserver {
 public:
  void engineMoved(Move) override {}
  void gameOver(GameResult) override {}
  void resigns() override {}
};

class RecordingReporter : public SearchReporter {
 public:
  void searchStarted() override { ++starts; }
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& p) override {
    reports.push_back({line, depth, score, p.pondering, p.ponderMove});
    if (onLine) onLine();
  }

  int starts = 0;
  std::vector<Report> reports;
  std::function<void()> onLine;
};

// A searcher over its own board and tables, with no time limit and no
// input unless a test asks for it.
class SearcherTest : public ::testing::Test {
 protected:
  SearcherTest() {
    LibcRandom random;
    generateKeys(keys, random);
    EXPECT_TRUE(table.allocate(1 << 18));
    EXPECT_TRUE(pawnTable.allocate());
    initBoard<X>(board);
    resetGameLine(board, StartRights{});
  }

  void load(const std::string& fen) { setBoardFromFen(board, fen); }

  // A fresh game: killers, history, both tables and the reports emptied.
  void fresh() {
    searcher.newGame();
    table.clear();
    pawnTable.clear();
    reporter.reports.clear();
  }

  Score thinkTo(int depth, MoveList& line) {
    limits.maxDepth = depth;
    return searcher.think(line, limits);
  }

  Move move(const std::string& text) {
    Move m = legalMove(board, text);
    EXPECT_FALSE(m.isNull()) << "not legal: " << text;
    return m;
  }

  bool isLegal(Move m) {
    MoveList list;
    generateLegalMoves<X>(board, list);
    return std::find(list.begin(), list.end(), m) != list.end();
  }

  HashKeys keys;
  Board board{keys};
  TranspositionTable table;
  PawnTable pawnTable;
  Evaluator evaluator{pawnTable};
  ControlledInput input;
  SearchLimits limits;  // no time limit
  RecordingReporter reporter;
  MainSearch<KestxPolicy> searcher{board, table, evaluator, input, reporter};
  // Pondering is the game's: the expected reply comes from the table.
  SearchSettings settings;
  SilentGame observer;
  NoBook noBook;
  GameController<X> game{board, searcher, table, settings, observer, noBook};
};

// ------------------------------------------------------------------ mates

struct MateCase {
  const char* fen;
  int mateIn;        // moves of the side to move
  Score score;       // 9999 - plies to the mate
  int foundAtDepth;  // iteration that first sees it (0: not pinned)
};

// A side mated at ply p scores p - 9999, so a mate in n moves is worth
// 9999 - (2n - 1) to the side that gives it; deepening stops there.
TEST_F(SearcherTest, MatesScoreByTheirDistance) {
  const MateCase cases[] = {
      {"k7/8/1K6/8/8/8/8/2Q5 w - -", 1, 9998, 2},
      {"r5k1/5ppp/8/8/8/8/5PPP/6K1 b - -", 1, 9998, 2},
      {"k7/8/2K5/8/8/8/8/7R w - -", 2, 9996, 0},
      {"k7/p7/1K6/8/8/8/8/7R w - -", 3, 9994, 0},
  };
  for (const MateCase& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    // The positions hold a mate in exactly this many moves.
    ASSERT_TRUE(matesWithin(board, c.mateIn));
    ASSERT_FALSE(matesWithin(board, c.mateIn - 1));
    fresh();
    MoveList line;
    const Score score = thinkTo(20, line);
    EXPECT_EQ(score, c.score);
    ASSERT_FALSE(reporter.reports.empty());
    const Report& last = reporter.reports.back();
    EXPECT_EQ(last.score, c.score);
    // Deepening ended with the iteration that found the mate.
    for (const Report& r : reporter.reports) {
      if (r.depth < last.depth) {
        EXPECT_LE(r.score, MATE_FOUND) << "depth " << r.depth;
      }
    }
    if (c.foundAtDepth) {
      EXPECT_EQ(last.depth, c.foundAtDepth);
    }
    // The first move really mates in the remaining moves.
    ASSERT_FALSE(line.empty());
    makeMove<X>(board, line[0]);
    EXPECT_TRUE(defenderLoses(board, c.mateIn - 1)) << shortMoveText(line[0]);
    unmakeMove<X>(board, line[0]);
  }
}

TEST_F(SearcherTest, MateInOneIsNotSeenByTheFirstIteration) {
  load("k7/8/1K6/8/8/8/8/2Q5 w - -");
  MoveList line;
  const Score score = thinkTo(1, line);
  EXPECT_LT(score, MATE_FOUND);
  EXPECT_GT(score, 500);
}

// The nodes after the mating move and after the stalemating move keep
// their own scores in the table: ply - 9999 for the side mated, 0 for the
// side stalemated, exact and without a move.
TEST_F(SearcherTest, MatedAndStalematedNodesStoreTheirScores) {
  load("k7/8/1K6/8/8/8/8/2Q5 w - -");
  MoveList line;
  ASSERT_EQ(thinkTo(2, line), 9998);
  struct NodeCase {
    const char* move;
    Score value;
  };
  for (const NodeCase& c : {NodeCase{"c1c8", 1 - MATE_SCORE}, NodeCase{"c1c7", 0}}) {
    SCOPED_TRACE(c.move);
    const Move m = move(c.move);
    makeMove<X>(board, m);
    const TTProbe p = table.probeEntry(board);
    ASSERT_TRUE(p.found());
    EXPECT_EQ(p.value(), c.value);
    EXPECT_EQ(p.flag(), EXACT);
    EXPECT_EQ(p.move().uInt, 0u);
    EXPECT_GT(p.depth(), 0);
    unmakeMove<X>(board, m);
  }
}

// Without a legal move think answers at once: an empty line, -9999 when in
// check and 0 otherwise, no search, nothing printed and nothing stored.
TEST_F(SearcherTest, ThinkWithoutLegalMoves) {
  struct Case {
    const char* fen;
    Score score;
  };
  const Case cases[] = {
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq -", -MATE_SCORE},
      {"7k/5Q2/6K1/8/8/8/8/8 b - -", 0},
      {"k7/2Q5/1K6/8/8/8/8/8 b - -", 0},
      {"8/8/8/8/8/5k2/5p2/5K2 w - -", 0},
  };
  limits.announceStart = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fen);
    load(c.fen);
    fresh();
    reporter.starts = 0;
    MoveList line{Move{E2, E4, WHITE_PAWN, EMPTY, EMPTY}};
    EXPECT_EQ(thinkTo(5, line), c.score);
    EXPECT_TRUE(line.empty());
    EXPECT_EQ(searcher.nodes(), 0u);
    EXPECT_TRUE(reporter.reports.empty());
    EXPECT_EQ(reporter.starts, 0);
    EXPECT_EQ(table.stores(), 0);
  }
}

// A retrieved line longer than the depth is returned with its stored
// score and no search; a single legal move is returned at once with 0.
TEST_F(SearcherTest, ShortcutsWithoutSearching) {
  MoveList stored;
  for (const char* t : {"e2e4", "e7e5", "g1f3"}) {
    stored.push_back(move(t));
    makeMove<X>(board, stored.back());
  }
  for (std::size_t i = stored.size(); i-- > 0;) unmakeMove<X>(board, stored[i]);
  table.storeLine(board, 123, stored);
  MoveList line;
  EXPECT_EQ(thinkTo(2, line), 123);
  EXPECT_EQ(line, stored);
  EXPECT_EQ(searcher.nodes(), 0u);
  ASSERT_EQ(reporter.reports.size(), 1u);
  EXPECT_EQ(reporter.reports[0].depth, 3);
  EXPECT_EQ(reporter.reports[0].score, 123);

  load("1r5k/8/8/8/8/8/8/K7 w - -");  // Ka2 is the only move
  fresh();
  EXPECT_EQ(thinkTo(10, line), 0);
  EXPECT_EQ(line, MoveList{move("a1a2")});
  EXPECT_TRUE(reporter.reports.empty());
}

// ------------------------------------------------------------------ draws

// White is a queen up; the knight shuffles Ng1-f3-g1 against Ke8-e7-e8.
const char* QUEEN_UP = "4k3/8/8/8/8/8/8/Q3K1N1 w - -";
const std::vector<std::string> SHUFFLE = {"g1f3", "e8e7", "f3g1", "e7e8", "g1f3", "e8e7", "f3g1", "e7e8"};

// The root move that brings a position for the third time (counting the
// position it makes) scores -80 for the side that plays it, however well
// that side stands; one repetition fewer and it keeps its real score.
TEST_F(SearcherTest, RootMoveIntoAThirdOccurrenceScoresTheDraw) {
  struct Case {
    std::size_t shufflePlies;
    bool draw;
  };
  for (const Case c : {Case{8, true}, Case{4, false}}) {
    SCOPED_TRACE(c.shufflePlies);
    load(QUEEN_UP);
    playMoves(board, {SHUFFLE.begin(), SHUFFLE.begin() + static_cast<long>(c.shufflePlies)});
    fresh();
    // A stored line makes Ng1-f3 the first root move searched, so that the
    // root reports its score.
    const Move nf3 = move("g1f3");
    table.storeLine(board, 0, MoveList{nf3});
    MoveList line;
    const Score score = thinkTo(1, line);
    ASSERT_GE(reporter.reports.size(), 2u);
    const Report& first = reporter.reports[1];  // [0] is the retrieved line
    ASSERT_FALSE(first.line.empty());
    EXPECT_EQ(first.line[0], nf3);
    if (c.draw)
      EXPECT_EQ(first.score, DRAW_SCORE);
    else
      EXPECT_GT(first.score, 500);
    // The engine plays on with its extra queen either way.
    EXPECT_GT(score, 500);
    ASSERT_FALSE(line.empty());
    if (c.draw) {
      EXPECT_NE(line[0], nf3);
    }
  }
}

// Inside the search the node where a position stands for the third time
// scores -80 for its side to move (stored exact, without a move); the
// second occurrence does not. The position the game line starts from
// counts as one of them.
TEST_F(SearcherTest, ThirdOccurrenceInsideTheSearchScoresTheDraw) {
  struct Case {
    std::size_t shufflePlies;
    bool draw;
  };
  // The game line starts after Ng1-f3, the position Ke7-e8 and Ng1-f3
  // bring back.
  const std::vector<std::string> shuffle = {"e8e7", "f3g1", "e7e8", "g1f3", "e8e7", "f3g1"};
  for (const Case c : {Case{6, true}, Case{2, false}}) {
    SCOPED_TRACE(c.shufflePlies);
    load("4k3/8/8/8/8/5N2/8/Q3K3 b - -");
    playMoves(board, {shuffle.begin(), shuffle.begin() + static_cast<long>(c.shufflePlies)});
    ASSERT_EQ(board.sideToMove(), BLACK_SIDE);
    fresh();
    // Ke7-e8 and Ng1-f3 bring back the position after the first Ng1-f3.
    // Two shallow records make them the first moves tried at iteration 2
    // (they form a retrieved line of two moves) without ending either node
    // by themselves, so that the search reaches that position.
    const Move ke8 = move("e7e8");
    table.storeEntry(board, 0, ke8, 5, EXACT);
    makeMove<X>(board, ke8);
    const Move nf3 = move("g1f3");
    table.storeEntry(board, 0, nf3, 3, EXACT);
    unmakeMove<X>(board, ke8);
    MoveList line;
    thinkTo(2, line);
    ASSERT_FALSE(reporter.reports.empty());
    EXPECT_EQ(reporter.reports[0].line, (MoveList{ke8, nf3}));
    makeMove<X>(board, ke8);
    makeMove<X>(board, nf3);
    const TTProbe p = table.probeEntry(board);
    ASSERT_TRUE(p.found());
    if (c.draw) {
      EXPECT_EQ(p.value(), DRAW_SCORE);
      EXPECT_EQ(p.flag(), EXACT);
      EXPECT_EQ(p.move().uInt, 0u);
    } else {
      EXPECT_LT(p.value(), -500);  // black, a queen down
    }
    unmakeMove<X>(board, nf3);
    unmakeMove<X>(board, ke8);
  }
}

// A node after exactly 100 reversible plies is not yet drawn; after 101 it
// is. With 100 plies behind the root every root move makes the 101st, so
// the whole position scores -80, rook up or not.
TEST_F(SearcherTest, FiftyMoveRuleDrawsAfterMoreThan100ReversiblePlies) {
  struct Case {
    const char* fen;
    int plies;
    bool draw;
  };
  const Case cases[] = {
      {"8/8/8/4k3/8/8/8/R3K3 b - -", 99, false},
      {"8/8/8/4k3/8/8/8/R3K3 w - -", 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plies);
    load(c.fen);
    ASSERT_EQ(quietWalk(board, c.plies).size(), static_cast<std::size_t>(c.plies));
    ASSERT_EQ(board.sideToMove(), WHITE_SIDE);
    fresh();
    MoveList line;
    const Score score = thinkTo(1, line);
    if (c.draw)
      EXPECT_EQ(score, DRAW_SCORE);
    else
      EXPECT_GT(score, 300);
  }
}

// ------------------------------------------------------------- symmetry

// The colour-flipped twin of a FEN line: ranks mirrored, colours and the
// side to move swapped, castling letters swapped, e.p. square mirrored.
std::string flipFen(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling = "-", ep = "-";
  in >> placement >> side >> castling >> ep;
  std::vector<std::string> ranks;
  std::string rank;
  for (char ch : placement + "/") {
    if (ch == '/') {
      ranks.push_back(rank);
      rank.clear();
    } else {
      rank += std::isalpha(static_cast<unsigned char>(ch))
                  ? static_cast<char>(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch)
                                                                                   : std::toupper(ch))
                  : ch;
    }
  }
  std::string flipped;
  for (std::size_t i = ranks.size(); i-- > 0;) flipped += ranks[i] + (i ? "/" : "");
  std::string rights;
  for (char ch : std::string("KQkq"))
    if (castling.find(static_cast<char>(std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch)
                                                                                     : std::toupper(ch))) !=
        std::string::npos)
      rights += ch;
  if (rights.empty()) rights = "-";
  std::string epFlipped = ep == "-" ? ep : std::string{ep[0], static_cast<char>('1' + '8' - ep[1])};
  return flipped + (side == "w" ? " b " : " w ") + rights + " " + epFlipped;
}

// The coordinate text of a move seen from the other side of the board.
std::string mirrored(const std::string& text) {
  std::string t = text;
  t[1] = static_cast<char>('1' + '8' - t[1]);
  t[3] = static_cast<char>('1' + '8' - t[3]);
  return t;
}

TEST(FlipFen, MirrorsRanksColoursAndRights) {
  EXPECT_EQ(flipFen("r3k2r/p7/8/3pP3/8/8/8/R3K2R w Kq d6"), "r3k2r/8/8/8/3Pp3/8/P7/R3K2R b Qk d3");
  EXPECT_EQ(mirrored("e2e4"), "e7e5");
}

// A position and its colour-flipped twin, searched to the same depth from a
// fresh start, give the same score and the mirrored best move.
TEST_F(SearcherTest, ColourFlippedTwinsSearchAlike) {
  const char* positions[] = {
      "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -",
      "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPP3PP/R2Q1R1K w - -",
      "rnbqkbnr/ppp1pppp/8/8/3pP3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
  };
  for (const char* fen : positions) {
    SCOPED_TRACE(fen);
    MoveList line;
    load(fen);
    fresh();
    const Score score = thinkTo(4, line);
    ASSERT_FALSE(line.empty());
    const std::string best = coordinateText(line[0]);
    load(flipFen(fen));
    fresh();
    const Score twinScore = thinkTo(4, line);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(twinScore, score);
    EXPECT_EQ(coordinateText(line[0]), mirrored(best));
  }
}

// ---------------------------------------------------------- repeatability

// The same fixed-depth search after a new game and a cleared table visits
// the same nodes and finds the same line; the pawn table is a pure cache.
TEST_F(SearcherTest, SameSearchTwiceGivesTheSameNodeCount) {
  const char* fen = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq -";
  struct Run {
    Score score;
    std::uint64_t nodes;
    MoveList line;
  };
  auto runOnce = [&](bool clearPawnTable) {
    load(fen);
    searcher.newGame();
    table.clear();
    if (clearPawnTable) pawnTable.clear();
    Run r;
    r.score = thinkTo(5, r.line);
    r.nodes = searcher.nodes();
    return r;
  };
  const Run a = runOnce(true), b = runOnce(true), c = runOnce(false);
  EXPECT_GT(a.nodes, 1000u);
  EXPECT_EQ(b.nodes, a.nodes);
  EXPECT_EQ(b.score, a.score);
  EXPECT_EQ(b.line, a.line);
  EXPECT_EQ(c.nodes, a.nodes);
  EXPECT_EQ(c.line, a.line);
}

// ------------------------------------------- moves taken from the table

// The table's signature does not see castling and e.p. rights, so a line
// stored where a move was legal can be found again where it is not. No
// path of the search may play or ponder such a move.
struct RightsCase {
  const char* name;
  const char* withRight;
  const char* withoutRight;
  std::vector<std::string> stored;  // coordinate moves, legal with the right
};

const RightsCase RIGHTS_CASES[] = {
    {"en passant", "4k3/8/8/3pP3/8/8/8/4K3 w - d6", "4k3/8/8/3pP3/8/8/8/4K3 w - -", {"e5d6", "e8d7"}},
    {"castling", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "r3k2r/8/8/8/8/8/8/R3K2R w kq -", {"e1g1", "e8c8"}},
};

void PrintTo(const RightsCase& c, std::ostream* os) { *os << c.name; }

class StoredIllegalMoveTest : public SearcherTest, public ::testing::WithParamInterface<RightsCase> {
 protected:
  // Stores the line where it is legal and sets up the position where its
  // first move is not; returns that first move.
  Move prepare() {
    const RightsCase& c = GetParam();
    load(c.withRight);
    fresh();
    MoveList stored;
    for (const std::string& t : c.stored) {
      stored.push_back(move(t));
      makeMove<X>(board, stored.back());
    }
    for (std::size_t i = stored.size(); i-- > 0;) unmakeMove<X>(board, stored[i]);
    table.storeLine(board, 100, stored);
    const Key before = board.signature();
    load(c.withoutRight);
    EXPECT_EQ(board.signature(), before);  // same placement, same record
    EXPECT_FALSE(isLegal(stored[0]));
    return stored[0];
  }
};

// The stored line is longer than the depth, so a line taken as retrieved
// would be returned without searching.
TEST_P(StoredIllegalMoveTest, DepthOneSearchPlaysALegalMove) {
  const Move illegal = prepare();
  MoveList line;
  thinkTo(1, line);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(isLegal(line[0])) << shortMoveText(line[0]);
  EXPECT_NE(line[0], illegal);
  for (const Report& r : reporter.reports) {
    ASSERT_FALSE(r.line.empty());
    EXPECT_NE(r.line[0], illegal);
  }
}

// Input waiting from the start: the retrieved line is dropped at its
// illegal move, so the search completes its first iteration and plays its
// move; it must not be the illegal one.
TEST_P(StoredIllegalMoveTest, InterruptedSearchPlaysALegalMove) {
  const Move illegal = prepare();
  input.waitFrom = 0;
  MoveList line;
  thinkTo(8, line);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(isLegal(line[0]));
  EXPECT_NE(line[0], illegal);
}

// Pondering makes the opponent's expected reply from the table: there is
// no legal one here, so it ponders on all moves and restores the board.
TEST_P(StoredIllegalMoveTest, PonderDoesNotMakeTheMove) {
  const Move illegal = prepare();
  const Board before = board;
  input.waitFrom = static_cast<int>(65536 / POLL_INTERVAL);  // stops after some 65,000 nodes
  game.ponder();
  expectSameBoard(board, before);
  ASSERT_FALSE(reporter.reports.empty());
  for (const Report& r : reporter.reports) {
    EXPECT_TRUE(r.pondering);
    EXPECT_TRUE(r.ponderMove.isNull());  // pondering on all moves
    ASSERT_FALSE(r.line.empty());
    EXPECT_NE(r.line[0], illegal);
  }
}

std::string rightsCaseName(const ::testing::TestParamInfo<RightsCase>& p) {
  return p.param.name == std::string("castling") ? "Castling" : "EnPassant";
}

INSTANTIATE_TEST_SUITE_P(Rights, StoredIllegalMoveTest, ::testing::ValuesIn(RIGHTS_CASES), rightsCaseName);

// A record of another placement with the same signature (keys that
// collide, a damaged table) can hold a move that does not fit the position
// at all. An exact hit still gives its score, but the move stays out of
// the line, and storing the line never makes it.
TEST_F(SearcherTest, ExactHitWithAMoveThatDoesNotFitKeepsItOutOfTheLine) {
  fresh();
  const Move e4 = move("e2e4");
  makeMove<X>(board, e4);
  // Black castling with its king-side men still at home cannot be played.
  table.storeEntry(board, -5000, BLACK_OO_CASTL, 400, EXACT);
  unmakeMove<X>(board, e4);
  const Board before = board;
  MoveList line;
  EXPECT_EQ(thinkTo(2, line), 5000);
  ASSERT_EQ(line.size(), 1u);
  EXPECT_EQ(line[0], e4);
  for (const Report& r : reporter.reports)
    EXPECT_EQ(std::find(r.line.begin(), r.line.end(), BLACK_OO_CASTL), r.line.end());
  expectSameBoard(board, before);
}

TEST_F(SearcherTest, StoreLineStopsAtAMoveThatDoesNotFit) {
  fresh();
  const Move e4 = move("e2e4");
  const Board before = board;
  table.storeLine(board, 30, MoveList{e4, BLACK_OO_CASTL, move("g1f3")});
  expectSameBoard(board, before);
  MoveList retrieved;
  table.retrieveLine(board, retrieved);
  EXPECT_EQ(retrieved, MoveList{e4});
  // Nothing was written from the position where the line went wrong on.
  makeMove<X>(board, e4);
  EXPECT_FALSE(table.probeEntry(board).found());
  unmakeMove<X>(board, e4);
}

// ------------------------------------------------------------- input

// Input already waiting when think starts (a stop sent right after the
// search was asked for) is acted on once the first iteration is complete:
// the move played is that iteration's best, with its score, never a move
// nobody searched. The line stays in the input for the command loop.
TEST_F(SearcherTest, InputWaitingAtTheStartStopsAfterTheFirstIteration) {
  const char* positions[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "4k3/8/8/8/8/8/8/4K2R b K -",
      // Qxf7 mates: the first root move in order does not.
      "r1bqkbnr/pppp1ppp/2n5/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq -",
  };
  for (const char* fen : positions) {
    SCOPED_TRACE(fen);
    load(fen);
    fresh();
    MoveList expected;
    const Score depthOne = thinkTo(1, expected);
    load(fen);
    fresh();
    StringInput typed("d\n");  // a line typed ahead
    ASSERT_TRUE(typed.waiting());
    MainSearch<KestxPolicy> s(board, table, evaluator, typed, reporter);
    limits.maxDepth = 10;
    MoveList line;
    EXPECT_EQ(s.think(line, limits), depthOne);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line[0], expected[0]);
    EXPECT_TRUE(isLegal(line[0]));
    EXPECT_LT(s.nodes(), 1000u);
    ASSERT_FALSE(reporter.reports.empty());
    EXPECT_EQ(reporter.reports.back().depth, 1);
    EXPECT_TRUE(typed.waiting());  // the line stays for the command loop
  }
}

// Pondering runs without a time limit until input arrives; it ponders on
// the opponent's expected reply, reports as pondering, and restores the
// board and the depth.
TEST_F(SearcherTest, PonderSearchesAfterTheExpectedReplyUntilInput) {
  MoveList line;
  thinkTo(3, line);
  ASSERT_GE(line.size(), 2u);
  makeMove<X>(board, line[0]);  // the engine's move; line[1] is expected
  const Move expected = line[1];
  const Board before = board;
  reporter.reports.clear();
  reporter.starts = 0;
  settings.maxTime = 0;  // the time per move plays no part in pondering
  input.polls = 0;
  input.waitFrom = 4;
  game.ponder();
  expectSameBoard(board, before);
  EXPECT_GT(searcher.nodes(), 4u * POLL_INTERVAL);  // ran until the input came
  ASSERT_FALSE(reporter.reports.empty());
  for (const Report& r : reporter.reports) {
    EXPECT_TRUE(r.pondering);
    EXPECT_EQ(r.ponderMove, expected);
  }
  EXPECT_EQ(reporter.starts, 0);  // no column header while pondering
}

// A ponder search takes no notice of a time limit that has run out: the
// limit counts from the ponder hit. The same search in the engine's own
// time stops at its first look at the clock.
TEST_F(SearcherTest, APonderSearchIgnoresTheTimeLimit) {
  load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -");
  for (bool pondering : {true, false}) {
    SCOPED_TRACE(pondering);
    fresh();
    limits.pondering = pondering;
    limits.maxTimeMs = 0;
    MoveList line;
    thinkTo(5, line);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(!reporter.reports.empty() && reporter.reports.back().depth == 5, pondering);
  }
}

// ------------------------------------------------- big positions, deep searches

// Fifteen queens against a full army: more quiet moves than the 128 the
// ordering once had room for, and a material index beyond the
// evaluation's scaling tables, searched to depth 3 (the score stays below
// the mate bound, so deepening goes on).
const char* FIFTEEN_QUEENS = "rnbqkbnr/pppppppp/8/Q2QQ1Q1/Q6Q/Q2Q3Q/KQQ5/3QQ1QQ w - -";

TEST_F(SearcherTest, FifteenQueensOrderEveryMoveAndSearch) {
  load(FIFTEEN_QUEENS);
  MoveList moves;
  generateMoves<X>(board, WHITE_SIDE, allTargets(board, WHITE_SIDE), moves);
  const auto quiet =
      std::count_if(moves.begin(), moves.end(), [](Move m) { return !isCaptureOrPromotion(m); });
  ASSERT_GT(quiet, 128);
  MoveList ordered = moves;
  SearchHistory history;
  MoveOrderer orderer(board, history);
  orderer.orderMoves(0, ordered, Move{});
  auto sorted = [](MoveList l) {
    std::sort(l.begin(), l.end(), [](Move a, Move b) { return a.uInt < b.uInt; });
    return l;
  };
  EXPECT_EQ(sorted(ordered), sorted(moves));
  MoveList line;
  const Score score = thinkTo(3, line);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(isLegal(line[0]));
  EXPECT_LT(score, MATE_FOUND);
  ASSERT_FALSE(reporter.reports.empty());
  EXPECT_EQ(reporter.reports.back().depth, 3);
}

// Depth 64 with check extensions reaches plies beyond the killer tables;
// the time limit ends these searches.
TEST_F(SearcherTest, DepthSixtyFourInSimpleEndgames) {
  const char* positions[] = {
      "8/8/8/4k3/8/8/8/KQ6 w - -",
      "8/8/4k3/8/8/3K4/8/8 w - -",
      "8/8/8/3k4/8/8/3P4/3K4 w - -",
      "8/8/8/3k4/8/2q5/8/K7 w - -",
  };
  limits.maxTimeMs = 300;
  for (const char* fen : positions) {
    SCOPED_TRACE(fen);
    load(fen);
    fresh();
    MoveList line;
    thinkTo(64, line);
    ASSERT_FALSE(line.empty());
    EXPECT_TRUE(isLegal(line[0]));
  }
}

// A game line far longer than 300 plies, then a deep search on top of it.
TEST_F(SearcherTest, SearchAfterAVeryLongGame) {
  load("4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - -");
  const std::vector<std::string> walk = quietWalk(board, 360, 40);
  ASSERT_EQ(walk.size(), 360u);
  ASSERT_EQ(board.plyCount(), 360);
  const Board before = board;
  MoveList line;
  thinkTo(8, line);
  ASSERT_FALSE(line.empty());
  EXPECT_TRUE(isLegal(line[0]));
  expectSameBoard(board, before);
}

}  // namespace
}  // namespace kest
