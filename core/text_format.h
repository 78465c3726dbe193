#pragma once
// printf-style formatting into a std::string. The format is always a
// literal of the program; outside text only ever goes in as an argument.

#include <string>

namespace kest {

[[gnu::format(printf, 1, 2)]] std::string format(const char* fmt, ...);

}  // namespace kest
