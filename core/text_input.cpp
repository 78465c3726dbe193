/*
 * Cuts any character source into words and numbers, and supplies the source that reads from a
 * fixed string. readNumber builds on readWord, which needs only get() and unget().
 */
#include "core/text_input.h"

#include "core/command_arguments.h"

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
  // The blank that ended the word goes back, so the caller can still see whether the line ended
  // there.
  if (c != -1) in.unget(std::string(1, static_cast<char>(c)));
  return true;
}

NumberRead readNumber(TextInput& in, int& value) {
  std::string word;
  if (!readWord(in, word)) return NumberRead::EndOfInput;
  return parseLeadingInt(word, value) ? NumberRead::Ok : NumberRead::NotANumber;
}

int StringInput::get() {
  if (pos_ >= text_.size()) return -1;
  // The cast keeps byte 0xFF as 255, distinct from the -1 that means end of input.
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
