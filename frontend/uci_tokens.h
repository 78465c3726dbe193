#pragma once
// The words of a UCI line and the numbers in them. Words are separated by
// any run of blanks or tabs; numbers are decimal and saturate at the ends
// of their range instead of overflowing.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace kest {

// The words of `text` in order.
inline std::vector<std::string_view> uciWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// A whole word as a signed decimal number ("-12", "+7"), clamped to the
// 64-bit range; none when the word is not a number from end to end.
inline std::optional<std::int64_t> uciNumber(std::string_view word) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '-' || word[i] == '+')) negative = word[i++] == '-';
  if (i == word.size()) return std::nullopt;
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  std::int64_t v = 0;
  for (; i < word.size(); ++i) {
    if (word[i] < '0' || word[i] > '9') return std::nullopt;
    const int digit = word[i] - '0';
    v = v > (MAX - digit) / 10 ? MAX : v * 10 + digit;
  }
  return negative ? -v : v;
}

// The commands an interface sends to a UCI engine.
inline constexpr std::array<std::string_view, 11> UCI_COMMANDS = {
    "uci",      "debug", "isready", "setoption", "register", "ucinewgame",
    "position", "go",    "stop",    "ponderhit", "quit"};

// Where the command of a line starts: unknown words before it are skipped,
// as UCI asks ("joho debug on" is "debug on"). words.size() when the line
// holds no command.
inline std::size_t uciCommandStart(const std::vector<std::string_view>& words) {
  for (std::size_t i = 0; i < words.size(); ++i)
    for (std::string_view c : UCI_COMMANDS)
      if (words[i] == c) return i;
  return words.size();
}

// The console line that switches to UCI mode: the word "uci" alone, with
// any blanks, tabs or carriage returns around it (an interface that ends
// its lines with CR LF).
inline bool isUciHandshake(std::string_view line) {
  constexpr std::string_view BLANKS = " \t\r";
  const std::size_t b = line.find_first_not_of(BLANKS);
  if (b == std::string_view::npos) return false;
  return line.substr(b, line.find_last_not_of(BLANKS) - b + 1) == "uci";
}

// Case-insensitive comparison of ASCII words (option names).
inline bool sameWordIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace kest
