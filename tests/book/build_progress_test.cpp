// The progress line of a long book build: its text, that it is drawn only
// when switched on, and that the program shows it on a terminal and
// nowhere else.

#include "book/build_progress.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/book/book_workbench.h"
#include "tests/frontend/kestx_run.h"

namespace kest::testing {
namespace {

TEST(BuildProgressTest, LineShowsGamesMegabytesRateAndTimeLeft) {
  struct Case {
    std::int64_t games, done, total, elapsedMs;
    const char* line;
  };
  const Case cases[] = {
      // A quarter read in 10 s: 30 s left.
      {5000, 25 << 20, 100 << 20, 10000, "5000 games, 25.0 of 100.0 MB, 500 games/s, 0:30 left"},
      // Minutes and seconds; the rate of the games read so far.
      {123456, 1 << 20, 61 << 20, 2000, "123456 games, 1.0 of 61.0 MB, 61728 games/s, 2:00 left"},
      // Nothing read yet, or a file whose size is unknown: no time left.
      {0, 0, 100 << 20, 0, "0 games, 0.0 of 100.0 MB, 0 games/s, - left"},
      {10, 2048, 0, 1000, "10 games, 0.0 of 0.0 MB, 10 games/s, - left"},
      // All of it read.
      {7, 3 << 20, 3 << 20, 1500, "7 games, 3.0 of 3.0 MB, 4 games/s, 0:00 left"},
  };
  for (const Case& c : cases) EXPECT_EQ(readingProgressLine(c.games, c.done, c.total, c.elapsedMs), c.line);
}

TEST(BuildProgressTest, DrawnInPlaceOnlyWhenShown) {
  std::ostringstream off, on;
  {
    BuildProgress hidden(off, false, 1000);
    EXPECT_FALSE(hidden.reading(1, 100));
    hidden.stage("sorting");
    hidden.clear();
  }
  EXPECT_EQ(off.str(), "");
  {
    BuildProgress shown(on, true, 1000);
    EXPECT_TRUE(shown.reading(1, 100));
    // Redrawn a few times a second, not at every game.
    EXPECT_FALSE(shown.reading(2, 200));
    shown.stage("sorting");
  }
  const std::string s = on.str();
  EXPECT_EQ(s.substr(0, 1), "\r");
  EXPECT_NE(s.find("1 games, 0.0 of 0.0 MB, "), std::string::npos) << s;
  EXPECT_NE(s.find("\r2 games read; sorting ...\x1b[K"), std::string::npos) << s;
  // The line is taken off the terminal at the end.
  EXPECT_EQ(s.substr(s.size() - 4), "\r\x1b[K");
}

// On a terminal the progress line stands in for the points of the games;
// the book is the same as without a terminal, and the texts after the
// reading are those of any other run.
TEST(BuildProgressTest, MakebookShowsTheLineOnATerminalOnly) {
  if (access("/usr/bin/script", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/script to give a terminal";
  TempDirectory piped, terminal;
  const std::string pgn = fixturePath("engine-games-sample.pgn");
  const RunResult p = ProgramDriver::run(KESTX, {"makebook", pgn}, piped.path(), "");
  ASSERT_EQ(p.exitStatus, 0) << p.output;
  EXPECT_EQ(p.output.find("games/s"), std::string::npos);
  EXPECT_EQ(p.output.find('\r'), std::string::npos);
  const RunResult t = ProgramDriver::run(
      "/usr/bin/script", {"-qfec", KESTX + " makebook " + pgn, "/dev/null"}, terminal.path(), "");
  ASSERT_EQ(t.exitStatus, 0) << t.output;
  EXPECT_NE(t.output.find(" games/s, "), std::string::npos) << t.output;
  EXPECT_EQ(t.output.find(".........."), std::string::npos) << t.output;
  EXPECT_NE(t.output.find("writing new book file ... Opening book: book.bk"), std::string::npos) << t.output;
  EXPECT_EQ(terminal.read("book.bk"), piped.read("book.bk"));
}

}  // namespace
}  // namespace kest::testing
