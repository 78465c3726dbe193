// The full-strength evaluation: the rule of each term on hand-worked
// positions, colour symmetry, the pawn cache's transparency, the blend of
// the phases at its boundaries, and a fixed search with it.

#include "search/full_evaluation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/fen.h"
#include "core/libc_random.h"
#include "core/text_input.h"
#include "search/evaluation.h"
#include "search/full_evaluation_weights.h"
#include "search/kestx_policy.h"
#include "search/main_search.h"
#include "search/pawn_table.h"
#include "search/search_reporter.h"

namespace kest {
namespace {

void setUp(Board& board, const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side, castling = "-", ep = "-";
  in >> placement >> side >> castling >> ep;
  const Result<> set = setupFEN<Edition::Kestx>(board, placement, side, castling, ep);
  ASSERT_TRUE(set.ok()) << fen << ": " << set.message();
}

// The colour-flipped twin of a FEN: ranks in the other order, colours and
// the side to move exchanged (castling and en passant dropped).
std::string flipped(const std::string& fen) {
  std::istringstream in(fen);
  std::string placement, side;
  in >> placement >> side;
  std::vector<std::string> ranks;
  std::istringstream rankText(placement);
  for (std::string rank; std::getline(rankText, rank, '/');) ranks.push_back(rank);
  std::string out;
  for (auto it = ranks.rbegin(); it != ranks.rend(); ++it) {
    for (char c : *it)
      out += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                         : static_cast<char>(std::toupper(c));
    if (it + 1 != ranks.rend()) out += '/';
  }
  return out + (side == "w" ? " b" : " w");
}

class FullEvaluationTest : public ::testing::Test {
 protected:
  FullEvaluationTest() {
    LibcRandom random;
    generateKeys(keys, random);
  }

  Board board(const std::string& fen) {
    Board b(keys);
    setUp(b, fen);
    return b;
  }

