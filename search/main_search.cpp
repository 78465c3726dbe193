#include "search/main_search.h"

#include <algorithm>
#include <optional>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"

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

// The pool's helpers search for as long as it lives.
template <class Pool>
class HelpersSearching {
 public:
  explicit HelpersSearching(Pool& pool) : pool_(pool) { pool_.start(); }
  ~HelpersSearching() { pool_.stop(); }
  HelpersSearching(const HelpersSearching&) = delete;
  HelpersSearching& operator=(const HelpersSearching&) = delete;

 private:
  Pool& pool_;
};

}  // namespace

template <class P>
MainSearch<P>::MainSearch(Board& board, Table& table, Evaluator& evaluator, TextInput& input,
                          SearchReporter& reporter, HelperThreads* threads)
    : board_(board),
      table_(table),
      inputStops_(input),
      reporter_(&reporter),
      pool_(board, table, evaluator, options_, *this, threads),
      worker_(pool_.mainWorker()) {}

template <class P>
void MainSearch<P>::ponderHit(std::int64_t timeMs, std::int64_t softTimeMs) {
  limits_.pondering = false;
  if (level_) {
    timeMs = levelTimeMs(timeMs, level_->level());
    softTimeMs = levelTimeMs(softTimeMs, level_->level());
  }
  const std::int64_t elapsed = stopwatch_.elapsedMs();
  limits_.maxTimeMs = ponderHitTimeLimit(elapsed, timeMs);
  limits_.softTimeMs = ponderHitTimeLimit(elapsed, softTimeMs);
}

template <class P>
void MainSearch<P>::newGame() {
  worker_.history().clear();
  if constexpr (Policy::Rules::ACTIVE) worker_.orderer().clear();
  lastScore_ = 0;
}

template <class P>
bool MainSearch<P>::searchEnds() {
  pool_.mainThreadLooks();
  if (!stopsHonoured_) return false;
  return (Policy::timeLimitApplies(limits_.pondering) && stopwatch_.elapsedMs() > limits_.maxTimeMs) ||
         nodes() >= limits_.maxNodes ||
         // By default a line typed at the console or sent by the interface
         // stops the search; it stays in the input for the command loop.
         control_->stopRequested(limits_.pondering);
}

template <class P>
void MainSearch<P>::rootMoveTaken(SplitPoint& node, Move m, std::size_t number) {
  bool show = false;
  Score alpha;
  {
    const std::lock_guard guard(node.lock);
    alpha = node.alpha;
    if (node.improvements > shownImprovements_) {
      shownImprovements_ = node.improvements;
      shownLine_ = node.line;
      show = true;
    }
  }
  if (show) report(shownLine_, worker_.iterationDepth(), alpha);
  if (!m.isNull() && limits_.reportRootMoves)
    reporter_->rootMoveStarted(m, static_cast<int>(number), worker_.iterationDepth(), progress());
}

template <class P>
void MainSearch<P>::rootNodeDone(SplitPoint& node) {
  // The root's last better move may not have been shown yet; the helpers
  // have left, and the node is this thread's to read.
  if (node.improvements > shownImprovements_) report(node.line, worker_.iterationDepth(), node.alpha);
}

template <class P>
SearchProgress MainSearch<P>::progress() const {
  SearchProgress p;
  p.nodes = nodes();
  p.elapsedMs = stopwatch_.elapsedMs();
  p.pondering = limits_.pondering;
  p.ponderMove = limits_.ponderMove;
  p.selDepth = worker_.selDepth();
  return p;
}

template <class P>
bool MainSearch<P>::endsSearch(Score v) const {
  if (v >= -Policy::MATE_FOUND && v <= Policy::MATE_FOUND) return false;
  // The side to move mates in (MATE_SCORE - v + 1) / 2 moves.
  return limits_.mateMoves == 0 || (v > 0 && MATE_SCORE - v < 2 * limits_.mateMoves);
}

