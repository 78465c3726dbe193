#pragma once
// The engine's millisecond stopwatch over the wall clock.

#include <cstdint>
#include <ctime>

namespace kest {

// Current wall-clock time in milliseconds (seconds x 1000 + milliseconds).
inline std::int64_t wallClockMs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Milliseconds of a clock that never jumps, for elapsed times.
inline std::int64_t monotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// Elapsed milliseconds since construction or the last start().
class Stopwatch {
 public:
  void start() { start_ = monotonicMs(); }
  std::int64_t elapsedMs() const { return monotonicMs() - start_; }

 private:
  std::int64_t start_ = monotonicMs();
};

}  // namespace kest
