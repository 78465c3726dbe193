#pragma once
// Arguments of a command line: leading blanks skipped, then blank-delimited
// words and decimal numbers.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/text_input.h"

namespace kest {

// Takes words and numbers one by one from the rest of a command line.
class Arguments {
 public:
  explicit Arguments(std::string_view text) : rest_(text) {}

  std::string word() {
    std::size_t b = rest_.find_first_not_of(" \t");
    if (b == std::string_view::npos) {
      rest_ = {};
      return {};
    }
    std::size_t e = rest_.find_first_of(" \t", b);
    std::string w(rest_.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b));
    rest_ = e == std::string_view::npos ? std::string_view{} : rest_.substr(e);
    return w;
  }

  bool number(int& value) { return parseLeadingInt(word(), value); }

 private:
  std::string_view rest_;
};

// A typed number times a unit (10 for centiseconds, 1000 for seconds, in
// milliseconds), clamped to the int range instead of overflowing.
inline int scaledToInt(int n, int unit) {
  return static_cast<int>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(n) * unit, INT32_MIN, INT32_MAX));
}

}  // namespace kest
