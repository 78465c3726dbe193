// Iterative deepening within the limits of one search.

#include <algorithm>

#include "core/attack_test.h"
#include "core/legality.h"
#include "search/searcher.h"

namespace kest {
namespace {

// Keeps the moves of `wanted` (all when it names none of them).
void restrictRootMoves(MoveList& rootMoves, const std::vector<Move>& wanted) {
  if (wanted.empty()) return;
  MoveList kept = makeMoveList();
  for (Move m : rootMoves)
    if (std::find(wanted.begin(), wanted.end(), m) != wanted.end()) kept.push_back(m);
  if (!kept.empty()) rootMoves = std::move(kept);
}

}  // namespace

template <Edition E>
Score Searcher<E>::think(MoveList& line, const SearchLimits& limits) {
  limits_ = limits;
  helpersRan_ = false;
  shares_ = false;
  line.clear();
  MoveList rootMoves = makeMoveList();
  generateLegalMoves<E>(board_, rootMoves);
  restrictRootMoves(rootMoves, limits_.searchMoves);
  if (rootMoves.empty()) {
    nodes_ = 0;
    stopwatch_.start();
    return inCheck(board_) ? -MATE_SCORE : 0;
  }

  table_.newSearch();
  if (limits_.announceStart) reporter_.searchStarted();
  nodes_ = 0;
  selDepth_ = 0;
  stopSearch_ = searchEnded_ = false;
  stopwatch_.start();
  orderer_.searchStarts();
  multiPv_ = std::clamp(limits_.multiPv, 1, static_cast<int>(rootMoves.size()));

  // The expected line from the table starts the search: it is shown, the
  // ordering learns it, and the policy says at which depth deepening goes
  // on from it.
  Score s0 = table_.retrieveLine(board_, line);
  if (!line.empty() && std::find(rootMoves.begin(), rootMoves.end(), line[0]) == rootMoves.end()) {
    line.clear();  // a move the search may not play
    s0 = 0;
  }
  // Until the first iteration completes, only the table's line is a move
  // that has been searched.
  stopsHonoured_ = !line.empty();
  int d = Policy::firstIteration(line.size());
  if (!line.empty()) {
    report(line, d, s0);
    orderer_.learnLine(line);
  }
  if constexpr (Policy::PLAYS_ONLY_MOVE_AT_ONCE) {
    if (rootMoves.size() == 1) {
      line.assign(1, rootMoves[0]);
      return 0;
    }
  }
  iterationDepth_ = d;
  if (d > limits_.maxDepth) return s0;

  // Helper threads share nodes of this search until it returns.
  helpersRan_ = helpers_ != nullptr;
  const HelpersRunning helping(helpers_);
  shares_ = helpersRan_ && helpers_->splitPoint(0, 0) != nullptr;
  for (;;) {
    state_.iterationStarts();
    orderer_.iterationStarts();
    orderer_.orderMoves(0, rootMoves, line.empty() ? Move{} : line[0]);
    const Score v = searchRoot(sideOf(board_.sideToMove()), rootMoves, Policy::ONE_PLY * d, -INFINITE_SCORE,
                               INFINITE_SCORE, line);
    if (stopSearch_) {
      // Interrupted before any root move was searched: the first move in
      // search order is still a legal move to play.
      if (line.empty()) line.push_back(rootMoves[0]);
      return 0;
    }
    if (multiPv_ > 1) {
      for (std::size_t k = 0; k < pvLines_.size(); ++k)
        report(pvLines_[k].line, d, pvLines_[k].score, static_cast<int>(k + 1));
    } else {
      report(line, d, v);
    }
    if (Policy::storesLines(limits_.pondering)) table_.storeLine(board_, v, line);
    orderer_.learnLine(line);
    if (v < -Policy::MATE_FOUND || v > Policy::MATE_FOUND) return v;
    ++d;
    iterationDepth_ = d;
    if (d > limits_.maxDepth) return v;
    // A stop that came during the first iteration is acted on now.
    if (!stopsHonoured_) {
      stopsHonoured_ = true;
      checkTimeAndInput();
      if (stopSearch_) return v;
    }
    if (Policy::timeLimitApplies(limits_.pondering) && stopwatch_.elapsedMs() >= limits_.softTimeMs) return v;
  }
}

template Score Searcher<Edition::Kestx>::think(MoveList&, const SearchLimits&);
template Score Searcher<Edition::Kest>::think(MoveList&, const SearchLimits&);

}  // namespace kest
