#include "search/time_control.h"

#include <algorithm>
#include <cstdint>

namespace kest {
namespace {

constexpr std::int64_t RESERVE_MS = 1000;
constexpr std::int64_t RESERVE_SHARE = 4;       // reserve at most a quarter of the clock
constexpr std::int64_t MIN_MOVE_MS = 50;
constexpr std::int64_t MIN_MOVE_SHARE = 40;     // floor at most a fortieth of the clock
constexpr std::int64_t FIRST_MOVES_MS = 500;
constexpr std::int64_t FIRST_MOVES_SHARE = 10;  // at most a tenth of the clock
constexpr std::int64_t INTERFACE_DELAY_MS = 20;
constexpr std::int64_t MAX_MOVE_SHARE = 2;      // never more than half of what is left

}  // namespace

int allocateXboardTime(int ownTime, int opponentTime, int levelIncrement, int pliesPlayed) {
  const std::int64_t own = std::max(ownTime, 0);
  const std::int64_t opponent = opponentTime;
  const std::int64_t increment = levelIncrement;
  const int n = pliesPlayed;

  const std::int64_t b = own - std::min(RESERVE_MS, own / RESERVE_SHARE);
  const std::int64_t movesToGo = std::max(80 - n / 2, 40);
  std::int64_t t;
  if (n < 4) {
    t = b / movesToGo;
  } else if (opponent + increment < b) {
    const double f = b > 60000 ? 0.5 : 0.2;
    t = static_cast<std::int64_t>(static_cast<double>(b - opponent - increment) * f +
                                  static_cast<double>(b / movesToGo + increment));
  } else {
    t = b / movesToGo + increment;
  }
  if (n < 14) t = std::min<std::int64_t>(t, 9000);
  if (n < 12) t = std::min<std::int64_t>(t, 7000);
  if (n < 4) t = std::min<std::int64_t>(t, 5000);
  if (increment != 0 && b < increment) t = b;

  const std::int64_t floor = std::min(MIN_MOVE_MS, own / MIN_MOVE_SHARE);
  t = std::max(t, floor);
  if (n < 2 && t == floor) t = std::min(FIRST_MOVES_MS, own / FIRST_MOVES_SHARE);
  t = std::min(t, std::max<std::int64_t>(own - INTERFACE_DELAY_MS, 0) / MAX_MOVE_SHARE);
  return static_cast<int>(std::clamp<std::int64_t>(t, 0, INT32_MAX));
}

}  // namespace kest