  HashKeys keys;
};

// Positions of every kind: openings, middle games with attacks on the
// king, passed pawns, end games with scaled end-game parts, the corner
// rule of king, bishop and knight.
const char* const POSITIONS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w",
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b",
    "r4rk1/pp3ppp/2n1b3/q1pp4/3P4/P1PBPN2/4QPPP/R4RK1 w",
    "2r3k1/5ppp/p3p3/1p1nP3/3P4/1Q3N2/PP3PPP/6K1 w",
    "6k1/5ppp/8/1P6/8/8/5PPP/6K1 b",
    "8/8/4k3/8/8/3b4/5K2/2B5 w",
    "8/3k4/8/8/8/8/2BNK3/8 w",
    "r3k2r/1bqnbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPPQ2PP/2KR3R w",
    "8/1p3k2/p1p2p2/P1P2P2/1P4K1/8/8/8 w",
    "4r1k1/3q1pp1/p2p3p/1p1Pn3/1P2P1Q1/P5R1/5PPP/6K1 b",
    "7k/6pp/8/8/8/8/1r6/R5K1 w",
    "3k4/8/8/8/8/8/8/2RNK3 b",
};

TEST_F(FullEvaluationTest, ColourFlippedTwinScoresTheSame) {
  FullEvaluator evaluator;
  for (const char* fen : POSITIONS) {
    const Board b = board(fen);
    const Board twin = board(flipped(fen));
    EXPECT_EQ(evaluator.evaluate(b), evaluator.evaluate(twin)) << fen << " against " << flipped(fen);
  }
}

TEST_F(FullEvaluationTest, StartPositionScoresTheTempoAlone) {
  FullEvaluator evaluator;
  const Weight tempo = FULL_WEIGHTS.at(Field::Tempo);
  EXPECT_EQ(evaluator.evaluate(board(POSITIONS[0])), tempo.mg);
}

// A cached pawn record gives what computing it gives: the same positions
// through a cache of one record (every look-up after another position a
// miss), a large cache scored twice (the second time all hits), and the
// traced evaluation, which computes without a cache.
TEST_F(FullEvaluationTest, PawnCacheHitScoresAsAMiss) {
  FullEvaluator large(FULL_WEIGHTS);
  FullEvaluator single(FULL_WEIGHTS, 1);
  EvaluationTrace trace;
  for (int round = 0; round < 2; ++round)
    for (const char* fen : POSITIONS) {
      const Board b = board(fen);
      const Score computed = traceEvaluation(b, FULL_WEIGHTS, trace);
      EXPECT_EQ(large.evaluate(b), computed) << fen << " round " << round;
      EXPECT_EQ(single.evaluate(b), computed) << fen << " round " << round;
    }
}

struct TaperCase {
  int mg, eg, phase, scale, expected;
};

TEST(FullEvaluationTaper, BlendsThePhasesAtTheirBoundaries) {
  const TaperCase cases[] = {
      {100, -40, MAX_PHASE, FULL_SCALE, 100},  // middle game alone
      {100, -40, 0, FULL_SCALE, -40},          // end game alone
      {100, -40, 12, FULL_SCALE, 30},          // half of each
      {100, 40, 23, FULL_SCALE, 97},           // (2300 + 40) / 24 = 97.5, truncated
      {-100, -40, 23, FULL_SCALE, -97},        // truncated towards zero
      {100, 80, 0, FULL_SCALE / 2, 40},        // end game halved
      {100, 80, 0, 0, 0},                      // end game gone
      {100, 81, 0, FULL_SCALE / 4, 20},        // 81 / 4 = 20.25, truncated
      {100, -81, 0, FULL_SCALE / 4, -20},      // and towards zero
      {100, 80, MAX_PHASE, 0, 100},            // the scale leaves the middle game alone
  };
  for (const TaperCase& c : cases)
    EXPECT_EQ(taper(c.mg, c.eg, c.phase, c.scale), c.expected)
        << c.mg << ", " << c.eg << " at phase " << c.phase << " scale " << c.scale;
}

TEST_F(FullEvaluationTest, PhaseCountsThePiecesUpToTheStartPosition) {
  const std::pair<const char*, int> cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", 24},
      {"4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w", 0},
      {"4k3/8/8/8/8/8/8/3QK3 w", 4},
      {"4k3/8/8/8/8/8/8/1NBRK3 w", 4},
      {"qqqqkqqq/8/8/8/8/8/8/QQQQKQQQ w", 24},  // fourteen queens: still 24
      {"r3k3/8/8/8/8/8/8/3QK1n1 w", 7},
  };
  for (const auto& [fen, phase] : cases) EXPECT_EQ(gamePhase(board(fen)), phase) << fen;
}

// How often a term counts in a position, white's uses less black's:
// hand-worked from each term's rule.
struct TermCase {
  const char* fen;
  Field field;
  int index;
  int expected;
};

