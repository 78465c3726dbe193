/*
 * Assembles lines from single characters for a blocking and a polling reader, which share the same
 * partial line, so a line begun by one can be finished by the other.
 */
#include "frontend/uci_input.h"

namespace kest {

bool UciLineReader::take(int c) {
  if (c == '\n') return true;
  started_ = true;
  if (tooLong_) return false;
  // Checked before adding, so a line of exactly maxLength_ characters is kept. From then on the
  // rest is read and dropped up to the line feed.
  if (partial_.size() >= maxLength_) {
    tooLong_ = true;
    partial_.clear();
    partial_.shrink_to_fit();
    return false;
  }
  partial_.push_back(static_cast<char>(c));
  return false;
}

UciLine UciLineReader::finishLine() {
  UciLine line;
  line.tooLong = tooLong_;
  if (!tooLong_) {
    if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
    line.text = std::move(partial_);
  }
  partial_.clear();
  started_ = false;
  tooLong_ = false;
  return line;
}

std::optional<UciLine> UciLineReader::readLine() {
  for (;;) {
    const int c = input_.get();
    if (c < 0) {
      if (!started_) return std::nullopt;
      return finishLine();
    }
    if (take(c)) return finishLine();
  }
}

std::optional<UciLine> UciLineReader::pollLine() {
  while (input_.waiting()) {
    const int c = input_.get();
    if (c < 0) break;
    if (take(c)) return finishLine();
  }
  // The input has ended after part of a line: that part is the last line.
  if (started_ && input_.ended()) return finishLine();
  return std::nullopt;
}

}  // namespace kest
