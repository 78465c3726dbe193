// How kestx ends: the commands that end it, the end of input, and a table
// that cannot be allocated, each with the exit status the program gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

// Room for the program with a small table, but not for a table of 512 MB.
constexpr std::uint64_t SHORT_OF_MEMORY = 300'000'000;

const std::string START_BOARD = diagramOf(START_PLACEMENT);

struct EndCase {
  const char* name;
  std::string input;
  std::vector<std::string> args;
  std::uint64_t addressSpace;
  int exitStatus;
  std::string outputEnd;  // what the output ends with
};

TEST(KestxEnd, EachWayOutGivesItsStatusAndReadsNothingMore) {
  const EndCase cases[] = {
    {"quit", "quit\nd\n", {"m=6"}, 0, 0, "\"help\" displays a list of commands\n" + START_BOARD + "wt> "},
    {"exit", "exit\nd\n", {"m=6"}, 0, 0, "\"help\" displays a list of commands\n" + START_BOARD + "wt> "},
    {"end of input", "", {"m=6"}, 0, 0, "wt> quit\n"},
    {"xboard quit", "xboard\nquit\nd\n", {"m=6"}, 0, 0, "wt> switching to xboard mode\n"},
    {"uci quit", "uci\nquit\nd\n", {"m=6"}, 0, 0, "uciok\n"},
    {"uci end of input", "uci\n", {"m=6"}, 0, 0, "uciok\n"},
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves more address space than any limit a test can
    // set.
    {"hashsize too large",
     "hashsize 512\nd\n",
     {"m=6"},
     SHORT_OF_MEMORY,
     1,
     "wt> Error: cannot allocate hash table (512 MB)\n"},
    {"hashsize in xboard mode",
     "xboard\nhashsize 512\nd\n",
     {"m=6"},
     SHORT_OF_MEMORY,
     1,
     "switching to xboard mode\nError: cannot allocate hash table (512 MB)\n"},
    {"table at start-up",
     "d\n",
     {"m=512"},
     SHORT_OF_MEMORY,
     1,
     "warning: opening book (book.bk) not found\nError: cannot allocate hash table (507 MB)\n"},
#endif
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    const RunResult r =
        ProgramDriver::run(KESTX, c.args, dir.path(), c.input, std::chrono::seconds(60), c.addressSpace);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.output;
    EXPECT_TRUE(r.output.ends_with(c.outputEnd)) << r.output;
  }
}

}  // namespace
}  // namespace kest::testing
