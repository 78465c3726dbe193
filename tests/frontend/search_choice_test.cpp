// Which search kestx plays with: the engine's own of 2004 ("classic") at
// the console and under xboard unless the settings line "search full"
// chooses the full-strength search; the full-strength search under UCI
// unless its option Search says classic.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "frontend/settings.h"
#include "tests/frontend/kestx_run.h"

namespace kest {
namespace {

using testing::KESTX;
using testing::ProgramDriver;
using testing::TempDirectory;

TEST(SearchChoice, SettingsLine) {
  const struct {
    const char* line;
    SearchKind kind;
  } cases[] = {
      {"search full", SearchKind::FullStrength},
      {"search classic", SearchKind::Classic},
      {"search  full\r", SearchKind::FullStrength},
      {"search fast", SearchKind::Classic},  // no such search: the setting stays
      {"search", SearchKind::Classic},
  };
  for (const auto& c : cases) {
    EngineSettings settings;
    SettingsTargets targets{nullptr, nullptr, nullptr, [](const std::string&) {}};
    applySettingsLine(c.line, settings, targets);
    EXPECT_EQ(settings.searchKind, c.kind) << c.line;
  }
  // A full search chosen stays when a later line names none.
  EngineSettings settings;
  SettingsTargets targets{nullptr, nullptr, nullptr, [](const std::string&) {}};
  applySettingsLine("search full", settings, targets);
  applySettingsLine("search fast", settings, targets);
  EXPECT_EQ(settings.searchKind, SearchKind::FullStrength);
}

// The knodes of the console's last analysis line of a "go" to depth 7 from
// the start: the full-strength search needs a few thousand nodes, the
// classic one millions.
long long knodesAtDepthSeven(const std::string& settingsFile) {
  TempDirectory dir;
  if (!settingsFile.empty()) dir.write("kestx.ini", settingsFile);
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path());
  EXPECT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("depth 7");
  EXPECT_TRUE(kestx.waitFor("wt> "));
  kestx.sendLine("go");
  std::string text;
  EXPECT_TRUE(kestx.waitForAny({"bl> "}, std::chrono::seconds(120), &text)) << text;
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("\n 7 +-?[0-9]+\\.[0-9]{2} +([0-9]+) "))) {
    ADD_FAILURE() << text;
    return -1;
  }
  return std::stoll(m[1]);
}

TEST(SearchChoice, TheConsolePlaysTheClassicSearchUnlessTheSettingsSayFull) {
  EXPECT_GT(knodesAtDepthSeven(""), 100);
  EXPECT_GT(knodesAtDepthSeven("search classic\n"), 100);
  EXPECT_LT(knodesAtDepthSeven("search full\n"), 50);
}

// The knodes of the last info line of a "go depth 7" from the start.
long long uciKnodesAtDepthSeven(ProgramDriver& kestx) {
  kestx.sendLine("ucinewgame");
  kestx.sendLine("position startpos");
  kestx.sendLine("go depth 7");
  std::string text;
  EXPECT_TRUE(kestx.waitForAny({"bestmove "}, std::chrono::seconds(120), &text)) << text;
  std::smatch m;
  if (!std::regex_search(text, m, std::regex("info depth 7 .* nodes ([0-9]+) "))) {
    ADD_FAILURE() << text;
    return -1;
  }
  return std::stoll(m[1]) / 1000;
}

TEST(SearchChoice, UciPlaysTheFullSearchUnlessTheOptionSaysClassic) {
  TempDirectory dir;
  // The settings line is for the console and xboard.
  dir.write("kestx.ini", "search classic\n");
  ProgramDriver kestx(KESTX, {"m=6"}, dir.path());
  ASSERT_TRUE(kestx.waitFor("wt> ", std::chrono::seconds(60)));
  kestx.sendLine("uci");
  ASSERT_TRUE(kestx.waitFor("option name Search type combo default full var full var classic\n"));
  ASSERT_TRUE(kestx.waitFor("uciok\n"));
  EXPECT_LT(uciKnodesAtDepthSeven(kestx), 50);
  kestx.sendLine("setoption name Search value classic");
  EXPECT_GT(uciKnodesAtDepthSeven(kestx), 100);
  kestx.sendLine("uci");
  ASSERT_TRUE(kestx.waitFor("option name Search type combo default classic var full var classic\n"));
  // A value that names no search changes nothing and says so.
  kestx.sendLine("setoption name Search value fast");
  ASSERT_TRUE(kestx.waitFor("info string option Search needs a value: full or classic\n"));
  kestx.sendLine("setoption name search value FULL");
  EXPECT_LT(uciKnodesAtDepthSeven(kestx), 50);
}

}  // namespace
}  // namespace kest