template <class P>
void MainSearch<P>::report(const MoveList& line, int depth, Score score, int pvIndex) {
  if (pvIndex == 1) {
    lastScore_ = score;
    lastDepth_ = depth;
  }
  SearchProgress p = progress();
  p.pvIndex = pvIndex;
  reporter_->lineFound(line, depth, score, p);
}

template <class P>
void MainSearch<P>::addPvLine(Move m, Score v, const MoveList& child) {
  auto at = std::find_if(pvLines_.begin(), pvLines_.end(), [&](const PvLine& l) { return l.score < v; });
  at = pvLines_.insert(at, PvLine{v, makeMoveList()});
  extendLine(at->line, m, child);
  if (pvLines_.size() > static_cast<std::size_t>(multiPv_)) pvLines_.pop_back();
}

template <class P>
Score MainSearch<P>::searchRoot(Side side, MoveList& rootMoves, Depth depth, Score alpha, Score beta,
                                MoveList& line) {
  // With several best lines asked for, a move is searched with the window
  // that opens at the score the last of them has to beat, so that each of
  // them gets its exact score; they are reported when the iteration ends.
  const bool severalLines = multiPv_ > 1;
  // The pruning search fails soft at the root too: a score at or below the
  // window's alpha, or at or above its beta, says how far outside it lies.
  const bool failsSoft = Policy::Rules::ACTIVE && !severalLines;
  Score best = failsSoft ? -INFINITE_SCORE : alpha;
  Move bestMove;
  Bound flag = ALPHA;
  MoveList& child = worker_.lineAt(1);
  const int iterationDepth = worker_.iterationDepth();
  pvLines_.clear();
  for (std::size_t i = 0; i < rootMoves.size(); ++i) {
    const Move m = rootMoves[i];
    if (limits_.reportRootMoves)
      reporter_->rootMoveStarted(m, static_cast<int>(i + 1), iterationDepth, progress());
    playMove<E>(board_, m);
    const Score floor = severalLines ? multiPvFloor(alpha) : failsSoft ? alpha : best;
    Score v;
    const Depth childDepth = depth - Policy::ONE_PLY + worker_.rootMoveMade(m);
    if (failsSoft) {
      // The first move with the window, the others with a null window
      // first.
      if (i == 0) {
        v = -worker_.search(opponentOf(side), 1, childDepth, -beta, -alpha, child);
      } else {
        v = -worker_.search(opponentOf(side), 1, childDepth, -alpha - 1, -alpha, child, true);
        if (!worker_.stopped() && v > alpha)
          v = -worker_.search(opponentOf(side), 1, childDepth, -beta, -alpha, child);
      }
    } else if (worker_.state().rootSearchesFullWindow()) {
      v = -worker_.search(opponentOf(side), 1, childDepth, -beta, -floor, child);
    } else {
      v = -worker_.search(opponentOf(side), 1, childDepth, -floor - 1, -floor, child);
      if (v > floor && v < beta) v = -worker_.search(opponentOf(side), 1, childDepth, -beta, -floor, child);
    }
    if constexpr (Policy::ROOT_SCORES_DRAW_BY_RULE)
      if (Policy::drawByRule(board_)) v = Policy::DRAW_SCORE;
    takeBack<E>(board_, m);
    if (worker_.stopped()) return 0;
    if (severalLines && v > floor) addPvLine(m, v, child);
    if (failsSoft) {
      if (v > best) {
        best = v;
        if (v > alpha) {
          bestMove = m;
          extendLine(line, m, child);
          flag = EXACT;
          report(line, iterationDepth, v);
          if (v >= beta) {
            flag = BETA;
            break;
          }
          alpha = v;
        }
      }
    } else if (v > best) {
      best = v;
      bestMove = m;
      extendLine(line, m, child);
      flag = EXACT;
      if (!severalLines) report(line, iterationDepth, v);
    }
    if (!severalLines && i + 1 < rootMoves.size() && !worker_.state().rootSearchesFullWindow() &&
        worker_.sharesRest(depth)) {
      shownImprovements_ = 0;
      return worker_.shareRoot(side, depth, failsSoft ? alpha : best, beta, bestMove, flag, line, rootMoves,
                               i + 1);
    }
  }
  table_.storeEntry(board_, best, bestMove, depth, flag);
  return best;
}

