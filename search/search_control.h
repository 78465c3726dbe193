#pragma once
// What a running search looks at between its nodes to learn whether it
// must stop: by default, any input waiting to be read.

#include "core/text_input.h"

namespace kest {

// Asked by the search every few hundred microseconds of searching.
class SearchControl {
 public:
  virtual ~SearchControl() = default;
  // True when the search must stop now. `pondering` tells whether the
  // search runs on the opponent's time.
  virtual bool stopRequested(bool pondering) = 0;
};

// The console's and the xboard interface's rule: a line typed or sent stops
// the search and stays in the input for the command loop. A ponder search
// has nothing else to end it, so it also stops when the input has ended.
class InputStopsSearch : public SearchControl {
 public:
  explicit InputStopsSearch(TextInput& input) : input_(input) {}
  bool stopRequested(bool pondering) override { return input_.waiting() || (pondering && input_.ended()); }

 private:
  TextInput& input_;
};

}  // namespace kest
