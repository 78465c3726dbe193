#pragma once
// The words of a command line and the decimal numbers in them: the one
// word splitter and the one number reader of every command loop, the
// settings file and the command line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kest {

// What parts the words of a line typed or sent to a command loop.
inline constexpr std::string_view LINE_BLANKS = " \t";
// Every blank of a formatted read: a line read with its line end splits
// into the same words as the line without it.
inline constexpr std::string_view ALL_BLANKS = " \t\n\r\f\v";

// The words of `text` in order, each a view into it; any run of the
// `blanks` characters parts two words.
std::vector<std::string_view> splitWords(std::string_view text, std::string_view blanks = LINE_BLANKS);

// The first word of `text`, or an empty view.
std::string_view firstWord(std::string_view text, std::string_view blanks = LINE_BLANKS);

// A decimal integer at the start of a text: an optional sign, then digits.
// The value saturates at the ends of the 64-bit range instead of
// overflowing; `length` counts the characters it took.
struct LeadingNumber {
  std::int64_t value = 0;
  std::size_t length = 0;
};
std::optional<LeadingNumber> leadingNumber(std::string_view text);

// The decimal integer at the start of text after leading blanks and tabs
// ("5x" gives 5), clamped to the int range. False, with `value` untouched,
// when there is none.
bool parseLeadingInt(std::string_view text, int& value);

// A whole word as a decimal number ("-12", "+7"), clamped to the 64-bit
// range; none when the word is not a number from end to end.
std::optional<std::int64_t> wholeNumber(std::string_view word);

// The words of a command's arguments, by position: a missing word is
// empty, a missing or malformed number leaves its variable untouched.
class Arguments {
 public:
  explicit Arguments(std::string_view text, std::string_view blanks = LINE_BLANKS)
      : words_(splitWords(text, blanks)) {}

  std::size_t size() const { return words_.size(); }
  bool empty() const { return words_.empty(); }

  // Word i, or an empty view past the last word.
  std::string_view word(std::size_t i) const { return i < words_.size() ? words_[i] : std::string_view{}; }

  // Word i read as parseLeadingInt reads it; false when the word is
  // missing or does not start with a number.
  bool number(std::size_t i, int& value) const {
    return i < words_.size() && parseLeadingInt(words_[i], value);
  }

 private:
  std::vector<std::string_view> words_;
};

// A typed number times a unit (10 for centiseconds, 1000 for seconds, in
// milliseconds), clamped to the int range instead of overflowing.
inline int scaledToInt(int n, int unit) {
  return static_cast<int>(
      std::clamp<std::int64_t>(static_cast<std::int64_t>(n) * unit, INT32_MIN, INT32_MAX));
}

}  // namespace kest
