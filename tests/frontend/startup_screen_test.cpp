// The start-up screen of kestx as its readers get it: a person at a
// terminal and a script see it as printed; an interface that sends "xboard"
// or "uci" first gets it as comments of its protocol, with no line that the
// interface shows as an error or takes for a failed start.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/held_output.h"
#include "tests/frontend/kestx_run.h"
#include "tests/support/kestx_session.h"

namespace kest::testing {
namespace {

const std::string START_BOARD = diagramOf(START_PLACEMENT);

// The screen of a run with m=6 in an empty directory, up to the prompt.
const std::string CONSOLE_SCREEN =
    "Kest 1.3 ZQ, Release version\n"
    "warning: ini file kestx.ini not found!\n"
    "path is \n"
    "\n"
    "warning: opening book (book.bk) not found\n"
    "Hash table size = 1 MB\n"
    "Time controls: depth = 32, time = 15\n"
    "\"help\" displays a list of commands\n" +
    START_BOARD + "wt> ";

TEST(HeldFormTest, TheFirstLineNamesTheReader) {
  const std::vector<std::pair<std::string, HeldForm>> cases = {
      {"xboard", HeldForm::XboardComments},
      {"uci", HeldForm::UciInfoStrings},
      {" uci\r", HeldForm::UciInfoStrings},
      {"xboard\r", HeldForm::AsPrinted},
      {"xboard ", HeldForm::AsPrinted},
      {"d", HeldForm::AsPrinted},
      {"", HeldForm::AsPrinted},
      {"ucinewgame", HeldForm::AsPrinted},
  };
  for (const auto& [line, form] : cases) EXPECT_EQ(heldFormFor(line), form) << line;
}

TEST(HeldFormTest, CommentsPrefixEachLineAndLeaveOutEmptyOnesAndFailedStarts) {
  const std::string text = "Kest\nwarning: ini file k.ini not found!\npath is \n\nError: x\nwt> ";
  EXPECT_EQ(inHeldForm(text, HeldForm::AsPrinted), text);
  EXPECT_EQ(inHeldForm(text, HeldForm::XboardComments), "# Kest\n# path is \n# Error: x\n# wt> ");
  EXPECT_EQ(inHeldForm(text, HeldForm::UciInfoStrings),
            "info string Kest\ninfo string warning: ini file k.ini not found!\ninfo string path is \n"
            "info string Error: x\ninfo string wt> ");
  EXPECT_EQ(inHeldForm("", HeldForm::XboardComments), "");
}

// What an interface receives before its first answer, from an empty
// directory and from one whose settings name a foreign book and hold a line
// that is no command.
TEST(StartupScreenTest, InterfacesGetTheScreenAsCommentsOfTheirProtocol) {
  struct Interface {
    std::string firstLine, answer, prefix;
  };
  const std::vector<Interface> interfaces = {
      {"xboard", "switching to xboard mode\n", "# "},
      {"uci", "uciok\n", "info string "},
  };
  for (const Interface& i : interfaces) {
    for (const bool settings : {false, true}) {
      SCOPED_TRACE(i.firstLine + (settings ? " with settings" : " in an empty directory"));
      std::vector<std::string> args = {"m=6"};
      TempDirectory dir;
      if (settings) {
        dir.write("kestx.ini", "book junk.bk\nendgame\n");
        dir.write("junk.bk", std::string(100, 'j'));
      }
      ProgramDriver d(KESTX, args, dir.path());
      d.sendLine(i.firstLine);
      std::string text;
      ASSERT_TRUE(d.waitForAny({i.answer}, std::chrono::seconds(60), &text)) << text;
      const std::vector<std::string> lines =
          linesOf(text.substr(0, text.find(i.firstLine == "uci" ? "id " : "switching")));
      ASSERT_GT(lines.size(), 20u) << text;
      for (const std::string& l : lines) {
        EXPECT_EQ(l.rfind(i.prefix, 0), 0u) << l;
        if (i.firstLine == "xboard") {
          EXPECT_EQ(l.find("not found"), std::string::npos) << l;
        }
      }
      EXPECT_EQ(lines.front(), i.prefix + "Kest 1.3 ZQ, Release version");
      const auto shows = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), i.prefix + line) != lines.end();
      };
      EXPECT_TRUE(shows("Hash table size = 1 MB"));
      EXPECT_TRUE(shows("  1 | R | N | B | Q | K | B | N | R |"));
      EXPECT_EQ(shows("Error (unknown command): endgame"), settings);
      EXPECT_EQ(shows("warning: opening book (junk.bk) is not created by Kest"), settings);
      EXPECT_EQ(shows("warning: ini file kestx.ini not found!"), !settings && i.firstLine == "uci");
      // The protocol goes on as it does from a terminal.
      if (i.firstLine == "xboard") {
        d.sendLine("protover 2");
        std::string features;
        EXPECT_TRUE(d.waitForAny({"done=1\n"}, std::chrono::seconds(20), &features)) << features;
        EXPECT_EQ(features.rfind("feature ping=1 setboard=1 ", 0), 0u) << features;
      }
      EXPECT_EQ(d.finish(), 0);
    }
  }
}

// Any other first line, and the end of the input, get the screen as it
// was printed, before what the line prints.
TEST(StartupScreenTest, AnyOtherFirstLineGetsTheScreenAsPrinted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", CONSOLE_SCREEN + "quit\n"},
      {"quit\n", CONSOLE_SCREEN},
      {"d\n", CONSOLE_SCREEN + START_BOARD + START_BOARD + "wt> quit\n"},
      {"\nquit\n", CONSOLE_SCREEN + START_BOARD + "wt> "},
      {"xboard\r\nquit\n", CONSOLE_SCREEN + "Error (unknown command): xboard\r\n" + START_BOARD + "wt> "},
  };
  for (const auto& [input, output] : cases) {
    TempDirectory dir;
    const RunResult r = ProgramDriver::run(KESTX, {"m=6"}, dir.path(), input);
    EXPECT_EQ(r.output, output) << input;
    EXPECT_EQ(r.exitStatus, 0) << input;
  }
}

// A script that waits for the prompt before it writes gets the screen as
// printed once nothing has come for a while; its "xboard" then switches
// as it always did.
TEST(StartupScreenTest, AScriptThatWaitsForThePromptGetsTheScreenAsPrinted) {
  KestxSession s(KESTX);
  ASSERT_TRUE(s.started());
  EXPECT_EQ(s.startup(), CONSOLE_SCREEN);
  EXPECT_TRUE(s.enterXboardMode());
}

// At a terminal nothing is held: the screen is there as printed, whatever
// is typed first.
TEST(StartupScreenTest, AtATerminalTheScreenIsPrintedAsItComes) {
  TempDirectory dir;
  ProgramDriver terminal(KESTX, {"m=6"}, dir.path(), Connection::Terminal);
  terminal.sendLine("xboard");
  std::string text;
  ASSERT_TRUE(terminal.waitForAny({"switching to xboard mode\r\n"}, std::chrono::seconds(60), &text)) << text;
  EXPECT_NE(text.find("Kest 1.3 ZQ, Release version\r\nwarning: ini file kestx.ini not found!\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("# "), std::string::npos) << text;
  terminal.sendLine("quit");
  EXPECT_EQ(terminal.finish(), 0);
}

}  // namespace
}  // namespace kest::testing
