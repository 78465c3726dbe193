// Iterative deepening, the time per move and pondering.

#include <algorithm>

#include "core/legality.h"
#include "notation/move_text.h"
#include "search/searcher.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

}  // namespace

void Searcher::report(const MoveList& line, int depth, Score score) {
  lastScore_ = score;
  SearchProgress p;
  p.nodes = nodes_;
  p.elapsedMs = stopwatch_.elapsedMs();
  p.pondering = pondering_;
  p.ponderMoveText = &ponderMoveText_;
  reporter_.lineFound(line, depth, score, p);
}

Score Searcher::think(MoveList& line, bool bookAllowed) {
  line.clear();
  MoveList rootMoves = makeMoveList();
  generateLegalMoves<KX>(board_, rootMoves);
  if (rootMoves.empty()) {
    nodes_ = 0;
    stopwatch_.start();
    return inCheck(board_) ? -MATE_SCORE : 0;
  }

  if (settings_.xboardMode)
    settings_.maxTime = allocateXboardTime(settings_.ownTime, settings_.opponentTime, settings_.levelIncrement,
                                           board_.plyCount());
  if (bookAllowed && settings_.maxTime > 3 * BOOK_PROBE_ALLOWANCE) {
    Move bookMove = book_.probe(board_);
    if (!bookMove.isNull()) {
      line.push_back(bookMove);
      return 0;
    }
  }
  if (!pondering_ && settings_.postEnabled && !settings_.xboardMode) reporter_.searchStarted();
  nodes_ = 0;
  stopSearch_ = false;
  stopwatch_.start();

  const Score s0 = table_.retrieveLine(board_, line);
  int d = 1;
  if (!line.empty()) {
    d = static_cast<int>(line.size());
    report(line, d, s0);
  }
  if (rootMoves.size() == 1) {
    line.assign(1, rootMoves[0]);
    return 0;
  }
  iterationDepth_ = d;
  if (d > settings_.searchDepth) return s0;

  for (;;) {
    nullMoveMade_ = false;
    onFirstPath_ = true;
    orderer_.orderMoves(board_, 0, rootMoves, line.empty() ? Move{} : line[0], history_);
    const Score v = searchRoot(board_.sideToMove, rootMoves, ONE_PLY * d, -INFINITE_SCORE, INFINITE_SCORE, line);
    if (stopSearch_) {
      // Interrupted before any root move was searched: the first move in
      // search order is still a legal move to play.
      if (line.empty()) line.push_back(rootMoves[0]);
      return 0;
    }
    report(line, d, v);
    if (!pondering_) table_.storeLine(board_, v, line);
    if (v < -MATE_FOUND || v > MATE_FOUND) return v;
    ++d;
    iterationDepth_ = d;
    if (d > settings_.searchDepth) return v;
  }
}

void Searcher::ponder(MoveList& line) {
  MoveList expected = makeMoveList();
  table_.retrieveLine(board_, expected);
  const bool moved = !expected.empty();
  if (moved) {
    makeMove<KX>(board_, expected[0]);
    ponderMoveText_ = moveToShortSan(expected[0]);
  } else {
    ponderMoveText_ = "???";
  }
  // Without an expected reply the position searched is the opponent's, and
  // so are its scores: the engine's own last score, which the draw and
  // resign rules read, stays as it was.
  const Score ownScore = lastScore_;
  const int savedDepth = settings_.searchDepth;
  settings_.searchDepth = PONDER_DEPTH;
  pondering_ = true;
  think(line, false);
  settings_.searchDepth = savedDepth;
  pondering_ = false;
  if (moved)
    unmakeMove<KX>(board_, expected[0]);
  else
    lastScore_ = ownScore;
}

}  // namespace kest
