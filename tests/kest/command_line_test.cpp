// What kest answers about itself on its command line ("--help",
// "--version", an unknown "--" option) without starting, and the forms
// that still start it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/kest/kest_session.h"

namespace kest::testing {
namespace {

// Runs the real program in a fresh temporary directory for each case and compares exit status,
// output and error text. The directory is evidence too: it must stay empty when an option is
// answered, while a started session leaves kestgames.log in it. Sessions that do start are fed
// "quit" so that they end.
bool emptyDirectory(const std::string& dir) { return std::filesystem::is_empty(dir); }

TEST(KestCommandLine, InformationOptionsStartNothing) {
  TempDirectory helpDir;
  const SeparateRunResult help = runSeparatingErrors(KEST, {"--help"}, helpDir.path());
  ASSERT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.errorOutput, "");
  // rfind with position 0 matches only at the very start. This is an ASSERT because the loop below
  // builds its expected error text from help.output.
  ASSERT_EQ(help.output.rfind("usage: kest\n", 0), 0u) << help.output;
  EXPECT_TRUE(emptyDirectory(helpDir.path())) << "no log file";

  TempDirectory versionDir;
  const SeparateRunResult version = runSeparatingErrors(KEST, {"--version"}, versionDir.path());
  EXPECT_EQ(version.exitStatus, 0);
  EXPECT_EQ(version.output, "Kest, a simple bitmap chess program\nV1.0 ZQ, August 2004\n");
  EXPECT_EQ(version.errorOutput, "");
  EXPECT_TRUE(emptyDirectory(versionDir.path()));

  // The second case puts the option after a plain word, so checking only the first argument would
  // not pass.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"--bogus"}, {"bench", "--bogus"}}) {
    TempDirectory d;
    const SeparateRunResult r = runSeparatingErrors(KEST, args, d.path());
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.output, "");
    // The whole help text follows the message, but on the error stream, leaving standard output
    // empty.
    EXPECT_EQ(r.errorOutput, "kest: unknown option --bogus\n" + help.output);
    EXPECT_TRUE(emptyDirectory(d.path()));
  }
}

TEST(KestCommandLine, VersionIsTheBanner) {
  TempDirectory d;
  const SeparateRunResult version = runSeparatingErrors(KEST, {"--version"}, d.path());
  const RunResult start = ProgramDriver::run(KEST, {}, d.path(), "quit\n", 60s);
  // Only the leading part is compared, since a started session goes on to print its settings and
  // board.
  EXPECT_EQ(start.output.substr(0, version.output.size()), version.output);
}

// Arguments without "--" are ignored: it starts as before.
TEST(KestCommandLine, OtherArgumentsStillStartTheProgram) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-h"}, {"help"}}) {
    TempDirectory d;
    const RunResult r = ProgramDriver::run(KEST, args, d.path(), "quit\n", 60s);
    EXPECT_EQ(r.exitStatus, 0);
    EXPECT_EQ(r.output.rfind("Kest, a simple bitmap chess program\n", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("\"help\" displays a list of commands\n"), std::string::npos);
    EXPECT_TRUE(d.exists("kestgames.log"));
  }
}

}  // namespace
}  // namespace kest::testing
