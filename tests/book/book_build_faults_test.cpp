// Book builds from the command line under faults: more memory asked for
// than the run can have, a signal to stop, a file-size limit on the
// output, the work file and the directory it goes to. In each the old book
// stays byte for byte unless this run's book took its place, and nothing
// of the build is left behind.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/book/book_workbench.h"
#include "tests/book/random_games.h"
#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

const std::string SAMPLE = fixturePath("engine-games-sample.pgn");
constexpr const char* STOPPED = "Kest> book build stopped: the book is left as it was\n";

class BookBuildFaultTest : public ::testing::Test {
 protected:
  BookBuildFaultTest() {
    // The work file goes to the book's directory unless a test names one.
    ::unsetenv("TMPDIR");
    EXPECT_EQ(makebook({fixturePath("filters.pgn")}).exitStatus, 0);
    before = book();
  }
  RunResult makebook(const std::vector<std::string>& args, std::uint64_t addressSpace = 0) {
    std::vector<std::string> all = {"makebook"};
    all.insert(all.end(), args.begin(), args.end());
    return ProgramDriver::run(KESTX, all, dir.path(), "", std::chrono::seconds(120), addressSpace);
  }
  // makebook under /bin/sh, after `prefix` ("ulimit -f 0; " and the like).
  SeparateRunResult makebookInShell(const std::string& prefix, const std::string& args) {
    return runSeparatingErrors("/bin/sh", {"-c", prefix + "exec \"$0\" makebook " + args, KESTX}, dir.path());
  }
  std::string book() const { return dir.exists("book.bk") ? dir.read("book.bk") : ""; }
  void expectNothingLeft() {
    EXPECT_FALSE(dir.exists("~$kestx.tmp"));
    EXPECT_FALSE(dir.exists("book.bk.new"));
  }

  TempDirectory dir;
  std::string before;
};

// The sanitizers' runtimes cannot run in a small address space, and the
// thread sanitizer's is ended by a file-size limit of 0 before the program
// starts.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// More memory than the run can have, asked for or by default, is not an
// abort: the build keeps to what it gets, says so when it keeps to less
// than was asked for, and builds the book.
TEST_F(BookBuildFaultTest, MemoryBeyondWhatTheRunCanHaveIsNoAbort) {
  const RunResult big = makebook({SAMPLE, "threads=1", "memory=40000"}, std::uint64_t{2} << 30);
  EXPECT_EQ(big.exitStatus, 0) << big.output;
  EXPECT_NE(big.output.find("Kest> memory=40000 is more than this run can have: the build keeps to "),
            std::string::npos)
      << big.output;
  EXPECT_TRUE(book() != before);
  // The default memory in 150000 KB of address space, as "ulimit -v 150000".
  dir.write("book.bk", before);
  const RunResult small = makebook({SAMPLE}, std::uint64_t{150000} << 10);
  EXPECT_EQ(small.exitStatus, 0) << small.output;
  EXPECT_NE(small.output.find("Opening book statistics:"), std::string::npos) << small.output;
  EXPECT_TRUE(book() != before);
  expectNothingLeft();
}
#endif

// SIGINT, SIGTERM and SIGHUP stop a build from the command line while it
// reads the games (its records already in sorted runs on the disk): within
// moments it says so, removes what it wrote and ends by the signal, the old
// book as it was.
TEST_F(BookBuildFaultTest, SignalsStopABuildAndItRemovesWhatItWrote) {
  std::string games;
  const std::string some = randomGamesPgn(2000, 11);
  for (int i = 0; i < 40; ++i) games += some;
  dir.write("many.pgn", games);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ProgramDriver d(KESTX, {"makebook", dir.file("many.pgn"), "threads=1", "memory=1"}, dir.path());
    ASSERT_TRUE(d.waitFor(std::string(1500, '.'), std::chrono::seconds(60))) << d.output();
    const auto sent = ProgramDriver::Clock::now();
    ASSERT_EQ(::kill(d.pid(), signal), 0);
    EXPECT_EQ(d.finish(std::chrono::seconds(20)), -1);  // ended by the signal
    EXPECT_LT(ProgramDriver::Clock::now() - sent, std::chrono::seconds(10));
    EXPECT_TRUE(d.output().ends_with(STOPPED)) << d.output().substr(d.output().size() - 200);
    EXPECT_TRUE(book() == before);
    expectNothingLeft();
  }
}

// The work file goes, whatever the outcome: a build that kept all in
// memory, one that needed sorted runs on the disk, and one that recorded
// nothing.
TEST_F(BookBuildFaultTest, TheWorkFileIsGoneWhateverTheOutcome) {
  dir.write("random.pgn", randomGamesPgn(600, 3));
  dir.write("empty.pgn", "");
  struct Case {
    std::vector<std::string> args;
    int status;
  };
  const Case cases[] = {
      {{SAMPLE}, 0}, {{dir.file("random.pgn"), "memory=1"}, 0}, {{dir.file("empty.pgn")}, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const RunResult r = makebook(c.args);
    EXPECT_EQ(r.exitStatus, c.status) << r.output;
    expectNothingLeft();
  }
}

#if !defined(__SANITIZE_THREAD__)
// A file-size limit on the output is no silent death: the build fails as
// any write fails, says so on standard error, and the old book stays.
TEST_F(BookBuildFaultTest, AFileSizeLimitOnTheOutputIsReported) {
  const SeparateRunResult r = makebookInShell("ulimit -f 0; ", "\"" + SAMPLE + "\" > out.txt");
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.errorOutput, "kestx makebook: the output could not be written\n");
  EXPECT_TRUE(book() == before);
  expectNothingLeft();
}
#endif

// TMPDIR names where the work file goes: a build whose book's directory
// cannot hold it succeeds with a TMPDIR that can, and leaves nothing
// there; a TMPDIR that is no directory is reported by its name.
TEST_F(BookBuildFaultTest, TheWorkFileGoesWhereTmpdirSays) {
  ASSERT_EQ(::mkdir(dir.file("~$kestx.tmp").c_str(), 0755), 0);  // the book's directory has no room for it
  ASSERT_EQ(::mkdir(dir.file("work").c_str(), 0755), 0);
  const std::string pgn = "\"" + SAMPLE + "\"";
  const SeparateRunResult without = makebookInShell("", pgn);
  EXPECT_EQ(without.exitStatus, 1);
  EXPECT_NE(without.output.find("saving tmp file ... Kest> error opening file: ~$kestx.tmp\n"),
            std::string::npos);
  EXPECT_TRUE(book() == before);

  const SeparateRunResult with = makebookInShell("TMPDIR=\"$(pwd)/work\"; export TMPDIR; ", pgn);
  EXPECT_EQ(with.exitStatus, 0) << with.output;
  EXPECT_TRUE(book() != before);
  EXPECT_EQ(::rmdir(dir.file("work").c_str()), 0);  // empty

  const SeparateRunResult missing = makebookInShell("TMPDIR=\"$(pwd)/none\"; export TMPDIR; ", pgn);
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_NE(missing.output.find("Kest> error opening file: " + dir.file("none/~$kestx.tmp") + "\n"),
            std::string::npos)
      << missing.output;
}

}  // namespace
}  // namespace kest::testing
