#pragma once
// The lines a UCI interface sends, read from the program's input either
// waiting for the next one (between searches) or only as far as they have
// arrived (during a search, which must not block on a half-sent line).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/text_input.h"

namespace kest {

// What the interface is told of a line that was too long to keep.
inline constexpr std::string_view TOO_LONG_NOTE = "line too long, ignored";

// One line of input without its line end (and without a carriage return
// before it). A line longer than the reader's limit is not kept: `tooLong`
// is set and the text is empty.
struct UciLine {
  std::string text;
  bool tooLong = false;
};

// Cuts the input into lines. A line may arrive in parts while the search
// polls; the part already read is kept until its line end comes.
class UciLineReader {
 public:
  // Longest line kept: a game of several thousand moves fits.
  static constexpr std::size_t MAX_LINE_LENGTH = 1 << 20;

  explicit UciLineReader(TextInput& input, std::size_t maxLength = MAX_LINE_LENGTH)
      : input_(input), maxLength_(maxLength) {}

  // Waits for the next line; none at the end of input. A last line without
  // its line end still counts.
  std::optional<UciLine> readLine();

  // The next line if all of it has arrived, without waiting.
  std::optional<UciLine> pollLine();

  // The input has ended and no part of a line is held.
  bool ended() const { return input_.ended() && !started_; }

 private:
  // Adds one character; true when it ended the line.
  bool take(int c);
  UciLine finishLine();

  TextInput& input_;
  std::size_t maxLength_;
  std::string partial_;
  bool started_ = false;  // characters of the next line have been read
  bool tooLong_ = false;
};

}  // namespace kest
