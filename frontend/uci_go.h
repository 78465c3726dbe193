#pragma once
// The UCI "go" command: its parameters, and the limits of the search they
// ask for. The time of a move under a clock comes from the UCI time
// manager: the side to move's clock, its increment and the moves to go.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_limits.h"
#include "search/search_settings.h"

namespace kest {

// The parameters of one "go" line as the interface sent them.
struct GoParameters {
  std::optional<std::int64_t> wtime, btime, winc, binc, movestogo;
  std::optional<std::int64_t> movetime, depth, nodes, mate;
  bool infinite = false;
  bool ponder = false;
  // The moves after "searchmoves", as sent.
  std::vector<std::string> searchMoves;
};

// Reads the words after "go". Words it cannot use (an unknown word, a
// parameter without its number) are skipped, each with a line in
// `problems`.
GoParameters parseGoParameters(std::string_view args, std::vector<std::string>& problems);

// What the search of one "go" may do.
struct GoPlan {
  // The time limits in it are also those that hold once "ponderhit" turns
  // a ponder search into the engine's own (NO_TIME_LIMIT for none).
  SearchLimits limits;
  // "infinite": the best move goes out only after "stop".
  bool infinite = false;
  // The side to move's clock was given: a move of the game, timed by it.
  bool underClock = false;
  // The book may answer: not when pondering or analysing, and, as under
  // xboard and at the console, only with time enough to look.
  bool bookAllowed = false;
};

// The limits for the parameters: the depth given (1 to 64) or the settings'
// depth; the soft and hard time of the UCI time manager for the side to
// move's clock, increment and moves to go, holding back `overheadMs`; a
// hard limit of movetime, or the smaller of the two; nodes as given; a
// mate in "mate" moves to prove (1 or more), which sets no time limit of
// its own. Without any limit at all the settings' time per move applies,
// as for "go" at the console. `movesOutOfBook`: the moves the engine has
// searched in the game since the book last answered, when known (the
// first ones get no more than the target of the clock).
GoPlan planGoSearch(const GoParameters& go, int sideToMove, int pliesPlayed, const SearchSettings& settings,
                    std::int64_t overheadMs, std::optional<int> movesOutOfBook = std::nullopt);

}  // namespace kest
