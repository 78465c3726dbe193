// The options a program answers about itself: which arguments count, what
// goes to which stream, and the exit status.

#include "core/program_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kest {
namespace {

const ProgramDescription PROGRAM{"prog", "usage: prog [x=N]\n", "Prog 1.0\n"};

struct OptionCase {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  std::optional<int> status;
  std::string out;
  std::string err;
};

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptions, AnswerAndStreams) {
  const OptionCase& c = GetParam();
  std::vector<const char*> argv = {"/usr/games/prog"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::ostringstream out, err;
  EXPECT_EQ(answerProgramOptions(static_cast<int>(argv.size()), argv.data(), PROGRAM, out, err), c.status);
  EXPECT_EQ(out.str(), c.out);
  EXPECT_EQ(err.str(), c.err);
}

const std::string USAGE = "usage: prog [x=N]\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramOptions,
    ::testing::Values(
        // The program's own arguments, single dashes and no arguments at all
        // are left to the program, which then starts as before.
        OptionCase{"NoArguments", {}, std::nullopt, "", ""},
        OptionCase{"OwnArguments", {"i=x.ini", "m=64"}, std::nullopt, "", ""},
        OptionCase{"Bench", {"bench", "4"}, std::nullopt, "", ""},
        OptionCase{"SingleDash", {"-h"}, std::nullopt, "", ""},
        OptionCase{"LoneDash", {"-"}, std::nullopt, "", ""},
        OptionCase{"SingleDashVersion", {"-version"}, std::nullopt, "", ""},
        OptionCase{"Help", {"--help"}, 0, USAGE, ""},
        OptionCase{"Version", {"--version"}, 0, "Prog 1.0\n", ""},
        // Wherever it stands.
        OptionCase{"VersionAfterOwnArgument", {"m=64", "--version"}, 0, "Prog 1.0\n", ""},
        OptionCase{"HelpAfterBench", {"bench", "--help"}, 0, USAGE, ""},
        // Anything else that begins with "--" is refused, including near
        // misses of the two; the first option decides.
        OptionCase{"Unknown", {"--bogus"}, 2, "", "prog: unknown option --bogus\n" + USAGE},
        OptionCase{"DoubleDashAlone", {"--"}, 2, "", "prog: unknown option --\n" + USAGE},
        OptionCase{"HelpWithValue", {"--help=all"}, 2, "", "prog: unknown option --help=all\n" + USAGE},
        OptionCase{"CapitalVersion", {"--Version"}, 2, "", "prog: unknown option --Version\n" + USAGE},
        OptionCase{
            "UnknownBeforeHelp", {"--bogus", "--help"}, 2, "", "prog: unknown option --bogus\n" + USAGE},
        OptionCase{"HelpBeforeUnknown", {"--help", "--bogus"}, 0, USAGE, ""}),
    [](const ::testing::TestParamInfo<OptionCase>& param) { return std::string(param.param.name); });

TEST(ProgramOptionsWithoutArguments, NoArgumentVectorAtAll) {
  std::ostringstream out, err;
  EXPECT_EQ(answerProgramOptions(0, nullptr, PROGRAM, out, err), std::nullopt);
  EXPECT_EQ(out.str() + err.str(), "");
}

}  // namespace
}  // namespace kest
