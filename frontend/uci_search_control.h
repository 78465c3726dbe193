#pragma once
// What stops a search under a UCI interface. The interface keeps talking
// while the engine thinks: "isready" is answered at once and the search
// goes on, "stop" and "quit" end it, "ponderhit" turns a ponder search into
// the engine's own search with its time from then on. Any other line is
// kept, in order, for after the search.

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>

#include "frontend/uci_input.h"
#include "search/engine_search.h"
#include "search/search_control.h"

namespace kest {

class UciSearchControl : public SearchControl {
 public:
  UciSearchControl(UciLineReader& reader, std::ostream& out, EngineSearch& searcher)
      : reader_(reader), out_(out), searcher_(searcher) {}

  // A search is about to start. `infinite`: only "stop" ends it;
  // `pondering`: it runs on the opponent's time until "ponderhit", after
  // which it may take `timeAfterPonderHit` milliseconds more and start no
  // iteration after `softTimeAfterPonderHit`.
  void searchStarting(bool infinite, bool pondering, std::int64_t timeAfterPonderHit,
                      std::int64_t softTimeAfterPonderHit);

  // Asked by the search: reads the lines that have arrived and tells
  // whether the search must stop.
  bool stopRequested(bool pondering) override;

  // The search has ended by itself (depth reached, a mate found, a single
  // legal move) while the interface still waits for "stop" or "ponderhit"
  // before it wants the best move: reads lines until one of them (or
  // "quit", or the end of input) comes.
  void waitUntilReleased();
  // From now on only "stop" (or "quit", or the end of input) releases the
  // search that has ended, as after "go infinite".
  void holdUntilStop() { infinite_ = true; }

  // Lines held back during the search, in the order they came.
  std::deque<std::string>& heldLines() { return held_; }

  // "quit" came during the search, or the input ended.
  bool quitRequested() const { return quit_; }

 private:
  // Acts on one line during a search.
  void handle(const UciLine& line);
  // The search must go on until stop or ponderhit.
  bool released() const { return stop_ || quit_ || (!infinite_ && !pondering_); }

  UciLineReader& reader_;
  std::ostream& out_;
  EngineSearch& searcher_;
  std::deque<std::string> held_;
  bool infinite_ = false;
  bool pondering_ = false;
  std::int64_t timeAfterPonderHit_ = NO_TIME_LIMIT;
  std::int64_t softTimeAfterPonderHit_ = NO_TIME_LIMIT;
  bool stop_ = false;
  bool quit_ = false;
};

}  // namespace kest
