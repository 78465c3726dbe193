// The strength levels of kestx through its front ends: the settings line
// "elo" and its clamping, the console command "elo", and the UCI options
// UCI_LimitStrength and UCI_Elo, which limit the searches of play but not
// an analysis.

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "frontend/settings.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/kestx_session.h"

namespace kest::testing {
namespace {

using std::chrono::milliseconds;

// ------------------------------------------------------- settings line

TEST(EloSetting, TheSettingsLineIsClampedToTheRangeOfLevels) {
  const struct {
    const char* line;
    std::optional<int> elo;
  } cases[] = {
      {"elo 1500", 1500}, {"elo 1000", 1000}, {"elo 999", 1000},   {"elo -3", 1000},
      {"elo 2300", 2300}, {"elo 2301", 2300}, {"elo 99999", 2300}, {"elo\t1720\r", 1720},
      {"elo", {}},        {"elo off", {}},    {"elo x1500", {}},   {"Elo 1500", {}},
  };
  for (const auto& c : cases) {
    EngineSettings settings;
    SettingsTargets targets{nullptr, nullptr, nullptr, [](const std::string&) {}};
    applySettingsLine(c.line, settings, targets);
    EXPECT_EQ(settings.search.strengthElo, c.elo) << c.line;
  }
}

// The level a settings file gives holds in every mode: UCI shows it as the
// options' defaults.
TEST(EloSetting, TheSettingsFileGivesTheLevelUciStartsWith) {
  const struct {
    const char* ini;
    const char* limit;
    const char* elo;
  } cases[] = {
      {"", "false", "1500"},
      {"elo 1234\n", "true", "1234"},
      {"elo 400\n", "true", "1000"},
      {"elo 5000\n", "true", "2300"},
  };
  for (const auto& c : cases) {
    TempDirectory dir;
    if (*c.ini) dir.write("kestx.ini", c.ini);
    const RunResult r = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), "uci\nquit\n");
    EXPECT_NE(
        r.output.find(std::string("option name UCI_LimitStrength type check default ") + c.limit + "\n"),
        std::string::npos)
        << c.ini << r.output;
    EXPECT_NE(
        r.output.find(std::string("option name UCI_Elo type spin default ") + c.elo + " min 1000 max 2300\n"),
        std::string::npos)
        << c.ini << r.output;
  }
}

// ------------------------------------------------------------- console

// The depths of the console's analysis lines in a command's output.
std::vector<int> analysisDepths(const std::string& output) {
  static const std::regex LINE("^ ?([0-9]+) +-?[0-9]+\\.[0-9]{2} +[0-9]+ +[0-9.]+ +[0-9]+ .*");
  std::vector<int> depths;
  for (const std::string& l : linesOf(output)) {
    std::smatch m;
    if (std::regex_match(l, m, LINE)) depths.push_back(std::stoi(m[1].str()));
  }
  return depths;
}

TEST(EloCommand, SetsShowsAndSwitchesOffTheLevel) {
  TempDirectory dir;
  ConsoleSession s(dir.path());
  ASSERT_TRUE(s.started());
  const std::string board = diagramOf(START_PLACEMENT) + "wt> ";
  EXPECT_EQ(s.command("elo"), "playing at full strength\n" + board);
  EXPECT_EQ(s.command("elo 1500"), "playing strength 1500 Elo\n" + board);
  EXPECT_EQ(s.command("elo"), "playing strength 1500 Elo\n" + board);
  EXPECT_EQ(s.command("elo 20"), "playing strength 1000 Elo\n" + board);
  EXPECT_EQ(s.command("elo 2299"), "playing strength 2299 Elo\n" + board);
  EXPECT_EQ(s.command("elo 2300"), "playing at full strength\n" + board);
  EXPECT_EQ(s.command("elo 1200"), "playing strength 1200 Elo\n" + board);
  EXPECT_EQ(s.command("elo strong"), "usage: elo <1000-2300> or elo off\n" + board);
  EXPECT_EQ(s.command("elo"), "playing strength 1200 Elo\n" + board);
  EXPECT_EQ(s.command("elo off"), "playing at full strength\n" + board);
}

// The deepest iteration of the lowest level (search/strength_limit.cpp).
constexpr int LOWEST_LEVEL_DEPTH = 3;

