#pragma once
// One thread's search of one position: the principal-variation search with
// the null move, extensions and the move ordering, the quiescence search
// over captures and promotions, and the thread's part in the nodes that
// several threads share (search/split_point.h). It is written once for
// every search policy; the ways the searches differ are figures and rules
// of the policy (search/edition_policy.h), and the board moves of the
// policy's edition, `Policy::EDITION`.
//
// A worker does not decide when a search ends, shows nothing and knows
// nothing of the root's iterations: it asks its SearchManager. The main
// thread's manager is the main search (search/main_search.h), which looks
// at the clock and the input and reports; a helper's is its thread pool's
// (search/thread_pool.h), which ends the helper's search with the main one.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <type_traits>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "core/move_buffer.h"
#include "search/editions.h"
#include "search/evaluation.h"
#include "search/node_facts.h"
#include "search/scores.h"
#include "search/search_history.h"
#include "search/shared_nodes.h"
#include "search/split_point.h"
#include "search/staged_move_picker.h"
#include "search/transposition_table.h"

namespace kest {

// The manager is asked every POLL_INTERVAL nodes, well under a millisecond
// of search, so that a search overruns its time and answers a line sent
// while it ponders within a fraction of a millisecond.
inline constexpr std::uint64_t POLL_INTERVAL = 1024;

// Nodes with fewer plies left than this search all their moves on one
// thread: below it, sharing costs more than it saves.
inline constexpr int MIN_SHARED_DEPTH = 3;

// line = m followed by child: the line of a node from its move and the
// line below it.
inline void extendLine(MoveList& line, Move m, const MoveList& child) {
  line.clear();
  line.push_back(m);
  line.insert(line.end(), child.begin(), child.end());
}

// What a worker's thread does beside searching.
class SearchManager {
 public:
  virtual ~SearchManager() = default;

  // Whether the search has ended (for the main thread: time, nodes or
  // input; for a helper: the main search's end). Asked every POLL_INTERVAL
  // nodes and at every turn of a wait for helpers.
  virtual bool searchEnds() = 0;

  // The thread waits for helpers of a node that are still searching, and
  // has looked at everything else: by default it gives its processor to
  // another thread for a moment.
  virtual void waitTurn() { std::this_thread::yield(); }

  // At a shared root node, which only the main thread opens: the thread
  // has taken root move `m`, number `number` in the iteration's order (a
  // null move when none was left), and is about to search it.
  virtual void rootMoveTaken(SplitPoint& node, Move m, std::size_t number) {
    (void)node, (void)m, (void)number;
  }

  // The thread's moves of the shared root node are done and its helpers
  // have left; the node was neither cut off nor stopped.
  virtual void rootNodeDone(SplitPoint& node) { (void)node; }
};

// The search of one board by one thread: it owns everything a search
// changes as it goes (killers, history, the move orderer, the policy's
// state along the path, per-ply move lists, the node count), so that each
// searching thread has one of its own; board, table, evaluator, options
// and manager belong to whoever runs it.
// The evaluator a policy's search scores with, and the one a helper thread
// or a benchmark owns with its tables: the edition's own, unless the policy
// names its own (Evaluator and OwnEvaluator).
template <class P>
struct PolicyEvaluator {
  using Evaluator = BasicEvaluator<P::EDITION>;
  using Own = OwnedEvaluator<P::EDITION>;
};
template <class P>
requires requires { typename P::Evaluator; }
struct PolicyEvaluator<P> {
  using Evaluator = typename P::Evaluator;
  using Own = typename P::OwnEvaluator;
};

template <class P>
class SearchWorker {
 public:
  using Policy = P;
  static_assert(SearchPolicy<Policy>, "a worker searches by a policy");
  static constexpr Edition E = Policy::EDITION;
  using Evaluator = typename PolicyEvaluator<P>::Evaluator;
  using Table = BasicTranspositionTable<E>;
  using Options = typename Policy::Options;

  SearchWorker(Board& board, Table& table, Evaluator& evaluator, const Options& options,
               SearchManager& manager);
  SearchWorker(const SearchWorker&) = delete;
  SearchWorker& operator=(const SearchWorker&) = delete;

  // Makes the worker thread `thread` (0 the main one) among the threads
  // that share the nodes of `nodes`.
  void joinThreads(SharedNodes& nodes, int thread) {
    shared_ = &nodes;
    thread_ = thread;
  }

  // A search starts: the node count, the stop and the ordering's search
  // state start afresh, and no helper shares nodes with this thread.
  void searchStarts();
  // From now on helpers search beside this thread (or not) and take over
  // moves of the nodes it opens.
  void setSharing(bool sharing) { shares_ = sharing; }
  // An iteration of the main thread's deepening begins, of the depth
  // (whole plies) last set.
  void iterationStarts();
  void setIterationDepth(int depth) { iterationDepth_ = depth; }
  int iterationDepth() const { return iterationDepth_; }

