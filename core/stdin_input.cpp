/*
 * Serves get() from a private buffer that fill() tops up with raw reads; pos_ marks the next
 * unread character, and what lies before it is already consumed. waiting() looks in that buffer
 * first, then asks the descriptor, and keeps whatever it reads for get().
 */
#include "core/stdin_input.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace kest {
namespace {

constexpr int STDIN_FD = 0;
constexpr std::size_t READ_CHUNK = 4096;

// One key from a terminal, without waiting for a line: canonical input and
// echo are switched off for the read and restored at once (TCSANOW, so no
// typed input is discarded).
int readKeyFromTerminal() {
  termios saved{};
  if (tcgetattr(STDIN_FD, &saved) != 0) return -1;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With VMIN and VTIME both 0, read returns at once, giving 0 when no key is there.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FD, TCSANOW, &raw) != 0) return -1;
  unsigned char c = 0;
  ssize_t n;
  do {
    n = ::read(STDIN_FD, &c, 1);
  } while (n < 0 && errno == EINTR);
  tcsetattr(STDIN_FD, TCSANOW, &saved);
  return n == 1 ? c : -1;
}

}  // namespace

bool StdinInput::fill(bool block) {
  if (ended_) return false;
  if (!block) {
    pollfd p{STDIN_FD, POLLIN, 0};
    int r;
    do {
      r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    // POLLHUP counts as readable so that a closed pipe reaches the read below, which then finds
    // the end of input.
    if (r <= 0 || !(p.revents & (POLLIN | POLLHUP))) return false;
  }
  char chunk[READ_CHUNK];
  ssize_t n;
  do {
    n = ::read(STDIN_FD, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  // A read error is taken as the end of input, and ended_ is never reset.
  if (n <= 0) {
    ended_ = true;
    return false;
  }
  if (pos_ == buffer_.size()) {
    buffer_.clear();
    pos_ = 0;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

int StdinInput::get() {
  if (pos_ == buffer_.size() && !fill(true)) return -1;
  return static_cast<unsigned char>(buffer_[pos_++]);
}

void StdinInput::unget(std::string_view chars) {
  // When "go" and a line feed have been read, pos_ is 3, and putting the line feed back just steps
  // to 2. Text that differs from what was read is inserted instead.
  if (chars.size() <= pos_ && buffer_.compare(pos_ - chars.size(), chars.size(), chars) == 0) {
    pos_ -= chars.size();
    return;
  }
  buffer_.insert(pos_, chars);
}

bool StdinInput::fromTerminal() const { return isatty(STDIN_FD) == 1; }

bool StdinInput::waiting() {
  if (pos_ < buffer_.size()) return true;
  if (ended_) return false;
  if (isatty(STDIN_FD)) {
    int c = readKeyFromTerminal();
    if (c < 0) return false;
    buffer_.clear();
    pos_ = 0;
    buffer_.push_back(static_cast<char>(c));
    return true;
  }
  return fill(false);
}

}  // namespace kest
