#include "core/text_input.h"

#include <climits>

namespace kest {
namespace {

bool isBlank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool readWord(TextInput& in, std::string& word) {
  word.clear();
  int c = in.get();
  while (c != -1 && isBlank(c)) c = in.get();
  if (c == -1) return false;
  while (c != -1 && !isBlank(c)) {
    word.push_back(static_cast<char>(c));
    c = in.get();
  }
  if (c != -1) in.unget(std::string(1, static_cast<char>(c)));
  return true;
}

bool parseLeadingInt(std::string_view text, int& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long long v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    v = v * 10 + (text[i] - '0');
    if (v > static_cast<long long>(INT_MAX) + 1) v = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  if (v > INT_MAX) v = INT_MAX;
  if (v < INT_MIN) v = INT_MIN;
  value = static_cast<int>(v);
  return true;
}

NumberRead readNumber(TextInput& in, int& value) {
  std::string word;
  if (!readWord(in, word)) return NumberRead::EndOfInput;
  return parseLeadingInt(word, value) ? NumberRead::Ok : NumberRead::NotANumber;
}

int StringInput::get() {
  if (pos_ >= text_.size()) return -1;
  return static_cast<unsigned char>(text_[pos_++]);
}

void StringInput::unget(std::string_view chars) {
  if (chars.size() <= pos_ && text_.compare(pos_ - chars.size(), chars.size(), chars) == 0) {
    pos_ -= chars.size();
    return;
  }
  text_.insert(pos_, chars);
}

}  // namespace kest
