// The tuner's pieces: the error function on a hand-worked set, the fit of
// K, the gradient against finite differences, the tuner's reading of the
// evaluation against the engine's, and the weights file written and read.

#include "tools/texel_tuner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "search/full_evaluation.h"
#include "search/full_evaluation_weights.h"
#include "tools/weights_file.h"

namespace kest {
namespace {

// A pawn up with nothing else on the board (phase 0, end-game value
// alone) and the two bare kings.
constexpr const char* PAWN_UP = "4k3/8/8/8/8/8/P7/4K3 w - -";
constexpr const char* BARE_KINGS = "4k3/8/8/8/8/8/8/4K3 b - -";

FullWeights pawnOnly(int value) {
  FullWeights w;
  w.at(Field::Material, PAWN_INDEX) = Weight{value, value};
  return w;
}

TEST(TexelTuner, ErrorOfAHandWorkedSet) {
  const FullWeights w = pawnOnly(100);
  TuningSet set;
  ASSERT_TRUE(set.add(PAWN_UP, 1.0, w));
  ASSERT_TRUE(set.add(BARE_KINGS, 0.5, w));
  const std::vector<double> params = parametersOf(w);
  EXPECT_DOUBLE_EQ(set.evaluate(0, params), 100.0);
  EXPECT_DOUBLE_EQ(set.evaluate(1, params), 0.0);
  // K = 1: 1 / (1 + 10^-0.25) = 0.640065; (1 - 0.640065)^2 / 2 = 0.0647766;
  // the kings' 0.5 is exact.
  EXPECT_NEAR(set.error(1.0, params, 1), 0.0647766, 1e-6);
  // K = 2: 1 / (1 + 10^-0.5) = 0.759747; (0.240253)^2 / 2 = 0.0288608.
  EXPECT_NEAR(set.error(2.0, params, 2), 0.0288608, 1e-6);
}

TEST(TexelTuner, FitsKToTheResults) {
  // A pawn up wins three games in four: 1 / (1 + 10^(-K / 4)) = 3 / 4 at
  // K = 4 log10(3) = 1.908485.
  const FullWeights w = pawnOnly(100);
  TuningSet set;
  for (double result : {1.0, 1.0, 1.0, 0.0}) ASSERT_TRUE(set.add(PAWN_UP, result, w));
  EXPECT_NEAR(fitK(set, parametersOf(w), 2), 1.908485, 1e-3);
}

// The gradient matches the error's finite differences by every parameter
// a position uses, in both phases.
TEST(TexelTuner, GradientMatchesFiniteDifferences) {
  TuningSet set;
  const char* const fens[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq -",
      "2r3k1/5ppp/p3p3/1p1nP3/3P4/1Q3N2/PP3PPP/6K1 w - -",
      "8/1p3k2/p1p2p2/P1P2P2/1P4K1/8/8/8 w - -",
  };
  const double results[] = {0.5, 1.0, 0.0};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(set.add(fens[i], results[i], FULL_WEIGHTS));
  std::vector<double> params = parametersOf(FULL_WEIGHTS);
  std::vector<double> g(params.size(), 0.0);
  const double k = 1.2;
  set.gradient(k, params, g, 2);
  int checked = 0;
  for (std::size_t j = 0; j < params.size(); ++j) {
    const double h = 0.5;
    params[j] += h;
    const double up = set.error(k, params, 1);
    params[j] -= 2 * h;
    const double down = set.error(k, params, 1);
    params[j] += h;
    const double numeric = (up - down) / (2 * h);
    EXPECT_NEAR(g[j], numeric, 1e-9 + 1e-3 * std::abs(numeric)) << "parameter " << j;
    if (g[j] != 0) ++checked;
  }
  EXPECT_GT(checked, 50);
}

// The tuner's sum of weight uses gives the engine's evaluation, up to the
// engine's truncations, for positions of every kind (the uses are
// complete).
TEST(TexelTuner, ReadsTheEvaluationAsTheEngineScoresIt) {
  const char* const fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r4rk1/pp3ppp/2n1b3/q1pp4/3P4/P1PBPN2/4QPPP/R4RK1 w - -",
      "r3k2r/1bqnbppp/p2ppn2/1p6/3NPP2/1BN1B3/PPPQ2PP/2KR3R b kq -",
      "6k1/5ppp/8/1P6/8/8/5PPP/6K1 b - -",
      "4r1k1/3q1pp1/p2p3p/1p1Pn3/1P2P1Q1/P5R1/5PPP/6K1 b - -",
      "2b1k3/pp6/8/8/8/8/PPP5/2B1K3 w - -",
      "4k3/8/8/8/8/8/8/2R1Kb2 w - -",
  };
  HashKeys keys;
  Board board(keys);
  EvaluationTrace trace;
  TuningSet set;
  const std::vector<double> params = parametersOf(FULL_WEIGHTS);
  for (const char* fen : fens) {
    std::istringstream in(fen);
    std::string placement, side, castling, ep;
    in >> placement >> side >> castling >> ep;
    ASSERT_TRUE(setupFEN<Edition::Kestx>(board, placement, side, castling, ep).ok());
    const Score engine = traceEvaluation(board, FULL_WEIGHTS, trace);
    const Score white = board.sideToMove() == WHITE_SIDE ? engine : -engine;
    ASSERT_TRUE(set.add(fen, 0.5, FULL_WEIGHTS));
    EXPECT_NEAR(set.evaluate(set.size() - 1, params), white, 2.0) << fen;
  }
}

TEST(TexelTuner, LeavesOutPositionsOutsideTheWeights) {
  TuningSet set;
  EXPECT_FALSE(set.add("8/3k4/8/8/8/8/2BNK3/8 w - -", 1.0, FULL_WEIGHTS));  // the corner rule
  EXPECT_FALSE(set.add("8/8/8/8/8/8/8/8 w - -", 1.0, FULL_WEIGHTS));        // no kings
  EXPECT_EQ(set.size(), 0u);
}

TEST(TexelTuner, TuningLowersTheErrorAndKeepsFrozenWeights) {
  // The pawn is worth too little for results that say a pawn up wins.
  const FullWeights w = pawnOnly(10);
  TuningSet set;
  for (double result : {1.0, 1.0, 1.0, 0.5}) ASSERT_TRUE(set.add(PAWN_UP, result, w));
  ASSERT_TRUE(set.add(BARE_KINGS, 0.5, w));
  std::vector<double> params = parametersOf(w);
  TuningRun run;
  run.iterations = 200;
  run.threads = 2;
  std::string unknown;
  run.tunable = parametersOfFields({"material"}, false, unknown);
  ASSERT_FALSE(run.tunable.empty());
  const TuningOutcome outcome = tune(set, params, run, nullptr);
  EXPECT_LT(outcome.errorAfter, outcome.errorBefore);
  EXPECT_GT(params[2 * fieldOffset(Field::Material) + 1], 10.0);  // the pawn's end-game value rose
  // Not a field of the list: the tempo stays as it was.
  EXPECT_EQ(params[2 * fieldOffset(Field::Tempo)], 0.0);
}

// The L2 penalty holds the weights near their start: with a heavy one the
// pawn barely moves where it moved freely without (towards 84.5, where a
// pawn up scores 7 in 8 at the largest K).
TEST(TexelTuner, ThePenaltyHoldsWeightsNearTheirStart) {
  const FullWeights w = pawnOnly(10);
  TuningSet set, validation;
  for (double result : {1.0, 1.0, 1.0, 0.5}) ASSERT_TRUE(set.add(PAWN_UP, result, w));
  ASSERT_TRUE(validation.add(PAWN_UP, 1.0, w));
  TuningRun run;
  run.iterations = 200;
  run.threads = 1;
  std::string unknown;
  run.tunable = parametersOfFields({"material"}, false, unknown);
  std::vector<double> free = parametersOf(w), held = parametersOf(w);
  const TuningOutcome freely = tune(set, free, run, nullptr, &validation);
  run.l2 = 1.0;
  tune(set, held, run, nullptr);
  const std::size_t pawnEg = 2 * fieldOffset(Field::Material) + 1;
  EXPECT_GT(free[pawnEg], 50.0);
  EXPECT_LT(held[pawnEg], 11.0);
  EXPECT_GT(held[pawnEg], 10.0);
  // The held-out position wins too: its error fell with the tuning.
  EXPECT_LT(freely.validationAfter, freely.validationBefore);
}

TEST(TexelTuner, ChoosesTheParametersOfNamedFields) {
  std::string unknown;
  const std::vector<bool> only = parametersOfFields({"tempo", "bishop_pair"}, false, unknown);
  const std::vector<bool> except = parametersOfFields({"tempo"}, true, unknown);
  ASSERT_EQ(only.size(), 2u * WEIGHT_COUNT);
  EXPECT_TRUE(only[2 * fieldOffset(Field::Tempo)] && only[2 * fieldOffset(Field::Tempo) + 1]);
  EXPECT_TRUE(only[2 * fieldOffset(Field::BishopPair)]);
  EXPECT_FALSE(only[2 * fieldOffset(Field::Material)]);
  EXPECT_FALSE(except[2 * fieldOffset(Field::Tempo)]);
  EXPECT_TRUE(except[2 * fieldOffset(Field::Material)]);
  EXPECT_TRUE(parametersOfFields({"no_such_field"}, false, unknown).empty());
  EXPECT_EQ(unknown, "no_such_field");
}

TEST(WeightsFile, WrittenRecordReadsBackTheSame) {
  FullWeights w = FULL_WEIGHTS;
  w.at(Field::Tempo) = Weight{-7, 1234};
  w.at(Field::PieceSquare, 383) = Weight{-40, 5};  // the last entry of a field
  std::stringstream file;
  const std::string longLine(30, 'x');
  writeWeightsFile(file, w, "two lines\nof provenance, " + longLine + " " + longLine + " " + longLine);
  const std::string text = file.str();
  // Each line a comment line; a long one broken at blanks within 78 columns.
  EXPECT_NE(
      text.find("// two lines\n// of provenance, " + longLine + "\n// " + longLine + " " + longLine + "\n"),
      std::string::npos);
  Result<FullWeights> read = readWeightsFile(file);
  ASSERT_TRUE(read.ok()) << read.message();
  EXPECT_EQ(*read, w);
}

TEST(WeightsFile, RefusesDamagedRecords) {
  std::stringstream file;
  writeWeightsFile(file, FULL_WEIGHTS, "");
  const std::string text = file.str();
  const auto refused = [](const std::string& damaged) {
    std::istringstream in(damaged);
    return !readWeightsFile(in).ok();
  };
  EXPECT_FALSE(refused(text));
  // A field renamed, a pair lost, a pair malformed, the record cut short.
  std::string renamed = text;
  renamed.replace(renamed.find("// field tempo"), 14, "// field tempi");
  EXPECT_TRUE(refused(renamed));
  std::string lost = text;
  const std::size_t pair = lost.find("{", lost.find("// field material"));
  lost.erase(pair, lost.find("}, ", pair) + 3 - pair);
  EXPECT_TRUE(refused(lost));
  std::string malformed = text;
  malformed.replace(malformed.find("// field tempo") + 20, 1, "x");
  EXPECT_TRUE(refused(malformed));
  EXPECT_TRUE(refused(text.substr(0, text.find("// field hanging"))));
  EXPECT_TRUE(refused("no record here\n"));
}

}  // namespace
}  // namespace kest