template <class P>
Score MainSearch<P>::searchIteration(MoveList& rootMoves, int d, Score previous, MoveList& line) {
  const Side side = sideOf(board_.sideToMove());
  Score alpha = -INFINITE_SCORE, beta = INFINITE_SCORE;
  [[maybe_unused]] Score window = 0;
  if constexpr (Policy::Rules::ACTIVE) {
    // An aspiration window round the last iteration's score, for a single
    // line and a score that is no mate.
    using Rules = typename Policy::Rules;
    window = Rules::ASPIRATION_WINDOW;
    if (multiPv_ == 1 && Rules::aspires(d, previous)) {
      alpha = previous - window;
      beta = previous + window;
    }
  }
  for (;;) {
    worker_.orderer().orderMoves(0, rootMoves, line.empty() ? Move{} : line[0]);
    const Score v = searchRoot(side, rootMoves, Policy::ONE_PLY * d, alpha, beta, line);
    if constexpr (!Policy::Rules::ACTIVE) {
      return v;
    } else {
      // A score outside the window widens it on that side.
      if (worker_.stopped()) return v;
      if (v <= alpha && alpha > -INFINITE_SCORE) {
        beta = (alpha + beta) / 2;
        alpha = std::max(v - window, -INFINITE_SCORE);
      } else if (v >= beta && beta < INFINITE_SCORE) {
        beta = std::min(v + window, INFINITE_SCORE);
      } else {
        return v;
      }
      window = Policy::Rules::widenedWindow(window);
    }
  }
}

template <class P>
Score MainSearch<P>::think(MoveList& line, const SearchLimits& limits) {
  limits_ = limits;
  level_ = limits.strength && limits.strength->limitsSearch() ? limits.strength : nullptr;
  if (level_) restrictToLevel(limits_, level_->level());
  levelLines_.clear();
  helpersRan_ = false;
  line.clear();
  MoveList rootMoves = makeMoveList();
  generateLegalMoves<E>(board_, rootMoves);
  restrictRootMoves(rootMoves, limits_.searchMoves);
  if (rootMoves.empty()) {
    worker_.searchStarts();
    stopwatch_.start();
    return inCheck(board_) ? -MATE_SCORE : 0;
  }

  table_.newSearch();
  if (limits_.announceStart) reporter_->searchStarted();
  worker_.searchStarts();
  stopwatch_.start();
  const int levelLines = level_ ? level_->level().candidates : 1;
  multiPv_ = std::clamp(std::max(limits_.multiPv, levelLines), 1, static_cast<int>(rootMoves.size()));

  // The expected line from the table starts the search: it is shown, the
  // ordering learns it, and the policy says at which depth deepening goes
  // on from it. The pruning search starts afresh. A level deepens from
  // the first iteration and shows only its own lines.
  Score s0 = Policy::Rules::ACTIVE ? 0 : table_.retrieveLine(board_, line);
  if (!line.empty() && std::find(rootMoves.begin(), rootMoves.end(), line[0]) == rootMoves.end()) {
    line.clear();  // a move the search may not play
    s0 = 0;
  }
  // Until the first iteration completes, only the table's line is a move
  // that has been searched; a level plays only from its own iterations.
  stopsHonoured_ = !line.empty() && !level_;
  // With several best lines asked for, every depth shows all of them: the
  // table's one line is not shown, and deepening starts at one ply; so at a
  // level, which shows only its own lines.
  int d = multiPv_ > 1 || level_ ? 1 : Policy::firstIteration(line.size());
  if (!line.empty()) {
    if (multiPv_ == 1 && !level_) report(line, d, s0);
    worker_.orderer().learnLine(line);
  }
  if constexpr (Policy::PLAYS_ONLY_MOVE_AT_ONCE) {
    if (rootMoves.size() == 1) {
      line.assign(1, rootMoves[0]);
      return 0;
    }
  }
  worker_.setIterationDepth(d);
  if (d > limits_.maxDepth) return s0;

  // Helper threads share nodes of this search until it returns; a level
  // searches on one thread.
  helpersRan_ = !level_ && pool_.count() > 1;
  std::optional<HelpersSearching<ThreadPool<Policy>>> helping;
  if (!level_) helping.emplace(pool_);
  worker_.setSharing(helpersRan_);
  if (!level_) return deepen(line, rootMoves, d);
  // The table keeps the one-thread rule for the records of other positions
  // while a level searches, so that a level plays alike whatever the count.
  table_.setThreadsShare(false);
  const Score v = playAtLevel(line, deepen(line, rootMoves, d));
  table_.setThreadsShare(pool_.count() > 1);
  return v;
}

