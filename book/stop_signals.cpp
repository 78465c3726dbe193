/*
 * Turns the first stop signal into a flag that running code can poll, and later lets the process
 * die by that same signal. The constructor installs the handler and keeps the former actions, the
 * handler fills two atomics, and the destructor puts the actions back. This state belongs to the
 * whole process, so one object at a time should live.
 */
#include "book/stop_signals.h"

#include <signal.h>

namespace kest {
namespace {

constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int COUNT = sizeof SIGNALS / sizeof SIGNALS[0];

std::atomic<bool> stopFlag{false};
std::atomic<int> caughtSignal{0};
struct sigaction before[COUNT];
bool handled[COUNT];

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");

extern "C" void onStopSignal(int signal) {
  int none = 0;
  // Succeeds only from 0, so a SIGTERM after SIGINT leaves SIGINT recorded. It comes before the
  // flag, so whoever sees the flag finds a signal.
  caughtSignal.compare_exchange_strong(none, signal);
  stopFlag.store(true);
}

}  // namespace

StopSignals::StopSignals(bool interrupt) {
  stopFlag = false;
  caughtSignal = 0;
  for (int i = 0; i < COUNT; ++i) {
    handled[i] = false;
    if (SIGNALS[i] == SIGINT && !interrupt) continue;
    struct sigaction current {};
    if (::sigaction(SIGNALS[i], nullptr, &current) != 0) continue;
    if (SIGNALS[i] != SIGINT && current.sa_handler == SIG_IGN) continue;
    struct sigaction stop {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = 0;  // no restart: a read or write that waits returns, and the build looks at the flag
    handled[i] = ::sigaction(SIGNALS[i], &stop, &before[i]) == 0;
  }
}

StopSignals::~StopSignals() {
  for (int i = 0; i < COUNT; ++i)
    if (handled[i]) ::sigaction(SIGNALS[i], &before[i], nullptr);
}

const std::atomic<bool>& StopSignals::flag() { return stopFlag; }

int StopSignals::caught() { return caughtSignal.load(); }

void StopSignals::endProgramIfCaught() {
  const int signal = caughtSignal.load();
  if (signal == 0) return;
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  ::sigaction(signal, &end, nullptr);
  // A blocked signal would stay pending after raise, and the program would run on.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

}  // namespace kest
