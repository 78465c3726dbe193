#pragma once
// The search of either edition: iterative deepening under the time and
// input check (think), the principal-variation search with null move,
// extensions and the move ordering (searchRoot, search), and the quiescence
// search over captures and promotions.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "core/move_buffer.h"
#include "core/text_input.h"
#include "search/search_control.h"
#include "search/search_history.h"
#include "search/search_limits.h"
#include "search/search_reporter.h"
#include "search/search_traits.h"
#include "search/stopwatch.h"

namespace kest {

inline constexpr Score INFINITE_SCORE = 99999;
inline constexpr Score MATE_SCORE = 9999;

// The clock and the input are looked at every POLL_INTERVAL nodes, well
// under a millisecond of search, so that a search overruns its time and
// answers a line sent while it ponders within a fraction of a millisecond.
inline constexpr std::uint64_t POLL_INTERVAL = 1024;

// The search of one board: it owns killers, history, per-ply move lists
// and the node count; board, table, evaluator, input and reporter belong
// to the caller.
template <Edition E>
class Searcher {
 public:
  using Traits = SearchTraits<E>;
  using Evaluator = typename Traits::Evaluator;
  using Table = typename Traits::Table;
  using Options = typename Traits::Options;

  // Input waiting on `input` stops a search, unless setControl gives the
  // search another rule.
  Searcher(Board& board, Table& table, Evaluator& evaluator, TextInput& input, SearchReporter& reporter);

  Searcher(const Searcher&) = delete;
  Searcher& operator=(const Searcher&) = delete;

  // What the search asks, between nodes, whether it must stop.
  void setControl(SearchControl& control) { control_ = &control; }

  // Ends pondering in a running search: from now on it may take `timeMs`
  // more milliseconds (for the interface's "ponderhit").
  void ponderHit(std::int64_t timeMs);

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
  void stopNow() { stopSearch_ = true; }

  // The score of the last line reported; the caller may put back an
  // earlier one (a ponder search of the opponent's position).
  Score lastScore() const { return lastScore_; }
  void setLastScore(Score s) { lastScore_ = s; }

  // The edition's switches and weights (the earlier edition's null-move
  // switch and ordering weights).
  Options& options() { return options_; }
  const Options& options() const { return options_; }

  std::uint64_t nodes() const { return nodes_; }
  std::int64_t elapsedMs() const { return stopwatch_.elapsedMs(); }
  const SearchHistory& history() const { return history_; }

 private:
  Score searchRoot(int side, MoveList& rootMoves, Depth depth, Score alpha, Score beta, MoveList& line);
  Score search(int side, int ply, Depth depth, Score alpha, Score beta, MoveList& line);
  Score quiesce(int side, int ply, Depth depth, Score alpha, Score beta);

  // The repetition and fifty-move test of the search. The full edition:
  // the current position stands for the third time since the last pawn
  // move or capture, or more than 100 reversible plies were made. The
  // earlier edition: the position stood more than twice before a move of
  // the game line and the search path.
  bool isDrawByRule() const;
  // The null move of the node, when the edition's rule tries one; a null
  // move that refutes the node has stored its bound.
  enum class NullMove { NotTried, Fails, Refutes };
  NullMove tryNullMove(int side, int ply, Depth depth, Score beta, bool checked);
  // The edition's move ordering: of the root's list in place, and of a
  // node's moves and a capture list handed out through a picker.
  void orderMoves(int ply, MoveList& moves, Move hashMove);
  void pickMoves(int ply, MoveBuffer& moves, Move hashMove, MovePicker& picker);
  void pickCaptures(MoveBuffer& moves, MovePicker& picker);
  // What a beta cutoff by a move teaches the ordering.
  void rememberCutoff(int ply, Depth depth, Move m);
  // The earlier edition: the position's record ends a quiescence node.
  bool quiescenceTableHit(Depth depth, Score alpha, Score beta, Score& value);
  // The earlier edition: the principal-variation list takes in a line.
  void mergeIntoPvList(const MoveList& line);
  // Counts a node; every POLL_INTERVAL nodes looks at the clock and input.
  void countNode();
  // Sets the stop flag when time is up, input is waiting, or the input has
  // ended while pondering.
  void checkTimeAndInput();
  // Keeps the score as the last one and hands the line to the reporter.
  void report(const MoveList& line, int depth, Score score);

  // Per-ply storage reused from node to node: the moves of a node, the
  // line found below it, its picker, and the earlier edition's check
  // evasions of the quiescence search.
  struct PlyStorage {
    MoveBuffer moves;
    MoveList line = makeMoveList();
    MoveList evasionLine = makeMoveList();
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
  MoveList& evasionLineAt(int ply) { return plyAt(ply).evasionLine; }
  MovePicker& pickerAt(int ply) { return plyAt(ply).picker; }

  Board& board_;
  Table& table_;
  Evaluator& evaluator_;
  InputStopsSearch inputStops_;
  SearchControl* control_ = &inputStops_;
  SearchReporter& reporter_;

  SearchHistory history_;
  typename Traits::Orderer orderer_;
  Stopwatch stopwatch_;
  // Each ply's storage stays where it is while deeper plies are added.
  std::vector<std::unique_ptr<PlyStorage>> plies_;
  MoveList nullLine_;
  MoveList pvList_;  // earlier edition: the principal-variation list
  Options options_;

  SearchLimits limits_;
  std::uint64_t nodes_ = 0;
  bool stopSearch_ = false;
  bool nullMoveMade_ = false;  // full edition: a null move was just made
  bool nullOnPath_ = false;    // earlier edition: a null move is in progress on the path
  bool onFirstPath_ = false;
  int iterationDepth_ = 0;
  Score lastScore_ = 0;
};

}  // namespace kest
