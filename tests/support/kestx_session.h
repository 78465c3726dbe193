#pragma once
// A conversation with a running kestx, the way an interface holds one: send
// a line, wait for its answer, and only then send the next. A line that
// arrives while the engine thinks stops the search, so nothing may be sent
// ahead of the answer it waits for.
//
// "ping" serves as a barrier in xboard mode: reply() sends a line followed
// by "ping syncN" and returns everything printed before "pong syncN",
// so a test can check byte for byte what one line printed, including that
// it printed nothing.

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/program_driver.h"

namespace kest::testing {

class KestxSession {
 public:
  // Starts the program (with a small main table) in a fresh directory and
  // waits for its first prompt, as a script that reads before it writes.
  explicit KestxSession(const std::string& program, std::vector<std::string> args = {"m=6"})
      : driver_(program, args, dir_.path()) {
    started_ = driver_.waitFor("\"help\" displays a list of commands\n") && driver_.waitFor("wt> ");
    startup_ = driver_.output();
  }

  // Starts the program the way an interface does: `firstLine` ("xboard",
  // "uci") goes out at once, before anything has been read, and the session
  // has started when `answer` has come.
  KestxSession(const std::string& program, const std::string& firstLine, const std::string& answer,
               std::vector<std::string> args = {"m=6"})
      : driver_(program, args, dir_.path()) {
    driver_.sendLine(firstLine);
    started_ = driver_.waitFor(answer, std::chrono::seconds(60));
    startup_ = driver_.output();
  }

  bool started() const { return started_; }

  // What the program printed until it had started.
  const std::string& startup() const { return startup_; }

  // Sends "xboard"; true when the program switched and printed nothing else
  // (neither a board nor a prompt).
  bool enterXboardMode() { return reply("xboard") == "switching to xboard mode\n"; }

  // Sends the line and returns what the program printed up to and
  // including `until`; on a timeout, a marker and whatever came.
  std::string exchange(const std::string& line, const std::string& until,
                       std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    driver_.sendLine(line);
    return collect(until, timeout);
  }

  // What arrives up to and including `until`, without sending anything.
  std::string collect(const std::string& until,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
    const std::size_t start = consumed();
    if (!driver_.waitFor(until, timeout))
      return "<timed out waiting for \"" + until + "\">" + driver_.unread();
    return driver_.output().substr(start, consumed() - start);
  }

  // xboard mode only: sends the line, then a ping, and returns what was
  // printed before the pong.
  std::string reply(const std::string& line) {
    driver_.sendLine(line);
    return barrier();
  }

  // xboard mode only: everything printed so far that earlier waits have
  // not taken, up to a fresh ping's answer.
  std::string barrier() {
    const std::string token = "sync" + std::to_string(++pings_);
    const std::string pong = "pong " + token + "\n";
    driver_.sendLine("ping " + token);
    const std::size_t start = consumed();
    if (!driver_.waitFor(pong))
      return "<no answer to the ping; the program printed: " + driver_.unread() + ">";
    return driver_.output().substr(start, consumed() - start - pong.size());
  }

  void send(const std::string& line) { driver_.sendLine(line); }

  // Closes the input and returns the exit status (-1 when it did not end).
  int finish() { return driver_.finish(); }

  // Output after the last wait, up to the end (call after finish()).
  std::string rest() const { return driver_.unread(); }

  const TempDirectory& dir() const { return dir_; }
  std::string gameFile() const { return dir_.read("games.pgn"); }

 private:
  std::size_t consumed() const { return driver_.output().size() - driver_.unread().size(); }

  TempDirectory dir_;
  ProgramDriver driver_;
  bool started_ = false;
  std::string startup_;
  int pings_ = 0;
};

}  // namespace kest::testing
