#pragma once
// The main thread's search of a position: the root moves and iterative
// deepening within the limits of one search, the clock, the node limit and
// the input (through a SearchControl), the best lines of MultiPV, the
// reports to a SearchReporter, and the move it chooses. The nodes below the
// root are searched by the workers of its thread pool (search/thread_pool.h):
// its own, on the caller's thread, and the helpers'.

#include <cstdint>
#include <span>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "core/stopwatch.h"
#include "core/text_input.h"
#include "search/editions.h"
#include "search/engine_search.h"
#include "search/helper_threads.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_limits.h"
#include "search/search_reporter.h"
#include "search/search_worker.h"
#include "search/strength_limit.h"
#include "search/thread_pool.h"

namespace kest {

template <class P>
class MainSearch final : public EngineSearch, private SearchManager {
 public:
  using Policy = P;
  static constexpr Edition E = Policy::EDITION;
  using Worker = SearchWorker<Policy>;
  using Evaluator = typename Worker::Evaluator;
  using Table = typename Worker::Table;
  using Options = typename Worker::Options;

  // Searches on `board`, `table` and `evaluator`, with helpers on
  // `threads` (none when null). Input waiting on `input` stops a search,
  // unless setControl gives the search another rule; `reporter` hears of
  // its lines.
  MainSearch(Board& board, Table& table, Evaluator& evaluator, TextInput& input, SearchReporter& reporter,
             HelperThreads* threads = nullptr);

  MainSearch(const MainSearch&) = delete;
  MainSearch& operator=(const MainSearch&) = delete;

  // What the search asks, between nodes, whether it must stop; the input
  // rule of the constructor again after resetControl.
  void setControl(SearchControl& control) override { control_ = &control; }
  void resetControl() override { control_ = &inputStops_; }
  // Who hears of the search's lines.
  void setReporter(SearchReporter& reporter) override { reporter_ = &reporter; }

  // Ends pondering in a running search: from now on it may take `timeMs`
  // more milliseconds, and start no new iteration after `softTimeMs` more
  // (for the interface's "ponderhit").
  void ponderHit(std::int64_t timeMs, std::int64_t softTimeMs) override;

  // Chooses a move for the position within the limits: fills `line` with
  // the move to play and the expected continuation, and returns the score
  // of the last completed iteration (0 for a single legal move or an
  // interrupted search). With legal moves the line is never empty; without
  // any it is, and the score is -9999 in check, else 0.
  //
  // At a strength level (limits.strength) the search is held to the
  // level's limits on one thread (but completes its first
  // LEVEL_SURE_DEPTH iterations), deepens from the first iteration,
  // scores the level's number of best root moves, and plays the one the
  // level chooses among those of its last completed iteration; its score
  // is returned, and the last score stays that of the best move.
  Score think(MoveList& line, const SearchLimits& limits) override;

  // A new game: killers, history and the last score cleared.
  void newGame() override;

  // Killers and history cleared (leaving set-up mode).
  void clearHistoryTables() override {
    pool_.mainWorker().history().clear();
    if constexpr (Policy::Rules::ACTIVE) pool_.mainWorker().orderer().clear();
  }

  // Sets the move-now flag.
  void stopNow() override { pool_.mainWorker().endSearch(); }

  // The score of the last line reported; the caller may put back an
  // earlier one (a ponder search of the opponent's position).
  Score lastScore() const override { return lastScore_; }
  void setLastScore(Score s) override { lastScore_ = s; }

  // The edition's switches and weights (the earlier edition's null-move
  // switch and ordering weights).
  Options& options() { return options_; }
  const Options& options() const { return options_; }

  // Nodes of the current or last search, the helpers' included.
  std::uint64_t nodes() const override {
    return pool_.mainWorker().nodes() + (helpersRan_ ? pool_.helperNodes() : 0);
  }
  std::int64_t elapsedMs() const override { return stopwatch_.elapsedMs(); }

  // The workers of the search's threads.
  const ThreadPool<Policy>& pool() const { return pool_; }

 private:
  Score searchRoot(Side side, MoveList& rootMoves, Depth depth, Score alpha, Score beta, MoveList& line);
  // One iteration of `d` plies, the root moves ordered first; the pruning
  // search's within an aspiration window round `previous`, the last
  // iteration's score, searched again with a wider one until the score
  // lies inside.
  Score searchIteration(MoveList& rootMoves, int d, Score previous, MoveList& line);
  // Iterative deepening from iteration d on.
  Score deepen(MoveList& line, MoveList& rootMoves, int d);
  // The move of the strength level from the best lines of the last
  // completed iteration: puts its line into `line` (shown when it is not
  // the line the search ended with) and returns its score (v without such
  // an iteration).
  Score playAtLevel(MoveList& line, Score v);

  // What the main thread's worker asks between nodes: whether the time is
  // up, the node limit reached, or the control asks for a stop. Stops are
  // acted on only once the search has a searched move to play.
  bool searchEnds() override;
  // The root lines that other threads found better are shown when this
  // thread takes its next root move and when the root is done.
  void rootMoveTaken(SplitPoint& node, Move m, std::size_t number) override;
  void rootNodeDone(SplitPoint& node) override;

  // Whether an iteration's score ends the search: a mate found, or with a
  // mate to prove, a mate for the side to move within it.
  bool endsSearch(Score v) const;
  // Keeps the score and depth as the last ones and hands the line to the
  // reporter.
  void report(const MoveList& line, int depth, Score score, int pvIndex = 1);
  // The progress figures of a report.
  SearchProgress progress() const;

  // One of the best root moves of an iteration searched for several.
  struct PvLine {
    Score score;
    MoveList line;
  };
  // The score a root move must beat to join the best lines: alpha while
  // fewer than multiPv_ have been found.
  Score multiPvFloor(Score alpha) const {
    return pvLines_.size() < static_cast<std::size_t>(multiPv_) ? alpha : pvLines_.back().score;
  }
  // Puts move m with its score and the line below it among the best lines.
  void addPvLine(Move m, Score v, const MoveList& child);

  Board& board_;
  Table& table_;
  InputStopsSearch inputStops_;
  SearchControl* control_ = &inputStops_;
  SearchReporter* reporter_;
  Options options_;
  ThreadPool<Policy> pool_;
  Worker& worker_;  // the main thread's, in the pool
  Stopwatch stopwatch_;

  SearchLimits limits_;
  // Stops (time, nodes, input) are acted on only once the search has a
  // searched move to play: a line from the table or a completed iteration.
  bool stopsHonoured_ = true;
  // Root moves each iteration scores exactly, and their lines (best first)
  // when that is more than one.
  int multiPv_ = 1;
  std::vector<PvLine> pvLines_;
  // The strength level of the search (none at full strength), the best
  // lines of its last completed iteration and the depth of that iteration.
  StrengthLimit* level_ = nullptr;
  std::vector<PvLine> levelLines_;
  int levelDepth_ = 0;
  Score lastScore_ = 0;
  int lastDepth_ = 0;        // of the last line reported
  bool helpersRan_ = false;  // helpers searched in this search
  // The root lines shown of the shared root node.
  std::uint64_t shownImprovements_ = 0;
  MoveList shownLine_ = makeMoveList();
};

extern template class MainSearch<KestxPolicy>;
extern template class MainSearch<KestPolicy>;
extern template class MainSearch<FullStrengthPolicy>;

}  // namespace kest