  // The search of a node below the root, `ply` plies from it, with
  // `depth` left in the policy's unit; `line` gets the line found.
  // `cutNode`: the node is expected to fail high (the pruning search's
  // rules read it).
  Score search(Side side, int ply, Depth depth, Score alpha, Score beta, MoveList& line,
               bool cutNode = false);

  // Root move m has just been made: the pruning search keeps it in the
  // path and returns its extension, a ply for a check whose move loses
  // nothing in the exchange (0 in the editions' searches, whose root moves
  // have no extension).
  Depth rootMoveMade(Move m);

  // Whether a node of this depth, its first move searched, shares the rest
  // of its moves with the helpers now.
  bool sharesRest(Depth depth) const {
    return shares_ && depth >= Policy::ONE_PLY * MIN_SHARED_DEPTH && openNodes_ < MAX_OPEN_NODES &&
           shared_->helperIdle();
  }
  // The root's rest shared: `rootMoves` from `nextRootMove` on are searched
  // by this thread and the helpers; `alpha`, `bestMove`, `flag` and `line`
  // are what the moves before found. Returns the root's score (0 when the
  // search stops); `line` is its line.
  Score shareRoot(Side side, Depth depth, Score alpha, Score beta, Move bestMove, Bound flag, MoveList& line,
                  std::span<const Move> rootMoves, std::size_t nextRootMove) {
    return searchShared(side, 0, depth, alpha, beta, bestMove, flag, line, nullptr, rootMoves, nextRootMove);
  }

  // Searches moves of the open node `node` on a copy of its board until
  // none is left or the node is aborted (a helper that joined it).
  void helpAt(SplitPoint& node);

  // Asks the manager whether the search has ended, and the shared nodes
  // this thread searches moves of whether one of them was cut off.
  void poll();
  // Stops the search at its next node, as an end of the search.
  void endSearch() { stopSearch_ = searchEnded_ = true; }
  // The search has stopped (ended, or a shared node above was cut off).
  bool stopped() const { return stopSearch_; }

  std::uint64_t nodes() const { return nodes_; }
  int selDepth() const { return selDepth_; }
  MoveList& lineAt(int ply) { return plyAt(ply).line; }
  typename Policy::Orderer& orderer() { return orderer_; }
  const typename Policy::SearchState& state() const { return state_; }
  SearchHistory& history() { return history_; }

 private:
  Score quiesce(Side side, int ply, Depth depth, Score alpha, Score beta);

  // ---- the steps of a search whose policy prunes (Rules::ACTIVE)

  using Rules = typename Policy::Rules;
  static constexpr Score matedAt(int ply) { return ply - MATE_SCORE; }
  // Mate scores are kept in the table as distances from the node, not
  // from the root.
  static constexpr Score toTable(Score v, int ply) {
    return v >= MATE_BOUND ? v + ply : v <= -MATE_BOUND ? v - ply : v;
  }
  static constexpr Score fromTable(Score v, int ply) {
    return v >= MATE_BOUND ? v - ply : v <= -MATE_BOUND ? v + ply : v;
  }
  // The table's record of a node as the pruning search reads it: the
  // score relative to the node.
  struct TableFacts {
    bool found = false;
    Score value = 0;
    Depth depth = 0;
    Bound bound = EXACT;
    bool bounds(Score alpha, Score beta) const {
      return bound == EXACT || (bound == BETA && value >= beta) || (bound == ALPHA && value <= alpha);
    }
  };
  // The quiet moves a node has searched without a cut-off, for the malus
  // of the histories (the first MAX of them).
  class QuietMoves {
   public:
    static constexpr std::size_t MAX = 64;
    void add(Move m) {
      if (count_ < MAX) moves_[count_++] = m;
    }
    std::span<const Move> moves() const { return {moves_, count_}; }