const TermCase TERM_CASES[] = {
    // Rooks on open and half-open files, and not on a file with an own pawn.
    {"2k5/8/8/8/8/8/8/3RK3 w", Field::RookOpenFile, 0, 1},
    {"2k5/3p4/8/8/8/8/8/3RK3 w", Field::RookOpenFile, 0, 0},
    {"2k5/3p4/8/8/8/8/8/3RK3 w", Field::RookHalfOpenFile, 0, 1},
    {"2k5/3p4/8/8/8/8/3P4/3RK3 w", Field::RookHalfOpenFile, 0, 0},
    // Hemmed: both neighbours on the rank own men; the edge counts as one.
    {"4k3/8/8/8/8/8/8/RN2K3 w", Field::RookHemmed, 0, 1},
    {"4k3/8/8/8/8/8/8/Rn2K3 w", Field::RookHemmed, 0, 0},
    {"4k3/8/8/8/8/8/8/1NRBK3 w", Field::RookHemmed, 0, 1},
    // A passed pawn on the 5th rank: c6 is no neighbouring file of e5.
    {"4k3/8/2p5/4P3/8/8/8/4K3 w", Field::PassedRank, 4, 1},
    {"4k3/3p4/8/4P3/8/8/8/4K3 w", Field::PassedRank, 4, 0},
    // Its path: free, merely not free (a man further ahead), blocked.
    {"7k/8/8/4P3/8/8/8/4K3 w", Field::PassedFreePath, 4, 1},
    {"4k3/8/8/4P3/8/8/8/4K3 w", Field::PassedFreePath, 4, 0},
    {"4k3/8/8/4P3/8/8/8/4K3 w", Field::PassedBlocked, 4, 0},
    {"8/8/4k3/4P3/8/8/8/4K3 w", Field::PassedBlocked, 4, 1},
    // King distances to e6, times the rank steps above the 3rd (2 on the
    // 5th): own king e1 5 away, enemy king h8 3 away.
    {"7k/8/8/4P3/8/8/8/4K3 w", Field::PassedOwnKing, 0, 10},
    {"7k/8/8/4P3/8/8/8/4K3 w", Field::PassedEnemyKing, 0, 6},
    // On the 4th rank one step: e1 to e5 is 4; on the 3rd none counts.
    {"7k/8/8/8/4P3/8/8/4K3 w", Field::PassedOwnKing, 0, 4},
    {"7k/8/8/8/8/4P3/8/4K3 w", Field::PassedOwnKing, 0, 0},
    // A black passed pawn on its 7th rank (a2) against a white one on its 4th.
    {"4k3/8/8/8/4P3/8/p7/4K3 w", Field::PassedRank, 6, -1},
    {"4k3/8/8/8/4P3/8/p7/4K3 w", Field::PassedRank, 3, 1},
    // Doubled: only the rear pawn; isolated: both.
    {"4k3/8/8/8/8/4P3/4P3/4K3 w", Field::Doubled, 0, 1},
    {"4k3/8/8/8/8/4P3/4P3/4K3 w", Field::Isolated, 0, 2},
    {"4k3/8/8/8/8/4P3/3PP3/4K3 w", Field::Isolated, 0, 0},
    // Backward: e3 has no own pawn on d or f below it and no enemy pawn in
    // front; d4 has e3 behind it. An enemy pawn on the file takes it back.
    {"4k3/8/8/8/3P4/4P3/8/4K3 w", Field::Backward, 0, 1},
    {"4k3/4p3/8/8/3P4/4P3/8/4K3 w", Field::Backward, 0, 0},
    // Lone on its file, and the tropism of a pawn six squares from the
    // enemy king.
    {"4k3/8/8/8/8/8/4P3/4K3 w", Field::LoneFile, 0, 1},
    {"4k3/4p3/8/8/8/8/4P3/4K3 w", Field::LoneFile, 0, 0},
    {"4k3/8/8/8/8/8/4P3/4K3 w", Field::PawnTropism, 6, 1},
    // Connected: d4 beside e4 (both on the 4th), e4 defended by d3.
    {"4k3/8/8/8/3PP3/8/8/4K3 w", Field::Connected, 3, 2},
    {"4k3/8/8/8/4P3/3P4/8/4K3 w", Field::Connected, 3, 1},
    {"4k3/8/8/8/4P3/3P4/8/4K3 w", Field::Connected, 2, 0},
    // Outposts: d5 defended by e4 and no black pawn on c or e ahead of it;
    // c7 can drive it off.
    {"4k3/8/8/3N4/4P3/8/8/4K3 w", Field::KnightOutpost, 0, 1},
    {"4k3/2p5/8/3N4/4P3/8/8/4K3 w", Field::KnightOutpost, 0, 0},
    {"4k3/8/8/8/3N4/4P3/8/4K3 w", Field::KnightOutpost, 0, 1},
    {"4k3/8/8/8/8/3N4/4P3/4K3 w", Field::KnightOutpost, 0, 0},  // the 3rd rank
    {"7k/8/3N4/4P3/8/8/8/4K3 w", Field::KnightOutpost, 0, 1},   // the 6th
    {"4k3/3N4/4P3/8/8/8/8/4K3 w", Field::KnightOutpost, 0, 0},  // the 7th
    // Threats: the e4 pawn attacks the knight on d5, which nothing defends.
    {"4k3/8/8/3n4/4P3/8/8/4K3 w", Field::ThreatByPawn, KNIGHT_INDEX, 1},
    {"4k3/8/8/3n4/4P3/8/8/4K3 w", Field::Hanging, 0, 1},
    {"4k3/8/4p3/3n4/4P3/8/8/4K3 w", Field::Hanging, 0, 0},
    // A knight on e3 attacks the rook on d5, a rook on d1 the knight on d5.
    {"4k3/8/8/3r4/8/4N3/8/4K3 w", Field::ThreatByMinor, ROOK_INDEX, 1},
    {"4k3/8/8/3n4/8/8/8/3RK3 w", Field::ThreatByRook, KNIGHT_INDEX, 1},
    // Mobility: a knight on a1 reaches b3 and c2; one on d4 all eight but
    // f5, which black's pawn e6 attacks (e6 itself counts).
    {"7k/8/8/8/8/8/8/N6K w", Field::KnightMobility, 2, 1},
    {"7k/8/4p3/8/3N4/8/8/7K w", Field::KnightMobility, 7, 1},
    // Bishop pair and a lone bishop's pawns on its colour.
    {"4k3/8/8/8/8/8/8/2B1KB2 w", Field::BishopPair, 0, 1},
    {"4k3/8/8/8/8/8/1P1P4/2B1K3 w", Field::BadBishop, 0, 2},
    // Shelter of a king on g1 behind f2, g2, h2: each file's own pawn on the
    // 2nd rank; black's king on g8 has no own pawn on its wing (its edge
    // file h holds white's pawn, so it is not empty).
    {"6k1/8/8/8/8/8/5PPP/6K1 w", Field::Shelter, 4 * EDGE_FILE + SHELTER_RANK2, 1},
    {"6k1/8/8/8/8/8/5PPP/6K1 w", Field::Shelter, 4 * INNER_FILE + SHELTER_RANK2, 1},
    {"6k1/8/8/8/8/8/5PPP/6K1 w", Field::Shelter, 4 * MIDDLE_FILE + SHELTER_NONE, -1},
    {"6k1/8/8/8/8/8/5PPP/6K1 w", Field::Storm, 4 * MIDDLE_FILE + SHELTER_NONE, 0},
    // Storm: black's pawn on g3 is on white's 3rd rank of the g file.
    {"6k1/8/8/8/8/6p1/5P1P/6K1 w", Field::Storm, 4 * MIDDLE_FILE + SHELTER_RANK3, 1},
    // The h file empty: the edge file's penalty instead of its two parts
    // (black's king on d8 counts its open files instead).
    {"3k4/8/8/8/8/8/5PP1/6K1 w", Field::EmptyEdgeFile, 0, 1},
    {"3k4/8/8/8/8/8/5PP1/6K1 w", Field::Shelter, 4 * EDGE_FILE + SHELTER_NONE, 0},
    {"3k4/8/8/8/8/8/5PP1/6K1 w", Field::OpenFileNearKing, 0, -3},
    // A king on e1: its three files without pawns; a pawn of either colour
    // closes a file.
    {"6k1/8/8/8/8/8/8/4K3 w", Field::OpenFileNearKing, 0, 3},
    {"6k1/8/3p4/8/8/8/5P2/4K3 w", Field::OpenFileNearKing, 0, 1},
    // Attack units on the king's zone (g8 and its neighbours): queen h5
    // (h7, h8, f7: 3 squares x 5) and knight f5 (g7: 1 x 2) = 17 units of
    // two attackers; one attacker alone counts nothing.
    {"6k1/8/8/5N1Q/8/8/8/4K3 w", Field::KingAttack, 17, 1},
    {"6k1/8/8/7Q/8/8/8/4K3 w", Field::KingAttack, 15, 0},
    // A rook on g1 up to the pawn on g7 (1 x 3) and a queen on h1 (h7, h8:
    // 2 x 5): 13.
    {"6k1/6p1/8/8/8/8/8/4K1RQ w", Field::KingAttack, 13, 1},
    // The side to move.
    {"4k3/8/8/8/8/8/8/4K3 b", Field::Tempo, 0, -1},
    // Material imbalance: white's extra minor with the majors even, one
    // whole unit (four quarters).
    {"r3k3/8/8/8/8/8/8/R1N1K3 w", Field::Imbalance, 0, 4},
};

