/*
 * Runs a program as a child process and talks to it over pipes or a pseudo-terminal, so that tests
 * can examine what it prints. Output gathers in output_, and mark_ separates what earlier waits
 * have taken from what is still unread; a successful wait moves the mark past the text it found.
 * The driver reads only inside pump(), which sending, waiting and finishing call, so nothing is
 * read between those calls. Finishing ends the input, drains the output and then collects the exit
 * status, while the destructor kills a child that was not collected. A separate one-shot runner
 * keeps standard output and errors apart.
 */
#include "tests/support/program_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kest::testing {

TempDirectory::TempDirectory() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "kest-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDirectory::~TempDirectory() {
  std::error_code ec;
  // Owner rights are given back first, since a directory without write permission would keep its
  // entries from being removed. The error_code overloads keep failures from throwing out of the
  // destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  std::filesystem::remove_all(path_, ec);
}

void TempDirectory::write(const std::string& name, const std::string& content) const {
  std::ofstream f(file(name), std::ios::binary);
  f << content;
}

// A file that cannot be opened reads as an empty string; exists() tells it from an empty file.
std::string TempDirectory::read(const std::string& name) const {
  std::ifstream f(file(name), std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

bool TempDirectory::exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

ProgramDriver::ProgramDriver(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir, Connection connection, std::uint64_t addressSpace)
    : connection_(connection) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Writing to a program that has already ended then fails with EPIPE instead of killing the test
  // process. The setting holds for the whole process.
  signal(SIGPIPE, SIG_IGN);
  if (connection == Connection::Terminal) {
    startOnTerminal(program, argv.data(), workDir);
    return;
  }
  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    // A child that kept the write end of its own input would never see end of file there.
    close(in[0]), close(in[1]), close(out[0]), close(out[1]);
    // Exit codes 125 to 127 mark a failed limit, directory change or exec. _exit() skips the exit
    // handlers and stream buffers copied from the parent.
    if (chdir(workDir.c_str()) != 0) _exit(126);
    if (addressSpace > 0) {
      const rlimit limit{addressSpace, addressSpace};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    }
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // If this side kept the child's ends open, reading would never report end of file after the
  // child has gone.
  close(in[0]);
  close(out[1]);
  toChild_ = in[1];
  fromChild_ = out[0];
}

// The child gets a session of its own with the terminal's second side as
// its controlling terminal and standard streams; this side writes to and
// reads from the first.
void ProgramDriver::startOnTerminal(const std::string& program, char* const argv[],
                                    const std::string& workDir) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no terminal");
  const std::string slaveName = ptsname(master);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    close(master);
    // Only a session leader without a controlling terminal can take one, so setsid() must come
    // before the ioctl.
    setsid();
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0) _exit(125);
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) close(slave);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    execv(program.c_str(), argv);
    _exit(127);
  }
  toChild_ = master;
  // A second descriptor lets the two directions be closed separately, as they are with pipes.
  fromChild_ = dup(master);
}

ProgramDriver::~ProgramDriver() {
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (toChild_ >= 0) close(toChild_);
  if (fromChild_ >= 0) close(fromChild_);
}