   private:
    Move moves_[MAX];
    std::size_t count_ = 0;
  };
  // What the rules decide about a move before it is made; a prunable move
  // is left out unless it gives check.
  struct MovePlan {
    bool quiet = false;
    bool goodCapture = false;  // a capture or promotion that loses nothing in the exchange
    bool prunable = false;
    bool skipsQuiets = false;  // the quiet moves after it are left out
  };
  // What an opened node hands its helpers.
  struct Opening {
    NodeFacts facts;
    Score best = 0;
    int moveNumber = 0;
  };
  // The node's facts, with its static evaluation written to the path.
  NodeFacts nodeFacts(int ply, Depth depth, bool pvNode, bool cutNode, bool checked, const TableFacts& stored,
                      int side) requires Rules::ACTIVE;
  // Razoring, reverse futility and the null move: the node's score when
  // one of them ends it (0 when the search stopped meanwhile).
  std::optional<Score> pruneNode(Side side, int ply, Depth depth, Score alpha, Score beta,
                                 const NodeFacts& facts, const TableFacts& stored) requires Rules::ACTIVE;
  // `moveCount` legal moves searched or pruned so far, `best` the best
  // score of them; `stage` the picker's stage of the move (Done: unknown).
  MovePlan planMove(const NodeFacts& facts, int ply, Move m, int moveCount, Score best, Score alpha,
                    StagedMovePicker::Stage stage) const requires Rules::ACTIVE;
  // Searches move m, made on the board, as the `moveNumber`-th of its
  // node: extension, late-move reduction and the principal-variation
  // windows. `history`: the move's history score (0 for a capture).
  Score searchMove(Side side, int ply, Depth depth, Move m, const MovePlan& plan, bool givesCheck,
                   int moveNumber, int history, const NodeFacts& facts, Score alpha, Score beta,
                   MoveList& child) requires Rules::ACTIVE;
  // The check extension of move m, just made and giving check.
  Depth checkExtension(Move m, bool goodCapture) requires Rules::ACTIVE;
  // Writes the node's record, a mate score as its distance from the node
  // in the pruning search.
  void store(int ply, Score value, Move move, Depth depth, Bound flag) {
    if constexpr (Rules::ACTIVE) value = toTable(value, ply);
    table_.storeEntry(board_, value, move, depth, flag);
  }
  // The next move of the node: the staged picker's in the pruning search,
  // else the picker's.
  template <class Staged, class ScoreQuiet>
  bool nextMove(Move& m, MovePicker& picker, Staged& staged, ScoreQuiet& scoreQuiet) {
    if constexpr (Rules::ACTIVE)
      return staged.next(m, scoreQuiet);
    else
      return picker.next(m);
  }

  // The null move of the node, when the policy's rule tries one; a null
  // move that refutes the node has stored its bound.
  enum class NullMove { NotTried, Fails, Refutes };
  NullMove tryNullMove(Side side, int ply, Depth depth, Score beta, bool checked);
  // The policy's quiescence step before standing pat: the position's
  // record ends the node, or a side in check tries every reply.
  bool quiescenceTableHit(Depth depth, Score alpha, Score beta, Score& value);
  // Counts a node; every POLL_INTERVAL nodes polls.
  void countNode() {
    if (nodes_ % POLL_INTERVAL == 0) poll();
    ++nodes_;
  }
  // Opens the node for the helpers with what its first moves found,
  // searches moves of it beside them, and returns its score (0 when the
  // search stops); `line` is the node's line. At the root the moves are
  // the root moves from `nextRootMove` on, elsewhere the picker's.
  Score searchShared(Side side, int ply, Depth depth, Score alpha, Score beta, Move bestMove, Bound flag,
                     MoveList& line, MovePicker* picker, std::span<const Move> rootMoves,
                     std::size_t nextRootMove, const Opening& opening = {});
  // Waits until the helpers of `node` have left it, helping them meanwhile.
  void waitForHelpers(SplitPoint& node);
  // Every thread of an open node: takes its next move and searches it with
  // the best score so far as bound until none is left.
  void searchSharedMoves(SplitPoint& node);

  // Per-ply storage reused from node to node: the moves of a node, the
  // line found below it and its picker (the staged one of the pruning
  // search).
  struct NoStagedPicker {};
  struct PlyStorage {
    MoveBuffer moves;
    MoveList line = makeMoveList();
    MovePicker picker;
    [[no_unique_address]] std::conditional_t<Rules::ACTIVE, StagedMovePicker, NoStagedPicker> staged;
  };
  PlyStorage& plyAt(int ply) {
    const auto i = static_cast<std::size_t>(ply);
    if (i >= plies_.size()) [[unlikely]]
      addPlies(i);
    return *plies_[i];
  }
  void addPlies(std::size_t upTo);
  MoveBuffer& movesAt(int ply) { return plyAt(ply).moves; }
  MovePicker& pickerAt(int ply) { return plyAt(ply).picker; }
  auto& stagedAt(int ply) { return plyAt(ply).staged; }

  Board& board_;
  Table& table_;
  Evaluator& evaluator_;
  const Options& options_;
  SearchManager& manager_;

  SearchHistory history_;
  typename Policy::Orderer orderer_;
  typename Policy::SearchState state_;
  // Each ply's storage stays where it is while deeper plies are added.
  std::vector<std::unique_ptr<PlyStorage>> plies_;
  // The line of a search whose line nobody reads (a null move, the check
  // evasions of a quiescence node).
  MoveList discardedLine_ = makeMoveList();

  std::uint64_t nodes_ = 0;
  bool stopSearch_ = false;
  // The search has ended (time, input, the main search's end), as opposed
  // to a stop because a shared node above was cut off.
  bool searchEnded_ = false;
  int selDepth_ = 0;
  int iterationDepth_ = 0;

  SharedNodes* shared_ = nullptr;
  int thread_ = 0;       // 0 for the main thread
  bool shares_ = false;  // helpers search beside this thread now
  int openNodes_ = 0;    // nodes this thread has opened and not closed
  // The innermost shared node this thread searches moves of.
  const SplitPoint* activeNode_ = nullptr;
};

extern template class SearchWorker<KestxPolicy>;
extern template class SearchWorker<KestPolicy>;
extern template class SearchWorker<FullStrengthPolicy>;

}  // namespace kest
