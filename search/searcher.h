#pragma once
// The search of either edition: iterative deepening under the time and
// input check (think), the principal-variation search with null move,
// extensions and the move ordering (searchRoot, search), and the quiescence
// search over captures and promotions. It is written once; every way the
// editions' searches differ is a figure or a rule of the edition's policy
// (search/edition_policy.h).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "core/move_buffer.h"
#include "core/stopwatch.h"
#include "core/text_input.h"
#include "search/editions.h"
#include "search/evaluation.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_helpers.h"
#include "search/search_history.h"
#include "search/search_limits.h"
#include "search/search_reporter.h"
#include "search/split_point.h"
#include "search/transposition_table.h"

namespace kest {

// The clock and the input are looked at every POLL_INTERVAL nodes, well
// under a millisecond of search, so that a search overruns its time and
// answers a line sent while it ponders within a fraction of a millisecond.
inline constexpr std::uint64_t POLL_INTERVAL = 1024;

// Nodes with fewer plies left than this search all their moves on one
// thread: below it, sharing costs more than it saves.
inline constexpr int MIN_SHARED_DEPTH = 3;

// The search of one board: it owns everything a search changes as it goes
// (killers, history, the move orderer, the policy's state along the path,
// per-ply move lists, the node count), so that each searching thread can
// have one of its own; board, table, evaluator, input and reporter belong
// to the caller.
template <Edition E>
class Searcher {
 public:
  using Policy = EditionPolicy<E>;
  static_assert(SearchPolicy<Policy>, "every edition's search has a policy");
  using Evaluator = BasicEvaluator<E>;
  using Table = BasicTranspositionTable<E>;
  using Options = typename Policy::Options;

  // Input waiting on `input` stops a search, unless setControl gives the
  // search another rule.
  Searcher(Board& board, Table& table, Evaluator& evaluator, TextInput& input, SearchReporter& reporter);

  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // What the search asks, between nodes, whether it must stop.
  void setControl(SearchControl& control) { control_ = &control; }

  // Threads that search beside this one from the first iteration of each
  // search until it ends (none when null, the default): at a node far
  // enough from the leaves whose first move is searched, the threads that
  // wait share the rest of its moves.
  void setHelpers(SearchHelpers* helpers) { helpers_ = helpers; }

  // Makes this search helper `thread` (1 and up) of `helpers`.
  void becomeHelper(SearchHelpers& helpers, int thread) {
    helpers_ = &helpers;
    thread_ = thread;
  }
  // For a helper's search: a search of the main thread starts (the node
  // count and the move ordering's search state start afresh).
  void helperSearchStarts();
  // Searches moves of the open node `node` on a copy of its board until
  // none is left or the node is aborted (a helper that joined it).
  void helpAt(SplitPoint& node);

  // Ends pondering in a running search: from now on it may take `timeMs`
  // more milliseconds, and start no new iteration after `softTimeMs` more
  // (for the interface's "ponderhit").
  void ponderHit(std::int64_t timeMs, std::int64_t softTimeMs = NO_TIME_LIMIT);

  // Chooses a move for the position within the limits: fills `line` with
  // the move to play and the expected continuation, and returns the score
  // of the last completed iteration (0 for a single legal move or an
  // interrupted search). With legal moves the line is never empty; without
  // any it is, and the score is -9999 in check, else 0.
  Score think(MoveList& line, const SearchLimits& limits);

  // A new game: killers, history and the last score cleared.
  void newGame();

  // Killers and history cleared (leaving set-up mode).
  void clearHistoryTables() { history_.clear(); }

  // Sets the move-now flag.
  void stopNow() { stopSearch_ = searchEnded_ = true; }

  // The score of the last line reported; the caller may put back an
  // earlier one (a ponder search of the opponent's position).
  Score lastScore() const { return lastScore_; }
  void setLastScore(Score s) { lastScore_ = s; }

  // The edition's switches and weights (the earlier edition's null-move
  // switch and ordering weights).
  Options& options() { return options_; }
  const Options& options() const { return options_; }

  // Nodes of the current or last search, the helpers' included.
  std::uint64_t nodes() const { return nodes_ + (helpersRan_ ? helpers_->nodes() : 0); }
  std::int64_t elapsedMs() const { return stopwatch_.elapsedMs(); }
  const SearchHistory& history() const { return history_; }

 private:
  Score searchRoot(Side side, MoveList& rootMoves, Depth depth, Score alpha, Score beta, MoveList& line);
  Score search(Side side, int ply, Depth depth, Score alpha, Score beta, MoveList& line);
  Score quiesce(Side side, int ply, Depth depth, Score alpha, Score beta);

