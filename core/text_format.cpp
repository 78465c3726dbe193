/*
 * Builds strings by printf rules: short results come from a stack buffer, longer ones are
 * formatted a second time at their exact size.
 */
#include "core/text_format.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

namespace kest {

std::string format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  // The first vsnprintf uses up args, so a second pass needs a copy taken beforehand.
  va_list again;
  va_copy(again, args);
  char small[256];
  int n = std::vsnprintf(small, sizeof small, fmt, args);
  va_end(args);
  std::string out;
  if (n < 0) {
    va_end(again);
    return out;
  }
  // n leaves out the closing null: 255 characters still fit, 256 take the second pass.
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else {
    out.resize(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(static_cast<std::size_t>(n));
  }
  va_end(again);
  return out;
}

std::string localDateLine() {
  static constexpr const char* DAYS[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* MONTHS[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  // "%3d" pads the day, so the 5th gives "Jan  5" and the line keeps its width.
  return format("%.3s %.3s%3d %.2d:%.2d:%.2d %d\n", DAYS[t.tm_wday % 7], MONTHS[t.tm_mon % 12], t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec, 1900 + t.tm_year);
}

}  // namespace kest
