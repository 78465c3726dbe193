// Iterative deepening within the limits of one search.

#include "core/attack_test.h"
#include "core/legality.h"
#include "search/searcher.h"

namespace kest {

template <Edition E>
Score Searcher<E>::think(MoveList& line, const SearchLimits& limits) {
  limits_ = limits;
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

  // The expected line from the table starts the search. The full edition
  // goes on from its length (and stops there when it is already deep
  // enough, or when there is only one move); the earlier edition takes it
  // into its principal-variation list and deepens from the first ply.
  const Score s0 = table_.retrieveLine(board_, line);
  int d = 1;
  if constexpr (E == Edition::Kest) {
    pvList_.clear();
    if (!line.empty()) {
      report(line, 1, s0);
      mergeIntoPvList(line);
    }
  } else {
    if (!line.empty()) {
      d = static_cast<int>(line.size());
      report(line, d, s0);
    }
    if (rootMoves.size() == 1) {
      line.assign(1, rootMoves[0]);
      return 0;
    }
  }
  iterationDepth_ = d;
  if (d > limits_.maxDepth) return s0;

  for (;;) {
    nullMoveMade_ = false;
    onFirstPath_ = true;
    // The earlier edition's history holds the cutoffs of this iteration only.
    if constexpr (E == Edition::Kest) history_.clearHistory();
    orderMoves(0, rootMoves, line.empty() ? Move{} : line[0]);
    const Score v = searchRoot(board_.sideToMove(), rootMoves, Traits::ONE_PLY * d, -INFINITE_SCORE,
                               INFINITE_SCORE, line);
    if (stopSearch_) {
      // Interrupted before any root move was searched: the first move in
      // search order is still a legal move to play.
      if (line.empty()) line.push_back(rootMoves[0]);
      return 0;
    }
    report(line, d, v);
    if (!limits_.pondering || Traits::PONDER_STORES_LINES) table_.storeLine(board_, v, line);
    if constexpr (E == Edition::Kest) mergeIntoPvList(line);
    if (v < -Traits::MATE_FOUND || v > Traits::MATE_FOUND) return v;
    ++d;
    iterationDepth_ = d;
    if (d > limits_.maxDepth) return v;
  }
}

template Score Searcher<Edition::Kestx>::think(MoveList&, const SearchLimits&);
template Score Searcher<Edition::Kest>::think(MoveList&, const SearchLimits&);

}  // namespace kest
