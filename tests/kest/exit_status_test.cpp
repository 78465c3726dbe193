// How kest ends: the commands that end it at the console and in the
// xboard loop, the end of input, and a table that cannot be allocated, each
// with the exit status the program gives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/kest/kest_session.h"

namespace kest::testing {
namespace {

struct EndCase {
  const char* name;
  std::string input;
  std::uint64_t addressSpace;
  int exitStatus;
  std::string outputEnd;  // what the output ends with
};

TEST(KestEnd, EachWayOutGivesItsStatusAndReadsNothingMore) {
  // The prompt comes only when no command is waiting.
  const std::string evaluation = "Total score =  +0.00\n\n";
  const EndCase cases[] = {
    {"quit", "quit\nd\n", 0, 0, evaluation},
    {"exit", "exit\nd\n", 0, 0, evaluation},
    {"end of input", "", 0, 0, evaluation + "White> "},
    {"xboard quit", "xboard\nquit\nd\n", 0, 0,
     "feature done=1\nKest> XB> START PONDERING\nRECEIVED FROM STDIN: \n"},
    {"xboard end of input", "xboard\nnew\n", 0, 0, "RECEIVED FROM STDIN: new\n\n"},
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves more address space than any limit a test can
    // set.
    {"hashsize too large", "hashsize 512\nd\n", 300'000'000, 1,
     "Total score =  +0.00\n\nError: cannot allocate hash table (512 MB)\n"},
    {"table at start-up", "d\n", 20'000'000, 1, "Error: cannot allocate hash table (152 MB)\n"},
#endif
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDirectory dir;
    const RunResult r = ProgramDriver::run(KEST, {}, dir.path(), c.input, 60s, c.addressSpace);
    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.output;
    EXPECT_TRUE(r.output.ends_with(c.outputEnd)) << r.output;
  }
}

}  // namespace
}  // namespace kest::testing
