/*
 * Splits command text into words and reads decimal numbers from them. Both word functions step
 * through the text with nextWord, and both number readers build on leadingNumber: one accepts text
 * after the digits, the other does not. The words are views, so the text must outlive them.
 */
#include "core/command_arguments.h"

#include <limits>

namespace kest {
namespace {

// The next word at or after `pos`; `pos` moves past it. An empty view when
// only blanks are left.
std::string_view nextWord(std::string_view text, std::size_t& pos, std::string_view blanks) {
  const std::size_t start = text.find_first_not_of(blanks, pos);
  if (start == std::string_view::npos) {
    pos = text.size();
    return {};
  }
  // The last word has no blank after it; the search then gives npos, which min turns into the
  // text's end.
  const std::size_t end = std::min(text.find_first_of(blanks, start), text.size());
  pos = end;
  return text.substr(start, end - start);
}

}  // namespace

std::vector<std::string_view> splitWords(std::string_view text, std::string_view blanks) {
  std::vector<std::string_view> words;
  std::size_t pos = 0;
  for (std::string_view w = nextWord(text, pos, blanks); !w.empty(); w = nextWord(text, pos, blanks))
    words.push_back(w);
  return words;
}

std::string_view firstWord(std::string_view text, std::string_view blanks) {
  std::size_t pos = 0;
  return nextWord(text, pos, blanks);
}

std::optional<LeadingNumber> leadingNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // A sign without a digit after it is no number.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
  constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
  std::int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    // Tested before multiplying, so nothing overflows: at 922337203685477580 a further 7 still
    // fits exactly, while an 8 gives MAX. Once there, more digits leave it at MAX.
    v = v > (MAX - digit) / 10 ? MAX : v * 10 + digit;
  }
  return LeadingNumber{negative ? -v : v, i};
}

bool parseLeadingInt(std::string_view text, int& value) {
  // For blank text this yields an empty substring, where npos would make substr throw.
  const std::size_t start = std::min(text.find_first_not_of(LINE_BLANKS), text.size());
  const std::optional<LeadingNumber> n = leadingNumber(text.substr(start));
  if (!n) return false;
  value = static_cast<int>(
      std::clamp<std::int64_t>(n->value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  return true;
}

std::optional<std::int64_t> wholeNumber(std::string_view word) {
  const std::optional<LeadingNumber> n = leadingNumber(word);
  if (!n || n->length != word.size()) return std::nullopt;
  return n->value;
}

}  // namespace kest
