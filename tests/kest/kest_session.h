#pragma once
// Helpers for tests of the earlier program: runs of the real kest over
// pipes (one-shot, at its console, or in its xboard loop), and an engine
// of its own in the test process with a string for input.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/display.h"
#include "core/fen.h"
#include "core/legality.h"
#include "kest/console.h"
#include "kest/startup.h"
#include "notation/move_text.h"
#include "tests/support/output_text.h"
#include "tests/support/program_driver.h"

namespace kest::testing {

using namespace std::chrono_literals;

inline const std::string KEST = KEST_PATH;

// A one-shot run of kest on the whole input, in a fresh directory.
class KestRunTest : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, std::chrono::milliseconds timeout = 60s) {
    return ProgramDriver::run(KEST, {}, dir.path(), input, timeout);
  }
  TempDirectory dir;
};

// kest at its console, a line at a time: each answer is read up to the
// next prompt ("White> " or "Black> "), which the console shows once it
// waits for the next command.
class KestConsoleSession {
 public:
  explicit KestConsoleSession(const std::string& workDir) : driver_(KEST, {}, workDir) {
    started_ = nextPrompt(60s, &startup_);
  }

  bool started() const { return started_; }
  const std::string& startup() const { return startup_; }

  // Sends a line and returns the output up to and including the next
  // prompt.
  std::string command(const std::string& line, std::chrono::milliseconds timeout = 120s) {
    driver_.sendLine(line);
    std::string text;
    if (!nextPrompt(timeout, &text)) ADD_FAILURE() << "no prompt after " << line << "\n" << text;
    return text;
  }

  bool nextPrompt(std::chrono::milliseconds timeout, std::string* text) {
    return driver_.waitForAny({"White> ", "Black> "}, timeout, text);
  }

  // Sends "quit" and waits for the program to end; its exit status.
  int quit() {
    driver_.sendLine("quit");
    return driver_.finish();
  }

  ProgramDriver& driver() { return driver_; }
  const ProgramDriver& driver() const { return driver_; }

 private:
  ProgramDriver driver_;
  std::string startup_;
  bool started_ = false;
};

// kest in its xboard loop. The loop echoes every line it reads before the
// next one ("Kest> XB> START PONDERING" and "RECEIVED FROM STDIN: " with
// the line); reply() sends a line and a ping, and returns what the line
// made the program print, without those echoes, up to the pong.
class KestXboardSession {
 public:
  explicit KestXboardSession(const std::string& workDir) : console_(workDir) {
    if (!console_.started()) return;
    console_.driver().sendLine("xboard");
    const std::string last = "feature done=1\n";
    entered_ = console_.driver().waitFor(last, 20s);
    const std::string& out = console_.driver().output();
    entry_ = out.substr(0, std::min(out.size(), out.find(last) + last.size()));
  }

  bool entered() const { return entered_; }
  // Everything up to the last feature line.
  const std::string& entry() const { return entry_; }

  // Sends the line, then a ping, and returns what was printed before the
  // pong. Lines sent right behind a search stop it at once.
  std::string reply(const std::string& line, std::chrono::milliseconds timeout = 60s) {
    send(line);
    return barrier(timeout);
  }

  // Sends the line, waits until `until` has been printed (a search ends
  // undisturbed), then does what reply() does.
  std::string exchange(const std::string& line, const std::string& until,
                       std::chrono::milliseconds timeout = 60s) {
    const std::size_t start = consumed();
    send(line);
    if (!console_.driver().waitFor(until, timeout)) return "<timed out waiting for " + until + ">";
    const std::string first = withoutEchoes(console_.driver().output().substr(start, consumed() - start));
    return first + barrier(timeout);
  }

  // What has been printed and not yet taken, up to the answer of a fresh
  // ping (the loop answers "ping" with its number only).
  std::string barrier(std::chrono::milliseconds timeout = 60s) {
    const std::string token = std::to_string(1000000 + ++pings_);
    send("ping " + token);
    const std::size_t start = consumed();
    const std::string pong = "pong " + token + "\n";
    if (!console_.driver().waitFor(pong, timeout))
      return "<no answer to the ping; the program printed: " + console_.driver().unread() + ">";
    return withoutEchoes(console_.driver().output().substr(start, consumed() - start - pong.size()));
  }

  void send(const std::string& line) {
    sent_.push_back(line + "\n");
    console_.driver().sendLine(line);
  }

  // The echo the loop prints before it reads the line after `line`.
  static std::string echoOf(const std::string& rawLine) {
    return "Kest> XB> START PONDERING\nRECEIVED FROM STDIN: " + rawLine + "\n";
  }

  int finish() { return console_.driver().finish(); }
  const std::string& transcript() const { return console_.driver().output(); }

 private:
  std::size_t consumed() const {
    return console_.driver().output().size() - console_.driver().unread().size();
  }

  std::string withoutEchoes(std::string text) const {
    // Every line sent is echoed once, in order; the first echo shows an
    // empty line.
    std::vector<std::string> echoes{echoOf("")};
    for (const std::string& raw : sent_) echoes.push_back(echoOf(raw));
    for (const std::string& e : echoes)
      for (std::size_t at = text.find(e); at != std::string::npos; at = text.find(e))
        text.erase(at, e.size());
    return text;
  }

  KestConsoleSession console_;
  bool entered_ = false;
  std::string entry_;
  std::vector<std::string> sent_;
  int pings_ = 0;
};

// An engine of the earlier program in the test process: its input is a
// string, its output a string stream, its main table small, its log file
// in a fresh directory. Searches here run to their depth whatever input
// is still to come.
class InProcessKest {
 public:
  explicit InProcessKest(const std::string& input)
      : input_(input), engine_(std::make_unique<KestEngine>(input_, out_)) {
    KestStartup startup;
    startup.logFileName = dir_.file("kestgames.log");
    startup.hashEntries = 1 << 16;
    started_ = startKest(*engine_, startup).ok();
    engine_->searcher.setControl(neverStop_);
  }

  bool started() const { return started_; }
  KestEngine& engine() { return *engine_; }
  std::string output() const { return out_.str(); }
  std::string log() const { return dir_.read("kestgames.log"); }

  // Runs the console over the whole input; the output it printed.
  std::string runConsole() {
    const std::size_t before = out_.str().size();
    KestConsole(*engine_).run();
    return out_.str().substr(before);
  }

 private:
  class NeverStop : public SearchControl {
   public:
    bool stopRequested(bool) override { return false; }
  };

  TempDirectory dir_;
  StringInput input_;
  std::ostringstream out_;
  std::unique_ptr<KestEngine> engine_;
  NeverStop neverStop_;
  bool started_ = false;
};

// The board diagram of a FEN position, as the console shows it.
inline std::string diagramOf(const std::string& placement, const std::string& side = "w") {
  static HashKeys keys;
  Board b(keys);
  EXPECT_TRUE(setupFEN<Edition::Kest>(b, placement, side, "-", "-").ok());
  std::ostringstream out;
  displayBoard(out, b, BoardOrientation{});
  return out.str();
}

// A file of tagged positions, one "[FEN" tag per FEN with the names given.
struct TaggedPosition {
  std::string white, black, fen;
};
inline std::string positionFile(const std::vector<TaggedPosition>& positions) {
  std::string text;
  for (const TaggedPosition& p : positions)
    text += "[White \"" + p.white + "\"]\n[Black \"" + p.black + "\"]\n[FEN \"" + p.fen + "\"]\n\n";
  return text;
}

}  // namespace kest::testing
