#pragma once
// A row of kest's command tables: the word and what it does, either a
// handler after which the loop goes on or one that says what the loop is
// to do.

#include <string_view>

namespace kest {

template <class Handler, class EndingHandler>
struct CommandRow {
  constexpr CommandRow(std::string_view w, Handler h) : word(w), handler(h) {}
  constexpr CommandRow(std::string_view w, EndingHandler h) : word(w), ending(h) {}
  std::string_view word;
  Handler handler = nullptr;
  EndingHandler ending = nullptr;
};

}  // namespace kest