template <class P>
Score MainSearch<P>::deepen(MoveList& line, MoveList& rootMoves, int d) {
  Score previous = 0;
  std::int64_t iterationStart = stopwatch_.elapsedMs();
  for (;;) {
    worker_.iterationStarts();
    const Score v = searchIteration(rootMoves, d, previous, line);
    previous = v;
    if (worker_.stopped()) {
      // Interrupted before any root move was searched: the first move in
      // search order is still a legal move to play.
      if (line.empty()) line.push_back(rootMoves[0]);
      if (limits_.reportsLastLine && multiPv_ == 1) report(line, lastDepth_, lastScore_);
      return 0;
    }
    if (multiPv_ > 1) {
      // A level shows as many of its lines as were asked for.
      const std::size_t shown =
          level_ ? static_cast<std::size_t>(std::max(limits_.multiPv, 1)) : pvLines_.size();
      for (std::size_t k = 0; k < pvLines_.size() && k < shown; ++k)
        report(pvLines_[k].line, d, pvLines_[k].score, static_cast<int>(k + 1));
    } else {
      report(line, d, v);
    }
    if (level_) {
      levelDepth_ = d;
      if (multiPv_ > 1) {
        levelLines_ = pvLines_;
      } else {
        levelLines_.clear();
        levelLines_.push_back(PvLine{v, line});
      }
    }
    if (Policy::storesLines(limits_.pondering)) table_.storeLine(board_, v, line);
    worker_.orderer().learnLine(line);
    if (endsSearch(v)) return v;
    ++d;
    worker_.setIterationDepth(d);
    if (d > limits_.maxDepth) return v;
    // A stop that came during the first iteration is acted on now; at a
    // level, once the iterations it always completes are done.
    if (!stopsHonoured_ && (!level_ || d > LEVEL_SURE_DEPTH)) {
      stopsHonoured_ = true;
      worker_.poll();
      if (worker_.stopped()) {
        if (limits_.reportsLastLine && multiPv_ == 1) report(line, lastDepth_, lastScore_);
        return v;
      }
    }
    const std::int64_t now = stopwatch_.elapsedMs();
    const std::int64_t took = now - iterationStart;
    iterationStart = now;
    if (Policy::timeLimitApplies(limits_.pondering)) {
      if (now >= limits_.softTimeMs) return v;
      if (limits_.startsOnlyIterationsThatCanEnd && !iterationCanEnd(now, took, limits_.maxTimeMs)) return v;
    }
  }
}

template <class P>
Score MainSearch<P>::playAtLevel(MoveList& line, Score v) {
  if (levelLines_.empty()) return v;
  std::vector<Score> scores;
  scores.reserve(levelLines_.size());
  for (const PvLine& l : levelLines_) scores.push_back(l.score);
  const std::size_t chosen = level_->choose(scores, Policy::MATE_FOUND);
  const PvLine& played = levelLines_[chosen];
  // The line played is shown when it is not the line the search ended
  // with (another of the best, or the completed iteration's best after a
  // better move of the interrupted one); the last score, which the game
  // rules read, stays as it was shown.
  const bool shown = line == played.line;
  line = played.line;
  if (!shown && limits_.multiPv <= 1) reporter_->lineFound(line, levelDepth_, played.score, progress());
  return played.score;
}

template class MainSearch<KestxPolicy>;
template class MainSearch<KestPolicy>;
template class MainSearch<FullStrengthPolicy>;

}  // namespace kest
