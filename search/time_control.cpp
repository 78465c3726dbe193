#include "search/time_control.h"

#include <algorithm>
#include <cstdint>

namespace kest {
namespace {

constexpr std::int64_t RESERVE_MS = 1000;
constexpr std::int64_t RESERVE_SHARE = 4;    // reserve at most a quarter of the clock
constexpr std::int64_t MIN_MOVE_SHARE = 40;  // floor at most a fortieth of the clock
constexpr std::int64_t FIRST_MOVES_MS = 500;
constexpr std::int64_t FIRST_MOVES_SHARE = 10;  // at most a tenth of the clock
constexpr std::int64_t INTERFACE_DELAY_MS = 20;

// The moves the clock must still last, by plies played.
std::int64_t movesToGo(int plies) { return std::max(80 - plies / 2, 40); }

// A floor of `floorMs` that never exceeds its share of the clock.
std::int64_t clockFloor(std::int64_t own, std::int64_t floorMs) {
  return std::min(floorMs, own / MIN_MOVE_SHARE);
}

// No move takes more than three fifths of what is left.
int withinClock(std::int64_t t, std::int64_t own) {
  t = std::min(t, std::max<std::int64_t>(own - INTERFACE_DELAY_MS, 0) * 3 / 5);
  return static_cast<int>(std::clamp<std::int64_t>(t, 0, INT32_MAX));
}

}  // namespace

int allocateXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed) {
  constexpr std::int64_t MIN_MOVE_MS = 50;
  // No clock (none was sent, or it has run out): the rule's own floors.
  if (ownTime <= 0) return static_cast<int>(pliesPlayed < 2 ? FIRST_MOVES_MS : MIN_MOVE_MS);
  const std::int64_t own = ownTime;
  const std::int64_t opponent = opponentTime;
  const std::int64_t increment = levelIncrement;
  const int n = pliesPlayed;

  const std::int64_t b = own - std::min(RESERVE_MS, own / RESERVE_SHARE);
  const std::int64_t toGo = movesToGo(n);
  std::int64_t t;
  if (n < 4) {
    t = b / toGo;
  } else if (opponent + increment < b) {
    const double f = b > 60000 ? 0.5 : 0.2;
    t = static_cast<std::int64_t>(static_cast<double>(b - opponent - increment) * f +
                                  static_cast<double>(b / toGo + increment));
  } else {
    t = b / toGo + increment;
  }
  if (n < 14) t = std::min<std::int64_t>(t, 9000);
  if (n < 12) t = std::min<std::int64_t>(t, 7000);
  if (n < 4) t = std::min<std::int64_t>(t, 5000);
  if (increment != 0 && b < increment) t = b;

  const std::int64_t floor = clockFloor(own, MIN_MOVE_MS);
  t = std::max(t, floor);
  if (n < 2 && t == floor) t = std::min(FIRST_MOVES_MS, own / FIRST_MOVES_SHARE);
  return withinClock(t, own);
}

int allocateKestXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed) {
  constexpr std::int64_t KEPT_BACK_MS = 100;
  constexpr std::int64_t MIN_MOVE_MS = 100;
  if (ownTime <= 0) return static_cast<int>(MIN_MOVE_MS);
  const std::int64_t b = ownTime;
  const std::int64_t opponent = opponentTime;
  const std::int64_t increment = levelIncrement;
  const std::int64_t toGo = movesToGo(pliesPlayed);
  std::int64_t t;
  if (pliesPlayed < 2) {
    t = b / toGo;
  } else if (b > opponent + increment) {
    const double f = b > 60000 ? 0.75 : 0.1;
    t = static_cast<std::int64_t>(static_cast<double>(b / toGo + increment - KEPT_BACK_MS) +
                                  static_cast<double>(b - opponent - increment) * f);
  } else {
    t = increment + b / toGo - KEPT_BACK_MS;
  }
  if (t <= MIN_MOVE_MS) t = clockFloor(b, MIN_MOVE_MS);
  return withinClock(t, b);
}

}  // namespace kest
