// The fixed search signature of each edition: the node total over the
// built-in positions at a fixed depth. A change of one of these numbers
// means that the search now visits other nodes; work meant to make the
// search faster must leave them all where they are.

#include "search/bench_signature.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kest {
namespace {

// `kestx bench full`.
constexpr std::uint64_t FULL_STRENGTH_SIGNATURE = 77110;

struct SignatureCase {
  Edition edition;
  int depth;
  std::uint64_t total;
  bool slow;  // skipped under the consistency checks
};

class BenchSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(BenchSignature, NodeTotal) {
  const SignatureCase& c = GetParam();
#ifdef KEST_CONSISTENCY_CHECKS
  if (c.slow) GTEST_SKIP() << "slow with the consistency checks";
#endif
  std::ostringstream out;
  const std::uint64_t total = c.edition == Edition::Kest ? runBenchSignature<KestPolicy>(out, c.depth)
                                                         : runBenchSignature<KestxPolicy>(out, c.depth);
  EXPECT_EQ(total, c.total) << out.str();
  EXPECT_NE(out.str().find("Nodes searched: " + std::to_string(c.total) + "\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Editions, BenchSignature,
                         ::testing::Values(SignatureCase{Edition::Kest, 4, 921224, false},
                                           SignatureCase{Edition::Kest, 6, 13888478, true},
                                           SignatureCase{Edition::Kestx, 4, 543026, false}),
                         [](const auto& param) {
                           return std::string(param.param.edition == Edition::Kest ? "Kest" : "Kestx") +
                                  "Depth" + std::to_string(param.param.depth);
                         });

// The full-strength search's own signature, "kestx bench full": the same
// positions at the same depth.
TEST(BenchSignature, FullStrengthSearch) {
  std::ostringstream out;
  EXPECT_EQ(runBenchSignature<FullStrengthPolicy>(out, BENCH_DEFAULT_DEPTH), FULL_STRENGTH_SIGNATURE)
      << out.str();
  // One thread of its parallel search is the same search.
  std::ostringstream threaded;
  EXPECT_EQ(runBenchSignature<FullStrengthPolicy>(threaded, BENCH_DEFAULT_DEPTH, 1), FULL_STRENGTH_SIGNATURE);
}

// The command line chooses the search by its word.
TEST(BenchSignature, TheCommandLineChoosesTheSearch) {
  const auto run = [](std::vector<const char*> args) {
    std::ostringstream out;
    const std::optional<int> status = runBenchCommand<KestxPolicy, FullStrengthPolicy>(
        out, static_cast<int>(args.size()), args.data(), "kestx", 64, 4, "full");
    return std::pair{status, out.str()};
  };
  auto [status, out] = run({"kestx", "bench", "full", "4"});
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("Nodes searched: "), std::string::npos) << out;
  EXPECT_EQ(out.find("Nodes searched: 543026\n"), std::string::npos) << out;
  std::tie(status, out) = run({"kestx", "bench", "4"});
  EXPECT_NE(out.find("Nodes searched: 543026\n"), std::string::npos) << out;
  std::tie(status, out) = run({"kestx", "bench", "fast"});
  EXPECT_EQ(status, 1);
  EXPECT_EQ(out, "usage: kestx bench [full] [depth 1-64] [threads 1-4]\n");
  std::tie(status, out) = run({"kestx", "other"});
  EXPECT_EQ(status, std::nullopt);
  EXPECT_EQ(out, "");
}

// One thread of the parallel search, its helpers' seam in place, is the
// search of the signature.
TEST(BenchSignature, OneThreadOfTheParallelSearchGivesTheSameTotal) {
  std::ostringstream out;
  EXPECT_EQ(runBenchSignature<KestxPolicy>(out, 4, 1), 543026u) << out.str();
  EXPECT_EQ(out.str().rfind("Threads: 1\n", 0), 0u) << out.str();
  EXPECT_NE(out.str().find("\nTime (ms): "), std::string::npos) << out.str();
}

}  // namespace
}  // namespace kest
