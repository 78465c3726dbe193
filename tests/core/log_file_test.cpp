// The record of games (kestx's games.pgn, kest's kestgames.log): appended
// to when it is a regular file or not there yet, skipped with a note when
// it is anything else, and never waited for at the open.

#include "core/log_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/program_driver.h"

namespace kest::testing {
namespace {

const std::string KESTX = KESTX_PATH;
const std::string KEST = KEST_PATH;

std::string noteFor(const std::string& path) {
  return "cannot open " + path + " for appending; nothing is recorded there\n";
}

// What stands at the file's place before it is opened.
struct Place {
  const char* name;
  std::function<void(const std::string& path)> make;
};

void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }
void makeDirectory(const std::string& path) { std::filesystem::create_directory(path); }

TEST(LogFile, AppendsToARegularFileAndMakesAMissingOne) {
  TempDirectory d;
  d.write("kept.log", "earlier\n");
  for (const char* name : {"kept.log", "new.log"}) {
    LogFile log;
    ASSERT_TRUE(log.open(d.file(name))) << name;
    log.write("a line\n");
  }
  EXPECT_EQ(d.read("kept.log"), "earlier\na line\n");
  EXPECT_EQ(d.read("new.log"), "a line\n");
}

// A pipe (with or without a reader), a directory and a device are no
// record: the open gives up at once, and every write is skipped.
TEST(LogFile, AnythingButARegularFileIsRefusedWithoutWaiting) {
  TempDirectory d;
  const std::string fifo = d.file("fifo.log"), read = d.file("read.log"), directory = d.file("dir.log");
  makeFifo(fifo);
  makeFifo(read);
  makeDirectory(directory);
  // A reader holds the second pipe open, so an open for writing would
  // succeed there.
  const int reader = ::open(read.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  for (const std::string& path : {read, directory, std::string("/dev/null"), fifo}) {
    LogFile log;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(log.open(path)) << path;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), noteFor(path));
    EXPECT_FALSE(log.isOpen());
    log.write("nothing\n");
  }
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0);  // nothing came through the pipe
  ::close(reader);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo));
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

// Each program in each of its modes starts, answers and quits with a pipe
// or a directory in its record's place; the note is printed once.
struct Session {
  const std::string* program;
  std::vector<std::string> args;
  const char* record;
  const char* input;
  const char* answer;  // what must come before the program ends
};

TEST(RecordFile, ProgramsStartPlayAndQuitWithNoRegularFileInItsPlace) {
  const Session sessions[] = {
      {&KESTX, {"m=6"}, "games.pgn", "f2f3\ne7e5\ng2g4\nd8h4\nquit\n", "0-1 {Black mates (Kest)}\n"},
      {&KESTX, {"m=6"}, "games.pgn", "xboard\nprotover 2\nquit\n", "done=1"},
      {&KESTX, {"m=6"}, "games.pgn", "uci\nisready\nquit\n", "uciok\nreadyok\n"},
      {&KEST, {}, "kestgames.log", "e2e4\nquit\n", "THIS POSITION HAS OCCURED 0 TIMES BEFORE"},
      {&KEST, {}, "kestgames.log", "xboard\nprotover 2\nping 3\nquit\n", "feature done=1\n"},
  };
  const Place places[] = {{"a pipe", makeFifo}, {"a directory", makeDirectory}};
  for (const Session& s : sessions)
    for (const Place& place : places) {
      TempDirectory d;
      place.make(d.file(s.record));
      const RunResult r = ProgramDriver::run(*s.program, s.args, d.path(), s.input, std::chrono::seconds(30));
      const std::string what = std::string(s.record) + " is " + place.name + ", input: " + s.input;
      EXPECT_EQ(r.exitStatus, 0) << what << "\n" << r.output;
      EXPECT_NE(r.output.find(s.answer), std::string::npos) << what << "\n" << r.output;
      // The note comes once, and names the record.
      EXPECT_EQ(r.output.find(" for appending; nothing is recorded there\n"),
                r.output.rfind(" for appending; nothing is recorded there\n"))
          << what << "\n"
          << r.output;
      EXPECT_NE(r.output.find(std::string(s.record) + " for appending; nothing is recorded there\n"),
                std::string::npos)
          << what << "\n"
          << r.output;
    }
}

}  // namespace
}  // namespace kest::testing
