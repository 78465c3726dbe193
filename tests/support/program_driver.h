#pragma once
// Runs one of the programs over pipes, for end-to-end tests: send a line,
// wait until the expected answer has arrived, send the next. Each run gets
// a fresh working directory of its own.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kest::testing {

// A fresh empty directory under the system's temporary directory, removed
// with everything in it when the object goes.
class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

 private:
  std::string path_;
};

struct RunResult {
  std::string output;
  int exitStatus = -1;  // -1 when killed or timed out
};

// A run whose standard output and standard error are kept apart.
struct SeparateRunResult {
  std::string output;
  std::string errorOutput;
  int exitStatus = -1;  // -1 when killed or timed out
};

// Runs `program` with `args` in `workDir`, its standard input empty.
SeparateRunResult runSeparatingErrors(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& workDir,
                                      std::chrono::milliseconds timeout = std::chrono::seconds(60));

// How the program's standard streams are connected: pipes, as an interface
// or a script connects them, or one pseudo-terminal for all three, as a
// person at a terminal has them (the terminal then echoes what is sent, and
// the program's line ends arrive as CR LF).
enum class Connection { Pipes, Terminal };

class ProgramDriver {
 public:
  using Clock = std::chrono::steady_clock;

  // Starts `program` with `args` in `workDir`, connected as `connection`
  // says; with an `addressSpace` limit (bytes, 0 for none) the program runs
  // short of memory.
  ProgramDriver(const std::string& program, const std::vector<std::string>& args, const std::string& workDir,
                Connection connection = Connection::Pipes, std::uint64_t addressSpace = 0);
  ~ProgramDriver();
  ProgramDriver(const ProgramDriver&) = delete;
  ProgramDriver& operator=(const ProgramDriver&) = delete;

  void send(const std::string& text);
  void sendLine(const std::string& line) { send(line + "\n"); }

  // Waits until `text` appears in the output after what earlier waits
  // consumed; true when it did within the timeout. The consumed mark moves
  // past it.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));

  // Waits until one of `marks` appears after what earlier waits consumed;
  // `text` receives the output up to and including the first one found,
  // and the consumed mark moves past it. On a timeout `text` receives what
  // came, and the result is false.
  bool waitForAny(const std::vector<std::string>& marks, std::chrono::milliseconds timeout,
                  std::string* text);

  // Output since the last successful wait (or since the start).
  std::string unread() const { return output_.substr(mark_); }
  const std::string& output() const { return output_; }

  // Ends the input: closes the pipe, or on a terminal types the end-of-file
  // character at the start of a line.
  void closeInput();

  // The process id of the running program.
  int pid() const { return pid_; }

  // Closes the input and waits for the exit; the status, or -1 on timeout
  // (the program is then killed).
  int finish(std::chrono::milliseconds timeout = std::chrono::seconds(30));

  // Runs the program on the whole input at once.
  static RunResult run(const std::string& program, const std::vector<std::string>& args,
                       const std::string& workDir, const std::string& input,
                       std::chrono::milliseconds timeout = std::chrono::seconds(60),
                       std::uint64_t addressSpace = 0);

 private:
  // Reads what is available within `wait`; false at end of output.
  bool pump(std::chrono::milliseconds wait);

  void startOnTerminal(const std::string& program, char* const argv[], const std::string& workDir);

  Connection connection_;
  int pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  bool outputEnded_ = false;
  std::string output_;
  std::size_t mark_ = 0;
  int status_ = -1;
  bool reaped_ = false;
};

}  // namespace kest::testing