// At the lowest level the engine's move comes from iterations of at most
// three plies, from the first on, with the search the settings choose; with the level
// off, "go" searches to the depth set.
TEST(EloCommand, TheEnginesMovesPlayAtTheLevel) {
  for (const char* ini : {"", "search full\n"}) {
    SCOPED_TRACE(ini);
    TempDirectory dir;
    dir.write("kestx.ini", ini);
    ConsoleSession s(dir.path());
    ASSERT_TRUE(s.started());
    s.command("depth 5");
    s.command("elo 1000");
    const std::vector<int> limited = analysisDepths(s.command("go"));
    ASSERT_FALSE(limited.empty());
    EXPECT_EQ(limited.front(), 1);
    for (int d : limited) EXPECT_LE(d, LOWEST_LEVEL_DEPTH);
    s.command("elo off");
    const std::vector<int> full = analysisDepths(s.command("go"));
    ASSERT_FALSE(full.empty());
    EXPECT_EQ(full.back(), 5);
  }
}

// The first field of xboard's thinking lines (the depth, or the line's
// length when it is longer) before the engine's first move.
std::vector<int> xboardDepths(const std::string& output) {
  static const std::regex LINE("([0-9]+) -?[0-9]+ [0-9]+ [0-9]+ .*");
  std::vector<int> depths;
  for (const std::string& l : linesOf(output)) {
    if (l.rfind("move ", 0) == 0) break;
    std::smatch m;
    if (std::regex_match(l, m, LINE)) depths.push_back(std::stoi(m[1].str()));
  }
  return depths;
}

// Under xboard the level of the settings file holds; without it the same
// game searches as deep as it is told.
TEST(EloSetting, TheSettingsFileLevelPlaysUnderXboard) {
  const std::string game =
      "xboard\nprotover 2\nnew\npost\nsd 5\nlevel 40 5 0\ntime 30000\notim 30000\ne2e4\n";
  TempDirectory dir;
  dir.write("kestx.ini", "elo 1000\n");
  const RunResult limited = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), game);
  const std::vector<int> low = xboardDepths(limited.output);
  ASSERT_FALSE(low.empty()) << limited.output;
  for (int d : low) EXPECT_LE(d, 3) << limited.output;
  EXPECT_NE(limited.output.find("\nmove "), std::string::npos) << limited.output;

  dir.write("kestx.ini", "");
  const RunResult full = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), game);
  ASSERT_FALSE(xboardDepths(full.output).empty()) << full.output;
  EXPECT_GE(xboardDepths(full.output).back(), 5) << full.output;
}

// A ponder search at a level holds to the level's budget: it ends by
// itself, where one at full strength would go on until a key is pressed.
TEST(EloCommand, PonderingHoldsToTheLevel) {
  TempDirectory dir;
  ConsoleSession s(dir.path());
  ASSERT_TRUE(s.started());
  s.command("elo 1000");
  s.command("e2e4");
  s.command("go");
  const std::string pondered = s.command("ponder", std::chrono::seconds(20));
  const std::vector<int> depths = analysisDepths(pondered);
  ASSERT_FALSE(depths.empty()) << pondered;
  for (int d : depths) EXPECT_LE(d, LOWEST_LEVEL_DEPTH) << pondered;
}

TEST(EloCommand, IsAConsoleWordOnly) {
  KestxSession s(KESTX);
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.enterXboardMode());
  EXPECT_EQ(s.reply("elo 1500"), "Error (unknown command): elo\n");
}

// ----------------------------------------------------------------- UCI

class UciLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    handshake = s.exchange("uci", "uciok\n");
  }

  std::string reply(const std::string& line) {
    s.send(line);
    const std::string text = s.exchange("isready", "readyok\n");
    return text.substr(0, text.size() - std::string("readyok\n").size());
  }

  std::string searchOutput() {
    std::string text = s.collect("bestmove ", std::chrono::seconds(60));
    return text + s.collect("\n");
  }

  // The depths of the info lines with a score.
  static std::vector<int> depths(const std::string& output) {
    static const std::regex INFO("info depth ([0-9]+) seldepth [0-9]+ .*score .* pv .*");
    std::vector<int> d;
    for (const std::string& l : linesOf(output)) {
      std::smatch m;
      if (std::regex_match(l, m, INFO)) d.push_back(std::stoi(m[1].str()));
    }
    return d;
  }

  KestxSession s{KESTX};
  std::string handshake;
};

