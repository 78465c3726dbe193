/*
 * Works in two steps joined only by a GoParameters value. The parser records which parameters were
 * present, as optionals, and leaves their numbers as sent; the planner then turns presence and
 * value into depth, node, mate and time limits, and does the range checks. Neither step prints or
 * touches a board: problems go back to the caller as text, and so do the search moves, which the
 * caller matches against the legal moves.
 */
#include "frontend/uci_go.h"

#include <algorithm>
#include <array>

#include "core/types.h"
#include "frontend/uci_time_manager.h"
#include "frontend/uci_tokens.h"
#include "search/game_controller.h"

namespace kest {
namespace {

// The parameters that take a number, and where each goes.
struct NumberParameter {
  std::string_view word;
  // A pointer to member, so one row is enough for the parser to store a number and for
  // isParameterWord to know the word.
  std::optional<std::int64_t> GoParameters::*field;
};

constexpr std::array<NumberParameter, 9> NUMBER_PARAMETERS = {{
    {"wtime", &GoParameters::wtime},
    {"btime", &GoParameters::btime},
    {"winc", &GoParameters::winc},
    {"binc", &GoParameters::binc},
    {"movestogo", &GoParameters::movestogo},
    {"movetime", &GoParameters::movetime},
    {"depth", &GoParameters::depth},
    {"nodes", &GoParameters::nodes},
    {"mate", &GoParameters::mate},
}};

// Words that begin a parameter; a missing number is not taken from them.
bool isParameterWord(std::string_view w) {
  // With "wtime btime 1000" this test leaves wtime without a number, and btime still gets its
  // 1000.
  for (const NumberParameter& p : NUMBER_PARAMETERS)
    if (p.word == w) return true;
  return w == "infinite" || w == "ponder" || w == "searchmoves";
}

// The longest mate "go mate" asks the search to prove: the search scores
// mates up to 32 moves away.
constexpr std::int64_t MAX_MATE_MOVES = 32;

}  // namespace

GoParameters parseGoParameters(std::string_view args, std::vector<std::string>& problems) {
  GoParameters go;
  const std::vector<std::string_view> words = splitWords(args);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string_view w = words[i];
    if (w == "infinite") {
      go.infinite = true;
      continue;
    }
    if (w == "ponder") {
      go.ponder = true;
      continue;
    }
    // Takes words up to the next parameter word: "searchmoves e2e4 d2d4 depth 6" gives two moves
    // and leaves depth to the loop.
    if (w == "searchmoves") {
      while (i + 1 < words.size() && !isParameterWord(words[i + 1])) go.searchMoves.emplace_back(words[++i]);
      continue;
    }
    const auto p = std::find_if(NUMBER_PARAMETERS.begin(), NUMBER_PARAMETERS.end(),
                                [&](const NumberParameter& n) { return n.word == w; });
    if (p == NUMBER_PARAMETERS.end()) {
      problems.push_back("go: unknown word " + std::string(w) + " ignored");
      continue;
    }
    std::optional<std::int64_t> value;
    // A word in the number's place is consumed even if it is no number, so it is not reported
    // again as an unknown word.
    if (i + 1 < words.size() && !isParameterWord(words[i + 1])) {
      value = wholeNumber(words[i + 1]);
      ++i;
    }
    if (!value) {
      problems.push_back("go: " + std::string(w) + " needs a number, ignored");
      continue;
    }
    // A parameter given twice keeps its last number.
    go.*(p->field) = value;
  }
  return go;
}

GoPlan planGoSearch(const GoParameters& go, int sideToMove, int pliesPlayed, const SearchSettings& settings,
                    std::int64_t overheadMs, std::optional<int> movesOutOfBook) {
  GoPlan plan;
  SearchLimits& limits = plan.limits;
  limits.maxDepth =
      go.depth ? static_cast<int>(std::clamp<std::int64_t>(*go.depth, MIN_SEARCH_DEPTH, MAX_SEARCH_DEPTH))
               : settings.searchDepth;
  // Raised to 1 before the cast, since a negative count would become a huge unsigned one.
  if (go.nodes) limits.maxNodes = static_cast<std::uint64_t>(std::max<std::int64_t>(*go.nodes, 1));
  if (go.mate) limits.mateMoves = static_cast<int>(std::clamp<std::int64_t>(*go.mate, 1, MAX_MATE_MOVES));

  const bool white = sideToMove == WHITE_SIDE;
  // Only the mover's clock makes a time budget; an increment without that clock has no effect.
  const std::optional<std::int64_t> own = white ? go.wtime : go.btime;
  const std::optional<std::int64_t> increment = white ? go.winc : go.binc;
  std::int64_t time = NO_TIME_LIMIT;
  std::int64_t soft = NO_TIME_LIMIT;
  if (own) {
    const UciTimeBudget budget = UciTimeManager::plan(
        {*own, increment.value_or(0), go.movestogo, pliesPlayed, movesOutOfBook}, overheadMs);
    time = budget.hardMs;
    soft = budget.softMs;
  }
  // The min calls need NO_TIME_LIMIT to be larger than any real time. With a budget of hard 3000
  // and soft 1200, movetime 1000 brings both down to 1000.
  if (go.movetime) time = std::min(time, std::max<std::int64_t>(*go.movetime, 0));
  // "ponder" and "searchmoves" are no limits, so "go ponder" alone gets the settings' time.
  if (!own && !go.movetime && !go.depth && !go.nodes && !go.infinite && !go.mate) time = settings.maxTime;
  soft = std::min(soft, time);

  plan.infinite = go.infinite;
  plan.underClock = own.has_value();
  limits.maxTimeMs = go.infinite ? NO_TIME_LIMIT : time;
  limits.softTimeMs = go.infinite ? NO_TIME_LIMIT : soft;
  limits.pondering = go.ponder;
  // Under a clock no iteration starts that could not end in time.
  limits.startsOnlyIterationsThatCanEnd = own.has_value();
  // Reads the final hard limit, so it must come after maxTimeMs is set.
  plan.bookAllowed =
      !go.infinite && !go.ponder && !go.mate && GameController<Edition::Kestx>::bookHasTime(limits.maxTimeMs);
  return plan;
}

}  // namespace kest
