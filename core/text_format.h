#pragma once
// printf-style formatting into a std::string. The format is always a
// literal of the program; outside text only ever goes in as an argument.

#include <string>

namespace kest {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

// The local date and time in the classic 24-character form with its line
// end: "Sun Dec 20 21:01:53 2026\n".
std::string localDateLine();

}  // namespace kest