TEST_F(FullEvaluationTest, EachTermCountsByItsRule) {
  EvaluationTrace trace;
  for (const TermCase& c : TERM_CASES) {
    traceEvaluation(board(c.fen), FULL_WEIGHTS, trace);
    const std::size_t f = static_cast<std::size_t>(c.field);
    EXPECT_EQ(trace.count[static_cast<std::size_t>(fieldOffset(c.field) + c.index)], c.expected)
        << c.fen << ": " << FIELD_SHAPES[f].name << "[" << c.index << "]";
  }
}

// One weight alone shows in the score as its uses, blended by the phase:
// a rook on an open file (phase 2) with the weight {24, 48}.
TEST_F(FullEvaluationTest, AWeightAloneScoresItsUsesBlended) {
  FullWeights only;
  only.at(Field::RookOpenFile) = Weight{24, 48};
  FullEvaluator evaluator(only);
  // (24 x 2 + 48 x 22) / 24 = 46
  EXPECT_EQ(evaluator.evaluate(board("2k5/8/8/8/8/8/8/3RK3 w")), 46);
  EXPECT_EQ(evaluator.evaluate(board("2k5/8/8/8/8/8/8/3RK3 b")), -46);
}

// End-game scales: no pawns and a lone minor cannot win, a minor's worth
// more is a quarter, opposite bishops alone half.
TEST_F(FullEvaluationTest, EndGameScaleFollowsTheMaterial) {
  EvaluationTrace trace;
  const std::pair<const char*, int> cases[] = {
      {"4k3/8/8/8/8/8/8/2B1K3 w", 0},
      {"4k3/8/8/8/8/8/8/2R1Kb2 w", FULL_SCALE / 4},
      {"4k3/8/8/8/8/8/8/1NB1Kb2 w", FULL_SCALE / 4},  // exactly a minor's worth more
      {"4k3/8/8/8/8/8/8/1QR1Kb2 w", FULL_SCALE},
      {"4k3/p7/8/8/8/8/8/2B1K3 b", 0},
      {"4k3/8/8/8/8/8/P7/2B1K3 w", FULL_SCALE},
      {"2b1k3/pp6/8/8/8/8/PPP5/2B1K3 w", FULL_SCALE / 2},  // c8 light, c1 dark
      {"4kb2/pp6/8/8/8/8/PPP5/2B1K3 w", FULL_SCALE},       // f8 dark as c1
  };
  for (const auto& [fen, scale] : cases) {
    traceEvaluation(board(fen), FULL_WEIGHTS, trace);
    EXPECT_EQ(trace.scale, scale) << fen;
  }
}

