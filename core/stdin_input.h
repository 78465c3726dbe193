#pragma once
// Standard input, read without the C library's buffering so that the search
// can test for a waiting line without taking it away from the command loop.

#include <string>

#include "core/text_input.h"

namespace kest {

// Standard input with its own buffer of read-ahead characters.
class StdinInput : public TextInput {
 public:
  int get() override;
  void unget(std::string_view chars) override;

  // Characters kept here count first. On a terminal one key is looked for
  // with canonical input and echo switched off for the duration of one
  // read; otherwise a zero-timeout poll, and if it says readable, a read
  // whose bytes are kept. The end of input counts as nothing waiting.
  bool waiting() override;
  bool ended() const override { return ended_ && pos_ == buffer_.size(); }
  bool fromTerminal() const override;

 private:
  // Reads what is available into the buffer; false at the end of input.
  bool fill(bool block);

  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
};

}  // namespace kest