void ProgramDriver::send(const std::string& text) {
  // The program's output is read meanwhile: a program that answers a long
  // input before it has read all of it would otherwise wait for its output
  // to be read while this waits for the input to be taken.
  std::size_t done = 0;
  while (done < text.size() && toChild_ >= 0) {
    pollfd p[2] = {{toChild_, POLLOUT, 0}, {fromChild_, POLLIN, 0}};
    // Ended output is left out of the poll, because its hang-up would make every poll return at
    // once.
    const int r = poll(p, outputEnded_ ? 1 : 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) break;
    if (!outputEnded_ && (p[1].revents & (POLLIN | POLLHUP))) pump(std::chrono::milliseconds(0));
    if (!(p[0].revents & (POLLOUT | POLLERR | POLLHUP))) continue;
    // On Linux a pipe reported as writable has room for 4096 bytes, so a chunk of this size does
    // not block.
    const std::size_t chunk = std::min<std::size_t>(text.size() - done, 4096);
    ssize_t n = ::write(toChild_, text.data() + done, chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}

// Reads at most once, waiting up to the given time. False means the output has ended; a timeout or
// an interrupted call returns true, so callers must watch their own deadline.
bool ProgramDriver::pump(std::chrono::milliseconds wait) {
  if (outputEnded_) return false;
  pollfd p{fromChild_, POLLIN, 0};
  int r = poll(&p, 1, static_cast<int>(wait.count()));
  if (r <= 0) return true;
  char buf[65536];
  ssize_t n = ::read(fromChild_, buf, sizeof buf);
  if (n < 0 && errno == EINTR) return true;
  // A terminal whose program has gone reports an input/output error.
  if (n <= 0) {
    outputEnded_ = true;
    return false;
  }
  output_.append(buf, static_cast<std::size_t>(n));
  return true;
}

bool ProgramDriver::waitFor(const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // The search starts at the mark each time, not at the newest data, so a text split between two
    // reads is found.
    std::size_t at = output_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Checked after the search, so text that has already arrived is found even with a timeout of
    // zero. On a timeout the mark stays where it was.
    if (left.count() <= 0) return false;
    if (!pump(std::min(left, std::chrono::milliseconds(50))) && outputEnded_)
      return output_.find(text, mark_) != std::string::npos;
  }
}

bool ProgramDriver::waitForAny(const std::vector<std::string>& marks, std::chrono::milliseconds timeout,
                               std::string* text) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    std::size_t end = std::string::npos;
    for (const std::string& m : marks) {
      const std::size_t at = output_.find(m, mark_);
      // The text that ends first wins, even if it begins later: one at 5 with length 10 ends at 15
      // and loses to one at 8 with length 2, which ends at 10.
      if (at != std::string::npos) end = std::min(end, at + m.size());
    }
    if (end != std::string::npos) {
      *text = output_.substr(mark_, end - mark_);
      mark_ = end;
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (outputEnded_ || left.count() <= 0) {
      *text = unread();
      return false;
    }
    pump(std::min(left, std::chrono::milliseconds(50)));
  }
}

void ProgramDriver::closeInput() {
  // The terminal's descriptor stays open, because closing it would hang up the program; the
  // end-of-file character is sent instead.
  if (connection_ == Connection::Terminal) {
    // If it cannot be sent, finish() kills the program after its timeout.
    const char endOfFile = '\x04';
    [[maybe_unused]] const ssize_t sent = toChild_ >= 0 ? ::write(toChild_, &endOfFile, 1) : 0;
    return;
  }
  if (toChild_ >= 0) close(toChild_);
  toChild_ = -1;
}

int ProgramDriver::finish(std::chrono::milliseconds timeout) {
  closeInput();
  // Output is drained before waiting, since a program blocked on a full pipe would never exit. One
  // deadline covers both steps.
  const auto deadline = Clock::now() + timeout;
  while (!outputEnded_ && Clock::now() < deadline) pump(std::chrono::milliseconds(50));
  // A second call skips this loop and returns the saved status, as a process can be collected only
  // once.
  while (!reaped_) {
    int status = 0;
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      reaped_ = true;
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      reaped_ = true;
      status_ = -1;
      break;
    }
    usleep(10000);
  }
  return status_;
}

RunResult ProgramDriver::run(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workDir, const std::string& input,
                             std::chrono::milliseconds timeout, std::uint64_t addressSpace) {
  ProgramDriver d(program, args, workDir, Connection::Pipes, addressSpace);
  d.send(input);
  RunResult r;
  r.exitStatus = d.finish(timeout);
  r.output = d.output();
  return r;
}

SeparateRunResult runSeparatingErrors(const std::string& program, const std::vector<std::string>& args,
                                      const std::string& workDir, std::chrono::milliseconds timeout) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(nothing), close(out[0]), close(out[1]), close(err[0]), close(err[1]);
    if (chdir(workDir.c_str()) != 0) _exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  SeparateRunResult r;
  pollfd p[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* text[2] = {&r.output, &r.errorOutput};
  const auto deadline = ProgramDriver::Clock::now() + timeout;
  bool killed = false;
  // Both pipes are read in one loop, because a program blocked on a full one would never finish
  // the other. A finished pipe gets descriptor -1, which poll() ignores.
  while (p[0].fd >= 0 || p[1].fd >= 0) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProgramDriver::Clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(p, 2, static_cast<int>(std::min<std::int64_t>(left.count(), 50))) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[65536];
      const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
      if (n > 0) {
        text[i]->append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(p[i].fd);
        p[i].fd = -1;
      }
    }
  }
  for (pollfd& f : p)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A timeout and a death by signal both give -1.
  r.exitStatus = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

}  // namespace kest::testing
