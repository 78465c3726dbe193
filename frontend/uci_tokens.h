#pragma once
// The command words of UCI and the option names. A UCI line splits into
// words at any run of blanks or tabs (splitWords); its numbers are whole
// words (wholeNumber), saturated at the ends of the 64-bit range.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "core/command_arguments.h"

namespace kest {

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