  // The null move of the node, when the policy's rule tries one; a null
  // move that refutes the node has stored its bound.
  enum class NullMove { NotTried, Fails, Refutes };
  NullMove tryNullMove(Side side, int ply, Depth depth, Score beta, bool checked);
  // The policy's quiescence step before standing pat: the position's
  // record ends the node, or a side in check tries every reply.
  bool quiescenceTableHit(Depth depth, Score alpha, Score beta, Score& value);
  // Counts a node; every POLL_INTERVAL nodes looks at the clock and input.
  void countNode();
  // Sets the stop flag when time is up, input is waiting, or the input has
  // ended while pondering.
  void checkTimeAndInput();
  // Whether a node of this depth, its first move searched, shares the
  // rest of its moves with the helpers now.
  bool sharesRest(Depth depth) const {
    return shares_ && depth >= Policy::ONE_PLY * MIN_SHARED_DEPTH && openNodes_ < MAX_OPEN_NODES &&
           helpers_->helperIdle();
  }
  // Opens the node for the helpers with what its first moves found,
  // searches moves of it beside them, and returns its score (0 when the
  // search stops); `line` is the node's line. At the root the moves are
  // the root moves from `nextRootMove` on, elsewhere the picker's.
  Score searchShared(Side side, int ply, Depth depth, Score alpha, Score beta, Move bestMove, Bound flag,
                     MoveList& line, MovePicker* picker, std::span<const Move> rootMoves,
                     std::size_t nextRootMove);
  // Waits until the helpers of `node` have left it, helping them meanwhile.
  void waitForHelpers(SplitPoint& node);
  // Every thread of an open node: takes its next move and searches it with
  // the best score so far as bound until none is left.
  void searchSharedMoves(SplitPoint& node);
  // Keeps the score as the last one and hands the line to the reporter.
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

  // Per-ply storage reused from node to node: the moves of a node, the
  // line found below it and its picker.
  struct PlyStorage {
    MoveBuffer moves;
    MoveList line = makeMoveList();
    MovePicker picker;
  };
  PlyStorage& plyAt(int ply) {
    const auto i = static_cast<std::size_t>(ply);
    if (i >= plies_.size()) [[unlikely]]
      addPlies(i);
    return *plies_[i];
  }
  void addPlies(std::size_t upTo);
  MoveBuffer& movesAt(int ply) { return plyAt(ply).moves; }
  MoveList& lineAt(int ply) { return plyAt(ply).line; }
  MovePicker& pickerAt(int ply) { return plyAt(ply).picker; }

  Board& board_;
  Table& table_;
  Evaluator& evaluator_;
  InputStopsSearch inputStops_;
  SearchControl* control_ = &inputStops_;
  SearchReporter& reporter_;

  Options options_;
  SearchHistory history_;
  typename Policy::Orderer orderer_;
  typename Policy::SearchState state_;
  Stopwatch stopwatch_;
  // Each ply's storage stays where it is while deeper plies are added.
  std::vector<std::unique_ptr<PlyStorage>> plies_;
  // The line of a search whose line nobody reads (a null move, the check
  // evasions of a quiescence node).
  MoveList discardedLine_ = makeMoveList();

  SearchLimits limits_;
  std::uint64_t nodes_ = 0;
  bool stopSearch_ = false;
  // Stops (time, nodes, input) are acted on only once the search has a
  // searched move to play: a line from the table or a completed iteration.
  bool stopsHonoured_ = true;
  int selDepth_ = 0;
  // Root moves each iteration scores exactly, and their lines (best first)
  // when that is more than one.
  int multiPv_ = 1;
  std::vector<PvLine> pvLines_;
  int iterationDepth_ = 0;
  Score lastScore_ = 0;
  SearchHelpers* helpers_ = nullptr;
  bool helpersRan_ = false;  // the main search's helpers searched in this search
  int thread_ = 0;           // 0 for the main search
  bool shares_ = false;      // helpers search beside this search now
  int openNodes_ = 0;        // nodes this thread has opened and not closed
  // The innermost shared node this thread searches moves of.
  const SplitPoint* activeNode_ = nullptr;
  // The search has ended (time, input, the main search's end), as opposed
  // to a stop because a shared node above was cut off.
  bool searchEnded_ = false;
  // The root lines the main search has shown of its shared root node.
  std::uint64_t reportedImprovements_ = 0;
  MoveList shownLine_ = makeMoveList();
};

}  // namespace kest
