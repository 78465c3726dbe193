#pragma once
// The signals that stop a book build started from the command line: the
// interrupt of Ctrl-C (SIGINT, which the rest of the program ignores, as
// an xboard interface needs), SIGTERM and SIGHUP. While a StopSignals
// lives, each of them raises a flag instead of ending the program, so
// that the build can stop at its next look at the flag, remove what it
// has written and leave the old book in place. A signal that was ignored
// when the program started (SIGHUP under nohup, SIGINT for a job started
// in the background) stays ignored.
//
// The flag and the signal caught are the one piece of process-wide state
// of the book code: a signal handler reaches nothing else.

#include <atomic>

namespace kest {

class StopSignals {
 public:
  // `interrupt`: SIGINT stops the build too (false when it was ignored
  // when the program started).
  explicit StopSignals(bool interrupt);
  ~StopSignals();  // the signals are handled as before
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // Raised by the first of the signals that comes.
  static const std::atomic<bool>& flag();

  // The signal that came, or 0.
  static int caught();

  // Ends the program by the signal that came, as that signal would have
  // ended it (a shell that started it sees so); returns when none came.
  void endProgramIfCaught();
};

}  // namespace kest