TEST_F(FullEvaluationTest, TheCornerRuleMarksItsPositions) {
  EvaluationTrace trace;
  traceEvaluation(board("8/3k4/8/8/8/8/2BNK3/8 w"), FULL_WEIGHTS, trace);
  EXPECT_TRUE(trace.special);
  traceEvaluation(board("8/3k4/8/8/8/8/2B1K3/7R w"), FULL_WEIGHTS, trace);
  EXPECT_FALSE(trace.special);
}

// The fixed search of the full edition with this evaluation: the node
// count of three positions at depth 6, each after a new game with an empty
// table. It changes whenever the evaluation or its weights do (a new
// record is to be measured in games before this figure is updated).
TEST_F(FullEvaluationTest, FixedSearchSignature) {
  const char* const fens[] = {POSITIONS[1], POSITIONS[3], POSITIONS[8]};
  PawnTable pawnTable;
  ASSERT_TRUE(pawnTable.allocate());
  Evaluator classic(pawnTable);
  FullEvaluator full;
  classic.delegateTo(&full);
  MainSearch<KestxPolicy>::Table table;
  ASSERT_TRUE(table.allocate(1 << 16));
  StringInput noInput("");
  SilentReporter reporter;
  Board b(keys);
  MainSearch<KestxPolicy> searcher(b, table, classic, noInput, reporter);
  SearchLimits limits;
  limits.maxDepth = 6;
  MoveList line = makeMoveList();
  std::uint64_t total = 0;
  for (const char* fen : fens) {
    initBoard<Edition::Kestx>(b);
    resetGameLine(b, StartRights{});
    setUp(b, fen);
    searcher.newGame();
    table.clear();
    searcher.think(line, limits);
    total += searcher.nodes();
  }
  EXPECT_EQ(total, 395370u);
}

}  // namespace
}  // namespace kest
