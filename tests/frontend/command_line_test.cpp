// What kestx answers about itself on its command line ("--help",
// "--version", an unknown "--" option) without starting, and the forms
// that still start it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

std::string usageOf(const SeparateRunResult& help) { return help.output; }

// The names in a directory, to see that a run left nothing behind.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

struct InformationCase {
  std::vector<std::string> args;
  int status;
  bool usageOnOut;    // the usage on standard output
  std::string error;  // the first line on standard error, then the usage
};

TEST(KestxCommandLine, InformationOptionsStartNothing) {
  TempDirectory helpDir;
  const SeparateRunResult help = runSeparatingErrors(KESTX, {"--help"}, helpDir.path());
  ASSERT_EQ(help.exitStatus, 0);
  const std::string usage = usageOf(help);
  ASSERT_EQ(usage.rfind("usage: kestx [i=FILE] [m=MEGABYTES]\n", 0), 0u) << usage;

  const InformationCase cases[] = {
      {{"--help"}, 0, true, ""},
      {{"i=x.ini", "m=64", "--help"}, 0, true, ""},
      {{"--version"}, 0, false, ""},
      {{"--bogus"}, 2, false, "kestx: unknown option --bogus\n"},
      {{"m=64", "--hepl"}, 2, false, "kestx: unknown option --hepl\n"},
      {{"bench", "4", "--bogus"}, 2, false, "kestx: unknown option --bogus\n"},
      {{"makebook", "--games.pgn"}, 2, false, "kestx: unknown option --games.pgn\n"},
  };
  for (const InformationCase& c : cases) {
    TempDirectory d;
    // A settings file whose reading would show: it runs an unknown command.
    d.write("kestx.ini", "endgame\n");
    const SeparateRunResult r = runSeparatingErrors(KESTX, c.args, d.path());
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(r.exitStatus, c.status);
    if (c.status == 0) {
      EXPECT_EQ(r.output, c.usageOnOut ? usage : "Kest 1.3 ZQ, Release version\n");
      EXPECT_EQ(r.errorOutput, "");
    } else {
      EXPECT_EQ(r.output, "");
      EXPECT_EQ(r.errorOutput, c.error + usage);
    }
    // No game record opened, no book, nothing else written.
    EXPECT_EQ(namesIn(d.path()), std::vector<std::string>{"kestx.ini"});
  }
}

TEST(KestxCommandLine, VersionIsTheBanner) {
  TempDirectory d;
  const SeparateRunResult version = runSeparatingErrors(KESTX, {"--version"}, d.path());
  const RunResult start = ProgramDriver::run(KESTX, {"m=6"}, d.path(), "");
  EXPECT_EQ(start.output.substr(0, start.output.find('\n') + 1), version.output);
}

// Arguments without "--" are the program's own: it starts as before,
// whatever they are.
TEST(KestxCommandLine, OtherArgumentsStillStartTheProgram) {
  const std::vector<std::vector<std::string>> forms = {
      {}, {"i=x.ini", "m=6"}, {"-h", "m=6"}, {"help", "m=6"}};
  for (const std::vector<std::string>& args : forms) {
    TempDirectory d;
    d.write("x.ini", "time 7\n");
    const RunResult r = ProgramDriver::run(KESTX, args, d.path(), "quit\n");
    SCOPED_TRACE(args.empty() ? "no arguments" : args.front());
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output.rfind("Kest 1.3 ZQ, Release version\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("\"help\" displays a list of commands\n"), std::string::npos);
    EXPECT_TRUE(d.exists("games.pgn"));
  }
  TempDirectory d;
  d.write("x.ini", "time 7\n");
  const RunResult r = ProgramDriver::run(KESTX, {"i=x.ini", "m=64"}, d.path(), "quit\n");
  EXPECT_NE(r.output.find("Hash table size = 59 MB\nTime controls: depth = 32, time = 7\n"),
            std::string::npos)
      << r.output;
}

}  // namespace
}  // namespace kest::testing
