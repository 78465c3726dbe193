// How the user sets the number of searching threads of kestx: the settings
// line "threads N", the xboard word "cores N" and the UCI option Threads.
// The program makes its helper threads when the count is set, so the
// number of threads of the process shows the count in force.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "frontend/settings.h"
#include "tests/frontend/kestx_run.h"

namespace kest {
namespace {

using testing::KESTX;
using testing::ProgramDriver;
using testing::RunResult;
using testing::TempDirectory;

// The number of threads of a running process.
int threadsOf(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

TEST(ThreadsSetting, SettingsLineIsClampedToItsRange) {
  // `given`: the line counts as the settings' thread count, which book
  // builds read on as well.
  struct Case {
    const char* line;
    int threads;
    bool given;
  } cases[] = {
      {"threads 8", 8, true},      {"threads 0", 1, true},     {"threads -3", 1, true},
      {"threads 1000", 256, true}, {"threads 256", 256, true}, {"threads x", 5, false},
      {"threads", 5, false},
  };
  for (const Case& c : cases) {
    EngineSettings settings;
    settings.threads = 5;
    SettingsTargets targets{nullptr, nullptr, nullptr, [](const std::string&) {}};
    applySettingsLine(c.line, settings, targets);
    EXPECT_EQ(settings.threads, c.threads) << c.line;
    EXPECT_EQ(settings.threadsGiven, c.given) << c.line;
  }
}

TEST(ThreadsSetting, SettingsFileMakesTheHelpersAtStartUp) {
  TempDirectory dir;
  dir.write("kestx.ini", "threads 3\n");
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path());
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  EXPECT_EQ(threadsOf(kestx.pid()), 3);
  // A search with them plays a legal move and prints its lines as ever.
  kestx.sendLine("depth 5");
  ASSERT_TRUE(kestx.waitFor("wt> "));
  kestx.sendLine("go");
  std::string text;
  ASSERT_TRUE(kestx.waitForAny({"bl> "}, std::chrono::seconds(60), &text)) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n 5 +-?[0-9]+\\.[0-9]{2} +[0-9]+ +[0-9.]+ +[0-9]+ ")))
      << text;
  EXPECT_EQ(threadsOf(kestx.pid()), 3);
}

TEST(ThreadsSetting, XboardCoresSetsTheCount) {
  TempDirectory dir;
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path());
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("xboard");
  kestx.sendLine("protover 2");
  // The feature line is the same as ever: cores is accepted, not announced.
  ASSERT_TRUE(kestx.waitFor("done=1\n"));
  const struct {
    const char* line;
    int threads;
  } steps[] = {{"cores 4", 4}, {"cores 2", 2}, {"cores x", 2}, {"cores 0", 1}};
  int ping = 0;
  for (const auto& step : steps) {
    kestx.sendLine(step.line);
    kestx.sendLine("ping " + std::to_string(++ping));
    ASSERT_TRUE(kestx.waitFor("pong " + std::to_string(ping) + "\n")) << step.line;
    EXPECT_EQ(threadsOf(kestx.pid()), step.threads) << step.line;
  }
  kestx.sendLine("cores 3");
  kestx.sendLine("sd 4");
  kestx.sendLine("new");
  kestx.sendLine("e2e4");
  std::string text;
  EXPECT_TRUE(kestx.waitForAny({"move "}, std::chrono::seconds(60), &text)) << text;
  EXPECT_EQ(text.find("Error"), std::string::npos) << text;
}

TEST(ThreadsSetting, UciThreadsOptionSetsTheCountAndShowsIt) {
  TempDirectory dir;
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path());
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("uci");
  ASSERT_TRUE(kestx.waitFor("option name Threads type spin default 1 min 1 max 256\n"));
  ASSERT_TRUE(kestx.waitFor("uciok\n"));
  kestx.sendLine("setoption name Threads value 4");
  kestx.sendLine("isready");
  std::string text;
  ASSERT_TRUE(kestx.waitForAny({"readyok\n"}, std::chrono::seconds(20), &text));
  EXPECT_EQ(text, "readyok\n");
  EXPECT_EQ(threadsOf(kestx.pid()), 4);
  kestx.sendLine("position startpos moves e2e4");
  kestx.sendLine("go depth 6");
  ASSERT_TRUE(kestx.waitForAny({"bestmove "}, std::chrono::seconds(60), &text)) << text;
  EXPECT_NE(text.find("info depth 6 "), std::string::npos) << text;
  // Out of range: the nearest count, and an info line says which.
  kestx.sendLine("setoption name Threads value 0");
  ASSERT_TRUE(kestx.waitFor("info string Threads is 1\n"));
  kestx.sendLine("uci");
  ASSERT_TRUE(kestx.waitFor("option name Threads type spin default 1 min 1 max 256\n"));
  EXPECT_EQ(threadsOf(kestx.pid()), 1);
}

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves more address space than any limit a test can set.

