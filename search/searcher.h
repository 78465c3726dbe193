#pragma once
// The full edition's search: iterative deepening with the time and input
// check (think, ponder), the principal-variation search with null move,
// check extension, killers and history (searchRoot, search), and the
// quiescence search over captures and promotions.

#include <cstdint>
#include <string>
#include <deque>

#include "core/board.h"
#include "core/move.h"
#include "core/text_input.h"
#include "search/book_probe.h"
#include "search/evaluation.h"
#include "search/move_ordering.h"
#include "search/search_history.h"
#include "search/search_reporter.h"
#include "search/search_settings.h"
#include "search/stopwatch.h"
#include "search/time_control.h"
#include "search/transposition_table.h"

namespace kest {

inline constexpr Score INFINITE_SCORE = 99999;
inline constexpr Score MATE_SCORE = 9999;
inline constexpr Score MATE_FOUND = 9935;  // deepening stops beyond this
inline constexpr Score DRAW_SCORE = -80;   // repetition and fifty-move draws
inline constexpr Depth ONE_PLY = 4;        // depth is counted in quarter plies
inline constexpr Depth NULL_MOVE_REDUCTION = 12;
inline constexpr int NULL_MOVE_MIN_PIECES = 9;  // more than this, pawns not counted
// The clock and the input are looked at every POLL_INTERVAL nodes, well
// under a millisecond of search, so that a search overruns its time and
// answers a line sent while it ponders within a fraction of a millisecond.
inline constexpr std::uint64_t POLL_INTERVAL = 1024;
inline constexpr int BOOK_PROBE_ALLOWANCE = 30;  // milliseconds
inline constexpr int PONDER_DEPTH = 32;

// The search of one board: it owns killers, history, per-ply move lists
// and the node count; table, evaluator, input, settings, reporter and book
// belong to the caller.
class Searcher {
 public:
  Searcher(Board& board, TranspositionTable& table, Evaluator& evaluator, TextInput& input,
           SearchSettings& settings, SearchReporter& reporter, BookProbe& book);

  // Chooses a move for the position: fills `line` with the move to play
  // and the expected continuation, and returns the score of the last
  // completed iteration (0 for a book move, a single legal move or an
  // interrupted search). With legal moves the line is never empty; without
  // any it is, and the score is -9999 in check, else 0.
  Score think(MoveList& line, bool bookAllowed);

  // Searches the position after the opponent's expected reply until input
  // arrives; `line` receives the expected continuation from there.
  void ponder(MoveList& line);

  // A new game: killers, history and the last score cleared.
  void newGame();

  // Killers and history cleared (leaving set-up mode).
  void clearHistoryTables() { history_.clear(); }

  // Sets the move-now flag (xboard "?").
  void stopNow() { stopSearch_ = true; }

  Score lastScore() const { return lastScore_; }
  std::uint64_t nodes() const { return nodes_; }
  std::int64_t elapsedMs() const { return stopwatch_.elapsedMs(); }
  const SearchHistory& history() const { return history_; }

 private:
  Score searchRoot(int side, MoveList& rootMoves, Depth depth, Score alpha, Score beta, MoveList& line);
  Score search(int side, int ply, Depth depth, Score alpha, Score beta, MoveList& line);
  Score quiesce(int side, int ply, Depth depth, Score alpha, Score beta);

  // The repetition and fifty-move test of the search: the current position
  // stands for the third time, or more than 100 reversible plies were made.
  bool isDrawByRule() const;
  // Counts a node; every POLL_INTERVAL nodes looks at the clock and input.
  void countNode();
  // Sets the stop flag when time is up (never while pondering), input is
  // waiting, or the input has ended while pondering.
  void checkTimeAndInput();
  // Keeps the score as the last one and hands the line to the reporter.
  void report(const MoveList& line, int depth, Score score);

  // Per-ply storage reused from node to node.
  MoveList& movesAt(int ply);
  MoveList& lineAt(int ply);

  Board& board_;
  TranspositionTable& table_;
  Evaluator& evaluator_;
  TextInput& input_;
  SearchSettings& settings_;
  SearchReporter& reporter_;
  BookProbe& book_;

  SearchHistory history_;
  MoveOrderer orderer_;
  Stopwatch stopwatch_;
  std::deque<MoveList> moves_;  // a deque keeps references valid as it grows
  std::deque<MoveList> lines_;
  MoveList nullLine_;
  std::string ponderMoveText_ = "???";

  std::uint64_t nodes_ = 0;
  bool stopSearch_ = false;
  bool nullMoveMade_ = false;
  bool onFirstPath_ = false;
  bool pondering_ = false;
  int iterationDepth_ = 0;
  Score lastScore_ = 0;
};

}  // namespace kest
