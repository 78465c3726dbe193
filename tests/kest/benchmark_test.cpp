// The earlier program's measuring tools: the fixed search signature
// "kest bench", the benchmark over "benchmark.pgn" with its report, the
// tuner with its log "optmize.txt", and "movegentest".

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "kest/tuner.h"
#include "tests/kest/kest_session.h"

namespace kest::testing {
namespace {

// ------------------------------------------------------- bench signature

void checkSignature(const std::vector<std::string>& args, const char* total) {
  TempDirectory d;
  RunResult r = ProgramDriver::run(KEST, args, d.path(), "", 600s);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find(std::string("\nNodes searched: ") + total + "\n"), std::string::npos) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\nNodes/second: [0-9]+\n$")));
  for (int n = 1; n <= 30; ++n) {
    char row[32];
    std::snprintf(row, sizeof row, "position %2d: ", n);
    EXPECT_EQ(occurrences(r.output, row), 1) << row;
  }
  EXPECT_FALSE(d.exists("kestgames.log")) << "the signature starts nothing else";
}

// The node totals of "kest bench": they change only when the earlier
// edition's search visits other nodes.
TEST(KestBenchSignature, DepthFour) { checkSignature({"bench", "4"}, "921224"); }

TEST(KestBenchSignature, DefaultDepth) {
#ifdef KEST_CONSISTENCY_CHECKS
  GTEST_SKIP() << "slow with the consistency checks";
#endif
  checkSignature({"bench"}, "13888478");
}

TEST(KestBenchSignature, DepthOutsideItsRangeIsRefused) {
  TempDirectory d;
  for (const char* depth : {"0", "32", "x"}) {
    RunResult r = ProgramDriver::run(KEST, {"bench", depth}, d.path(), "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.output, "usage: kest bench [depth 1-31]\n");
  }
}

// ------------------------------------------------------------ benchmark

// Four positions: two with a best move, one with many captures, and a
// mate, which has no move to show.
const std::string FOUR_POSITIONS = positionFile({
    {"Alpha", "Beta", "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3"},
    {"Gamma", "Delta", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"},
    {"Eps", "Zeta", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"},
    {"Mated", "Side", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1"},
});

const std::string REPORT_HEADER =
    "Depth =    3\n"
    "MOVE_SCORE_VICTIM    =     6000\n"
    "MOVE_SCORE_ATTACKER  =      600\n"
    "MOVE_SCORE_PROMO     =      150\n"
    "MOVE_SCORE_CUTOFF    =        1\n"
    "MOVE_SCORE_PV_MINOR  =     9000\n"
    "MOVE_SCORE_PV_MAJOR  = 50000000\n"
    "MOVE_SCORE_CAPT      =    25000\n"
    "MOVE_DEPTH_REDUCTION =        2\n"
    "NULL_MOVE_WINDOW     =        1\n"
    "Position time      name         suggestion knodes move\n";

// A position line: number, milliseconds, both names right-aligned in 12,
// knodes, two blanks and the move in the long text (none after a mate).
std::string positionLine(int n, const std::string& white, const std::string& black, bool move = true) {
  char head[128];
  std::snprintf(head, sizeof head, "%4d: [ 0-9]{5}[0-9] ms %12s %12s [ 0-9]{5}[0-9]  ", n, white.c_str(),
                black.c_str());
  return std::string(head) + (move ? "([NBRQK]?[a-h][1-8][-x][a-h][1-8](=[NBRQ])?|O-O|O-O-O)" : "") + "\n";
}

const std::string TOTALS =
    "Total knodes   = [ 0-9]{5}[0-9] \nTotal time     = [ 0-9]{5}[0-9] ms\n(Total knodes/s = [ 0-9]{5}[0-9] "
    "\n)?";

TEST_F(KestRunTest, BenchReportsTheFirstPositions) {
  dir.write("benchmark.pgn", FOUR_POSITIONS);
  RunResult r = run("depth 3\nbench 3\n");
  EXPECT_EQ(r.exitStatus, 0);
  const std::string report = dir.read("benchmark.txt");
  ASSERT_EQ(report.rfind(REPORT_HEADER, 0), 0u) << report;
  EXPECT_TRUE(
      std::regex_match(report.substr(REPORT_HEADER.size()),
                       std::regex(positionLine(1, "Alpha", "Beta") + positionLine(2, "Gamma", "Delta") +
                                  positionLine(3, "Eps", "Zeta") + TOTALS)))
      << report;
  // Each position is read, shown and searched on the output.
  EXPECT_NE(r.output.find("Kest> fen #3 in benchmark.pgn:\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Kest> fen #4"), std::string::npos);
  EXPECT_EQ(occurrences(r.output, "ply  score knodes   t  knps best line\n"), 3);
}

TEST_F(KestRunTest, BenchStopsAfterTheLastPositionOfTheFile) {
  dir.write("benchmark.pgn", FOUR_POSITIONS);
  RunResult r = run("depth 2\nbench 9\n");
  EXPECT_NE(r.output.find("Kest> only 4 fens present in benchmark.pgn, fen #5 not found\n"),
            std::string::npos);
  const std::string report = dir.read("benchmark.txt");
  EXPECT_TRUE(std::regex_search(report, std::regex("\n" + positionLine(3, "Eps", "Zeta") +
                                                   positionLine(4, "Mated", "Side", false) + TOTALS + "$")))
      << report;
}

TEST_F(KestRunTest, BenchWithoutPositionsWritesTheHeaderAndZeroTotals) {
  RunResult r = run("depth 3\nbench 2\n");
  EXPECT_NE(r.output.find("Kest> error opening file: benchmark.pgn\n"), std::string::npos);
  const std::string report = dir.read("benchmark.txt");
  EXPECT_TRUE(
      std::regex_match(report, std::regex(std::regex_replace(REPORT_HEADER, std::regex("[*+()]"), "\\$&") +
                                          "Total knodes   =      0 \nTotal time     = [ 0-9]{5}[0-9] ms\n"
                                          "(Total knodes/s =      0 \n)?")))
      << report;
}

TEST_F(KestRunTest, UnwritableReportsAreRefusedWithoutSearching) {
  dir.write("benchmark.pgn", FOUR_POSITIONS);
  std::filesystem::create_directory(dir.file("benchmark.txt"));
  RunResult r = run("bench 2\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("Kest> error opening file: benchmark.txt\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Kest> fen #1"), std::string::npos);

  std::filesystem::create_directory(dir.file("optmize.txt"));
  r = run("autotune\n");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_NE(r.output.find("Kest> error opening file: optmize.txt\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Kest> fen #1"), std::string::npos);
}

// ---------------------------------------------------------------- tuner

TEST(KestTuner, CandidatesGrowAndShrinkByTheFactorWithinTheBounds) {
  struct Case {
    std::int64_t value;
    bool higher;
    std::int64_t candidate;
  } cases[] = {
      {6000, true, 7500},
      {150, true, 187},
      {1, true, 1},  // 1.25 truncates to 1
      {0, true, 1},
      {8000001, true, 10000000},
      {50000000, true, 10000000},
      {6000, false, 4800},
      {150, false, 120},
      {1, false, 0},
      {5, false, 4},
      {50000000, false, 40000000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tunedCandidate(c.value, c.higher), c.candidate) << c.value << (c.higher ? " higher" : " lower");
}

// One trial line of the tuner's log.
struct Trial {
  int weight;
  long long from, to, nodes;
  bool improved;
};

// Reads the tuner's log and checks its rules as it goes: a trial improves
// exactly when it needs fewer nodes than the best so far, a weight keeps
// the value of an improving trial and goes back otherwise, and every value
// block shows the weights and the best count. Returns the trials of each
// pass.
std::vector<std::vector<Trial>> checkTunerLog(const std::string& log, long long& best) {
  std::vector<std::vector<Trial>> passes;
  std::istringstream in(log);
  std::string line;
  std::vector<long long> weights;
  const std::regex trial(
      "([0-6]): from +(-?[0-9]+) to +(-?[0-9]+) , nodes = +([0-9]+) +(improved|not improved)");
  const std::regex value("(MOVE_SCORE_[A-Z_]+) += +(-?[0-9]+), +(-?[0-9]+\\.[0-9]{2})");
  std::vector<long long> shown;
  bool inBlock = false;
  while (std::getline(in, line)) {
    std::smatch m;
    if (line == "TRYING HIGHER:" || line == "TRYING LOWER:") {
      passes.emplace_back();
    } else if (std::regex_match(line, m, trial)) {
      Trial t{std::stoi(m[1]), std::stoll(m[2]), std::stoll(m[3]), std::stoll(m[4]), m[5] == "improved"};
      EXPECT_EQ(t.improved, t.nodes < best) << line;
      if (t.improved) best = t.nodes;
      if (!weights.empty()) {
        EXPECT_EQ(t.from, weights[t.weight]) << line;
        if (t.improved) weights[t.weight] = t.to;
      }
      passes.back().push_back(t);
    } else if (std::regex_match(line, m, value)) {
      if (!inBlock) shown.clear();
      inBlock = true;
      shown.push_back(std::stoll(m[2]));
    } else if (line.rfind("Total nodes   = ", 0) == 0) {
      inBlock = false;
      EXPECT_EQ(shown.size(), 7u);
      if (weights.empty()) {
        weights = shown;
        best = std::stoll(line.substr(16));
      }
      EXPECT_EQ(shown, weights) << line;
      EXPECT_EQ(std::stoll(line.substr(16)), best) << line;
    }
  }
  return passes;
}

TEST_F(KestRunTest, AutotuneRunsCyclesUntilNothingChanges) {
  dir.write("benchmark.pgn", FOUR_POSITIONS);
  RunResult r = run("depth 2\nautotune\n", 300s);
  EXPECT_EQ(r.exitStatus, 0);
  const std::string log = dir.read("optmize.txt");
  ASSERT_EQ(log.rfind("\nAUTO_TUNE_FACTOR =     1.25\n\n\nSTART VALUES:\n\n"
                      "Depth =    2\n"
                      "MOVE_SCORE_VICTIM    =     6000,     0.12\n"
                      "MOVE_SCORE_ATTACKER  =      600,     0.01\n"
                      "MOVE_SCORE_PROMO     =      150,     0.00\n"
                      "MOVE_SCORE_CUTOFF    =        1,     0.00\n"
                      "MOVE_SCORE_PV_MINOR  =     9000,     0.18\n"
                      "MOVE_SCORE_PV_MAJOR  = 50000000,  1000.00\n"
                      "MOVE_SCORE_CAPT      =    25000,     0.50\n"
                      "Total nodes   = ",
                      0),
            0u)
      << log;
  long long best = 0;
  const std::vector<std::vector<Trial>> passes = checkTunerLog(log, best);
  ASSERT_GE(passes.size(), 4u) << "at least two cycles: one that changes a weight, then one that does not\n"
                               << log;
  ASSERT_EQ(passes.size() % 2, 0u);
  // The first higher pass: MOVE_SCORE_PV_MAJOR above the upper bound tries
  // the bound; MOVE_SCORE_CUTOFF at 1 tries 1 again, which needs as many
  // nodes as the best so far and is not an improvement.
  EXPECT_EQ(passes[0][5].from, 50000000);
  EXPECT_EQ(passes[0][5].to, 10000000);
  EXPECT_EQ(passes[0][3].from, 1);
  EXPECT_EQ(passes[0][3].to, 1);
  EXPECT_FALSE(passes[0][3].improved);
  EXPECT_EQ(passes[1][3].to, 0) << "the lower pass takes 1 to 0";
  EXPECT_NE(log.find("3: from        1 to        1 , nodes = "), std::string::npos);
  // The tuner stops after a whole cycle without a change, and only then.
  for (std::size_t p = 0; p + 2 < passes.size(); p += 2) {
    bool changed = false;
    for (std::size_t q = p; q < p + 2; ++q)
      for (const Trial& t : passes[q]) changed |= t.improved;
    EXPECT_TRUE(changed) << "cycle " << p / 2 + 1 << " changed nothing, yet another followed";
  }
  for (std::size_t q = passes.size() - 2; q < passes.size(); ++q)
    for (const Trial& t : passes[q]) EXPECT_FALSE(t.improved);
  // The report holds the last trial, over the trial positions.
  EXPECT_TRUE(std::regex_search(dir.read("benchmark.txt"),
                                std::regex("\n" + positionLine(4, "Mated", "Side", false))));
}

// Weights at their bounds are passed over: their line runs straight into
// the next weight's.
TEST(KestTuner, WeightsAtTheirBoundsArePassedOver) {
  TempDirectory d;
  d.write("benchmark.pgn", positionFile({{"A", "B", "4k3/8/8/8/8/8/4P3/4K3 w - - 0 1"}}));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(d.path());
  {
    InProcessKest kest("");
    ASSERT_TRUE(kest.started());
    KestEngine& e = kest.engine();
    e.settings.searchDepth = 1;
    e.searcher.options().weights.MOVE_SCORE_VICTIM = TUNED_WEIGHT_MAX;
    e.searcher.options().weights.MOVE_SCORE_PROMO = TUNED_WEIGHT_MIN;
    autoTune(e);
  }
  std::filesystem::current_path(before);
  const std::string log = d.read("optmize.txt");
  EXPECT_NE(log.find("\nTRYING HIGHER:\n0: from 100000001: from      600 to      750 , nodes = "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\n2: from        03: from        1 to        0 , nodes = "), std::string::npos) << log;
}

// --------------------------------------------------------- movegentest

TEST(KestMoveGenTest, TimesGenerationAndMakeUnmake) {
  TempDirectory d;
  KestConsoleSession s(d.path());
  ASSERT_TRUE(s.started());
  // Ten million checked make/unmake operations take minutes in a
  // sanitizer build.
  const std::string answer = s.command("movegentest", 600s);
  EXPECT_TRUE(std::regex_search(answer, std::regex("^ [0-9]+ ms for 20000000 moves is [0-9]+ kmovesps\n"
                                                   " [0-9]+ ms for 10000000 makemoves is [0-9]+ kmovesps\n")))
      << answer;
  // The board is as it was.
  EXPECT_EQ(answer.substr(answer.find("\n    +---")), s.command("d"));
}

}  // namespace
}  // namespace kest::testing