// Under a limit on its memory the program cannot make every thread asked
// for: it goes on with those it could make, says how many in the form of
// its mode, and searches with them.
constexpr std::uint64_t GIGABYTE = 1'000'000'000;

// The count in "Threads is N" at the end of `text`, or -1.
int threadsSaid(const std::string& text, const std::string& prefix) {
  std::smatch m;
  if (!std::regex_search(text, m, std::regex(prefix + "Threads is ([0-9]+)\n"))) return -1;
  return std::stoi(m[1]);
}

TEST(ThreadsSetting, UciGoesOnWithTheThreadsTheSystemCouldMake) {
  TempDirectory dir;
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path(), testing::Connection::Pipes, GIGABYTE);
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("uci");
  ASSERT_TRUE(kestx.waitFor("uciok\n"));
  kestx.sendLine("setoption name Threads value 200");
  kestx.sendLine("isready");
  std::string text;
  ASSERT_TRUE(kestx.waitForAny({"readyok\n"}, std::chrono::seconds(60), &text)) << text;
  const int made = threadsSaid(text, "info string ");
  EXPECT_GT(made, 1) << text;
  EXPECT_LT(made, 200) << text;
  EXPECT_EQ(threadsOf(kestx.pid()), made);
  kestx.sendLine("position startpos moves e2e4");
  kestx.sendLine("go depth 10");
  ASSERT_TRUE(kestx.waitForAny({"bestmove "}, std::chrono::seconds(60), &text)) << text;
  EXPECT_NE(text.find("info depth 10 "), std::string::npos) << text;
  // The option's default is the count in force.
  kestx.sendLine("uci");
  ASSERT_TRUE(
      kestx.waitFor("option name Threads type spin default " + std::to_string(made) + " min 1 max 256\n"));
}

TEST(ThreadsSetting, XboardCoresGoesOnWithTheThreadsTheSystemCouldMake) {
  TempDirectory dir;
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path(), testing::Connection::Pipes, GIGABYTE);
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("xboard");
  kestx.sendLine("protover 2");
  ASSERT_TRUE(kestx.waitFor("done=1\n"));
  kestx.sendLine("cores 256");
  kestx.sendLine("ping 1");
  std::string text;
  ASSERT_TRUE(kestx.waitForAny({"pong 1\n"}, std::chrono::seconds(60), &text)) << text;
  const int made = threadsSaid(text, "telluser ");
  EXPECT_GT(made, 1) << text;
  EXPECT_LT(made, 256) << text;
  EXPECT_EQ(threadsOf(kestx.pid()), made);
  kestx.sendLine("sd 8");
  kestx.sendLine("new");
  kestx.sendLine("e2e4");
  EXPECT_TRUE(kestx.waitForAny({"move "}, std::chrono::seconds(60), &text)) << text;
}

TEST(ThreadsSetting, SettingsFileGoesOnWithTheThreadsTheSystemCouldMake) {
  TempDirectory dir;
  dir.write("kestx.ini", "threads 256\n");
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path(), testing::Connection::Pipes, GIGABYTE);
  std::string text;
  ASSERT_TRUE(kestx.waitForAny({"wt> "}, std::chrono::seconds(60), &text)) << text;
  const int made = threadsSaid(text, "\n");
  EXPECT_GT(made, 1) << text;
  EXPECT_LT(made, 256) << text;
  EXPECT_EQ(threadsOf(kestx.pid()), made);
  kestx.sendLine("depth 8");
  ASSERT_TRUE(kestx.waitFor("wt> "));
  kestx.sendLine("go");
  ASSERT_TRUE(kestx.waitForAny({"bl> "}, std::chrono::seconds(60), &text)) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\n 8 +-?[0-9]+\\.[0-9]{2} +[0-9]+ "))) << text;
}
#endif

TEST(ThreadsSetting, BenchWithAThreadCountMeasuresTheParallelSearch) {
  TempDirectory dir;
  RunResult r = ProgramDriver::run(KESTX, {"bench", "3", "2"}, dir.path(), "");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.rfind("Threads: 2\n", 0), 0u) << r.output;
  EXPECT_TRUE(std::regex_search(r.output, std::regex("\nNodes searched: [0-9]+\nTime \\(ms\\): [0-9]+\n"
                                                     "Nodes/second: [0-9]+\n$")))
      << r.output;
  for (const char* threads : {"0", "257", "x"}) {
    r = ProgramDriver::run(KESTX, {"bench", "3", threads}, dir.path(), "");
    EXPECT_EQ(r.exitStatus, 1) << threads;
    EXPECT_EQ(r.output, "usage: kestx bench [full] [depth 1-64] [threads 1-256]\n") << threads;
  }
  // The earlier edition has one thread: a count after the depth is ignored.
  r = ProgramDriver::run(std::string(KEST_PATH), {"bench", "3", "4"}, dir.path(), "");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.output.find("Threads"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("\nNodes searched: "), std::string::npos) << r.output;
}

}  // namespace
}  // namespace kest
