// Iterative deepening within the limits of one search.

#include "core/attack_test.h"
#include "core/legality.h"
#include "search/searcher.h"

namespace kest {

template <Edition E>
Score Searcher<E>::think(MoveList& line, const SearchLimits& limits) {
  limits_ = limits;
  helpersRan_ = false;
  completedDepth_ = 0;
  line.clear();
  MoveList rootMoves = makeMoveList();
  generateLegalMoves<E>(board_, rootMoves);
  if (rootMoves.empty()) {
    nodes_ = 0;
    stopwatch_.start();
    return inCheck(board_) ? -MATE_SCORE : 0;
  }

  if (limits_.announceStart) reporter_.searchStarted();
  nodes_ = 0;
  stopSearch_ = false;
  stopwatch_.start();
  orderer_.searchStarts();

  // The expected line from the table starts the search: it is shown, the
  // ordering learns it, and the policy says at which depth deepening goes
  // on from it.
  const Score s0 = table_.retrieveLine(board_, line);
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

  // Helper threads search the same root until this search returns.
  helpersRan_ = helpers_ != nullptr;
  const HelpersRunning helping(helpers_, board_, limits_);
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
      return resultWithHelpers(line, 0);
    }
    report(line, d, v);
    iterationCompleted(d, v, line);
    if (Policy::storesLines(limits_.pondering) && helperIndex_ == 0) table_.storeLine(board_, v, line);
    orderer_.learnLine(line);
    if (v < -Policy::MATE_FOUND || v > Policy::MATE_FOUND) return resultWithHelpers(line, v);
    d = nextIteration(d);
    iterationDepth_ = d;
    if (d > limits_.maxDepth) return resultWithHelpers(line, v);
  }
}

template Score Searcher<Edition::Kestx>::think(MoveList&, const SearchLimits&);
template Score Searcher<Edition::Kest>::think(MoveList&, const SearchLimits&);

}  // namespace kest