TEST_F(UciLevelTest, TheOptionsAreDeclaredAndTakeTheirValues) {
  EXPECT_NE(handshake.find("option name UCI_LimitStrength type check default false\n"
                           "option name UCI_Elo type spin default 1500 min 1000 max 2300\n"),
            std::string::npos)
      << handshake;
  EXPECT_EQ(reply("setoption name UCI_Elo value 900"),
            "info string UCI_Elo is 1000, the nearest value offered\n");
  EXPECT_EQ(reply("setoption name UCI_Elo value 3000"),
            "info string UCI_Elo is 2300, the nearest value offered\n");
  EXPECT_EQ(reply("setoption name UCI_Elo value strong"),
            "info string option UCI_Elo needs a number, not strong\n");
  EXPECT_EQ(reply("setoption name UCI_Elo"), "info string option UCI_Elo needs a value: a rating\n");
  EXPECT_EQ(reply("setoption name UCI_LimitStrength value maybe"),
            "info string option UCI_LimitStrength needs a value: true or false\n");
  EXPECT_EQ(reply("setoption name UCI_LimitStrength value true"), "");
  EXPECT_EQ(reply("setoption name UCI_Elo value 1777"), "");
  EXPECT_NE(s.exchange("uci", "uciok\n")
                .find("option name UCI_LimitStrength type check default true\n"
                      "option name UCI_Elo type spin default 1777 min 1000 max 2300\n"),
            std::string::npos);
}

// A game's search at a level keeps to the level's depth; an analysis
// ("go infinite") is at full strength, and with the limit off the same
// search goes as deep as it is asked.
TEST_F(UciLevelTest, PlayIsLimitedAnAnalysisIsNot) {
  ASSERT_EQ(reply("setoption name UCI_LimitStrength value true"), "");
  ASSERT_EQ(reply("setoption name UCI_Elo value 1000"), "");
  ASSERT_EQ(reply("position startpos moves e2e4 e7e5"), "");
  s.send("go depth 6 wtime 60000 btime 60000");
  const std::string limited = searchOutput();
  const std::vector<int> d = depths(limited);
  ASSERT_FALSE(d.empty()) << limited;
  EXPECT_EQ(d.front(), 1) << limited;
  for (int x : d) EXPECT_LE(x, LOWEST_LEVEL_DEPTH) << limited;
  EXPECT_TRUE(std::regex_search(limited, std::regex("\nbestmove [a-h][1-8][a-h][1-8]"))) << limited;

  s.send("go infinite");
  std::string analysis = s.collect("info depth 4 ");
  s.send("stop");
  analysis += searchOutput();
  ASSERT_FALSE(depths(analysis).empty()) << analysis;
  EXPECT_GE(depths(analysis).back(), 4) << analysis;

  ASSERT_EQ(reply("setoption name UCI_LimitStrength value false"), "");
  ASSERT_EQ(reply("position fen 4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1"), "");
  s.send("go depth 6");
  const std::string full = searchOutput();
  ASSERT_FALSE(depths(full).empty()) << full;
  EXPECT_EQ(depths(full).back(), 6) << full;
}

// The last line shown before "bestmove" is the line the level plays, also
// when it plays another than its best.
TEST_F(UciLevelTest, TheLastLineShownIsTheLinePlayed) {
  ASSERT_EQ(reply("setoption name UCI_LimitStrength value true"), "");
  ASSERT_EQ(reply("setoption name UCI_Elo value 1000"), "");
  static const std::regex PV(".* pv ([a-h][1-8][a-h][1-8][qrbn]?).*");
  int others = 0;
  for (const char* moves :
       {"", " moves e2e4", " moves d2d4", " moves e2e4 e7e5", " moves c2c4 e7e5", " moves g1f3 d7d5",
        " moves e2e4 c7c5", " moves d2d4 g8f6 c2c4", " moves b1c3", " moves e2e4 e7e6"}) {
    ASSERT_EQ(reply(std::string("position startpos") + moves), "");
    s.send("go wtime 60000 btime 60000");
    const std::vector<std::string> lines = linesOf(searchOutput());
    std::vector<std::string> pvs;
    for (const std::string& l : lines) {
      std::smatch m;
      if (std::regex_match(l, m, PV)) pvs.push_back(m[1].str());
    }
    ASSERT_GE(pvs.size(), 1u) << moves;
    ASSERT_EQ(lines.back().rfind("bestmove " + pvs.back() + " ", 0), 0u) << moves << "\n" << lines.back();
    // The best move of the last iteration, when another was played.
    if (pvs.size() > 1 && pvs[pvs.size() - 2] != pvs.back()) ++others;
  }
  // At the lowest level some of the moves are not the best.
  EXPECT_GT(others, 0);
}

}  // namespace
}  // namespace kest::testing
