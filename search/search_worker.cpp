#include "search/search_worker.h"

#include <algorithm>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "search/move_ordering.h"
#include "search/static_exchange.h"

namespace kest {
template <class P>
SearchWorker<P>::SearchWorker(Board& board, Table& table, Evaluator& evaluator, const Options& options,
                              SearchManager& manager)
    : board_(board),
      table_(table),
      evaluator_(evaluator),
      options_(options),
      manager_(manager),
      orderer_(Policy::makeOrderer(board_, history_, options_)) {
  // The pruning search goes no deeper than the policy's MAX_PLY: its
  // storage is made now, with the worker, and not while it searches (under
  // a limit on memory the thread count takes it into account).
  if constexpr (Rules::ACTIVE) addPlies(Policy::MAX_PLY + 2);
}

template <class P>
void SearchWorker<P>::addPlies(std::size_t upTo) {
  while (plies_.size() <= upTo) plies_.push_back(std::make_unique<PlyStorage>());
}

template <class P>
void SearchWorker<P>::searchStarts() {
  nodes_ = 0;
  selDepth_ = 0;
  stopSearch_ = searchEnded_ = false;
  shares_ = false;
  orderer_.searchStarts();
}

template <class P>
void SearchWorker<P>::iterationStarts() {
  state_.iterationStarts();
  orderer_.iterationStarts();
}

template <class P>
void SearchWorker<P>::poll() {
  // A shared node above was cut off: its moves need no more search.
  if (activeNode_ != nullptr && activeNode_->abortedInChain()) stopSearch_ = true;
  if (manager_.searchEnds()) stopSearch_ = searchEnded_ = true;
}

template <class P>
void SearchWorker<P>::helpAt(SplitPoint& node) {
  const SplitPoint* const outer = activeNode_;
  activeNode_ = &node;
  board_ = node.board;
  iterationDepth_ = node.iterationDepth;
  state_.helperJoins();
  searchSharedMoves(node);
  activeNode_ = outer;
  // A stop because the node was cut off ends here.
  if (!searchEnded_) stopSearch_ = false;
}

template <class P>
Score SearchWorker<P>::searchShared(Side side, int ply, Depth depth, Score alpha, Score beta, Move bestMove,
                                    Bound flag, MoveList& line, MovePicker* picker,
                                    std::span<const Move> rootMoves, std::size_t nextRootMove,
                                    const Opening& opening) {
  SplitPoint& node = *shared_->splitPoint(thread_, openNodes_);
  const SplitPoint* const outer = activeNode_;
  // No helper reads the node while it is closed.
  node.board = board_;
  node.parent = outer;
  node.ply = ply;
  node.iterationDepth = iterationDepth_;
  node.depth = depth;
  node.beta = beta;
  node.side = side;
  node.picker = picker;
  node.rootMoves = rootMoves;
  node.facts = opening.facts;
  node.bestBeforeOpening = opening.best;
  {
    const std::lock_guard guard(node.lock);
    node.moveNumber = opening.moveNumber;
    node.nextRootMove = nextRootMove;
    node.alpha = alpha;
    node.bestMove = bestMove;
    node.flag = flag;
    node.line = line;
    node.improvements = 0;
    node.cutoff = false;
    node.cutoffMove = Move{};
  }
  activeNode_ = &node;
  ++openNodes_;
  node.open();
  searchSharedMoves(node);
  node.close();
  waitForHelpers(node);
  --openNodes_;
  activeNode_ = outer;

  // The helpers have left: what they found is this thread's to read. When
  // the search has ended or a node above was cut off, the threads' results
  // may come from searches they broke off: the stop goes on up. A stop
  // because this node was cut off ends here.
  line = node.line;
  if (searchEnded_ || (outer != nullptr && outer->abortedInChain())) {
    stopSearch_ = true;
    return 0;
  }
  stopSearch_ = false;
  if (node.cutoff) {
    orderer_.rememberCutoff(ply, depth, node.cutoffMove);
    store(ply, node.cutoffScore, node.cutoffMove, depth, BETA);
    return beta;
  }
  if (ply == 0) manager_.rootNodeDone(node);
  store(ply, node.alpha, node.bestMove, depth, node.flag);
  return node.alpha;
}

template <class P>
void SearchWorker<P>::waitForHelpers(SplitPoint& node) {
  while (node.helpers() > 0) {
    // The thread looks at the clock and the input (a helper: at the main
    // search's end) at every turn, so that a thread that waits answers as
    // soon as one that searches; a turn may have given the processor to
    // another thread for a whole time slice.
    if (!searchEnded_) poll();
    if (stopSearch_) {
      // The helpers of a search that has ended stop too.
      if (searchEnded_) node.aborted.store(true, std::memory_order_relaxed);
    } else if (SplitPoint* below = shared_->joinBelow(node)) {
      // Meanwhile this thread helps the threads that search its moves.
      helpAt(*below);
      below->leave();
      board_ = node.board;
      continue;
    }
    manager_.waitTurn();
  }
}

template <class P>
void SearchWorker<P>::searchSharedMoves(SplitPoint& node) {
  const bool root = node.ply == 0;
  const Side side = node.side;
  const int ply = node.ply;
  const Depth depth = node.depth;
  const Score beta = node.beta;
  MoveList& child = lineAt(ply + 1);
  // A helper's path starts here: the pruning search knows the node's
  // evaluation from its opener.
  if constexpr (Rules::ACTIVE)
    state_.at(ply).eval = node.facts.checked ? Policy::SearchState::NO_EVAL : node.facts.staticEval;
  for (;;) {
    Move m;
    Score alpha;
    std::size_t rootNumber;
    [[maybe_unused]] int moveNumber;
    bool more;
    {
      const std::lock_guard guard(node.lock);
      more = node.nextMove(m);
      alpha = node.alpha;
      rootNumber = node.nextRootMove;
      moveNumber = node.moveNumber;
    }
    if (root) manager_.rootMoveTaken(node, more ? m : Move{}, rootNumber);
    if (!more) return;
    Depth childDepth = depth - Policy::ONE_PLY;
    Score v;
    if (root) {
      playMove<E>(board_, m);
      childDepth += rootMoveMade(m);
      v = -search(opponentOf(side), ply + 1, childDepth, -alpha - 1, -alpha, child, true);
    } else if constexpr (Rules::ACTIVE) {
      // The rules decide as in the node's own loop, with the best score its
      // opener had when it opened it.
      const MovePlan plan = planMove(node.facts, ply, m, moveNumber - 1, node.bestBeforeOpening, alpha,
                                     StagedMovePicker::Stage::Done);
      if (!playIfLegal<E>(board_, m)) continue;
      const bool givesCheck = inCheck(board_);
      if (plan.prunable && !givesCheck) {
        takeBack<E>(board_, m);
        continue;
      }
      const int history = plan.quiet ? orderer_.quietScore(indexOf(side), m, state_.movesBefore(ply)) : 0;
      v = searchMove(side, ply, depth, m, plan, givesCheck, moveNumber, history, node.facts, alpha, beta,
                     child);
    } else {
      if (!playIfLegal<E>(board_, m)) continue;
      childDepth += Policy::extension(board_, ply, iterationDepth_);
      v = -search(opponentOf(side), ply + 1, childDepth, -alpha - 1, -alpha, child);
    }
    if (!stopSearch_ && v > alpha && v < beta && (root || !Rules::ACTIVE)) {
      // Another thread may have raised the bound meanwhile.
      {
        const std::lock_guard guard(node.lock);
        alpha = node.alpha;
      }
      v = alpha < beta ? -search(opponentOf(side), ply + 1, childDepth, -beta, -alpha, child) : alpha;
    }
    if constexpr (Policy::ROOT_SCORES_DRAW_BY_RULE)
      if (root && Policy::drawByRule(board_)) v = Policy::DRAW_SCORE;
    takeBack<E>(board_, m);
    if (stopSearch_) return;
    const std::lock_guard guard(node.lock);
    if (v >= beta) {
      if (!node.cutoff) {
        node.cutoff = true;
        node.cutoffMove = m;
        node.cutoffScore = v;
        node.aborted.store(true, std::memory_order_relaxed);
      }
    } else if (v > node.alpha) {
      node.alpha = v;
      node.bestMove = m;
      extendLine(node.line, m, child);
      node.flag = EXACT;
      ++node.improvements;
    }
  }
}

template <class P>
typename SearchWorker<P>::NullMove SearchWorker<P>::tryNullMove(Side side, int ply, Depth depth, Score beta,
                                                                bool checked) {
  const std::optional<Score> v =
      state_.tryNullMove(board_, side, depth, checked, options_, [&](Depth reduced, Score window) {
        switchSide<E>(board_);
        const Score nullScore =
            -search(opponentOf(side), ply + 1, reduced, -beta, -beta + window, discardedLine_);
        switchSide<E>(board_);
        return nullScore;
      });
  if (!v) return NullMove::NotTried;
  if (stopSearch_ || *v < beta) return NullMove::Fails;
  table_.storeEntry(board_, *v, Move{}, depth, BETA);
  return NullMove::Refutes;
}

template <class P>
Score SearchWorker<P>::search(Side side, int ply, Depth depth, Score alpha, Score beta, MoveList& line,
                              bool cutNode) {
  // The pruning search takes a node without a ply left to the quiescence
  // search before anything else, which counts it.
  if constexpr (Rules::ACTIVE) {
    if (depth < Policy::ONE_PLY) {
      line.clear();
      return quiesce(side, ply, 0, alpha, beta);
    }
  }
  countNode();
  if (ply > selDepth_) selDepth_ = ply;
  line.clear();
  [[maybe_unused]] const bool pvNode = beta - alpha > 1;

  // Step 1: draws by repetition and the fifty-move rule; the pruning search
  // also ends a path that is too long, and a node where no mate can be
  // nearer than one already found closer to the root.
  if constexpr (Rules::ACTIVE) {
    if (Policy::drawInSearch(board_, ply)) return Policy::DRAW_SCORE;
    if (ply >= Policy::MAX_PLY) return evaluator_.evaluate(board_);
    alpha = std::max(alpha, matedAt(ply));
    beta = std::min(beta, -matedAt(ply + 1));
    if (alpha >= beta) return alpha;
  } else if (Policy::drawByRule(board_)) {
    table_.storeEntry(board_, Policy::DRAW_SCORE, Move{}, depth, EXACT);
    return Policy::DRAW_SCORE;
  }

  // Step 2: the table. The pruning search takes its score only off the
  // principal variation.
  Move hashMove;
  [[maybe_unused]] TableFacts stored;
  const auto probe = table_.probeEntry(board_);
  if constexpr (Rules::ACTIVE) {
    if (probe.found()) {
      hashMove = probe.move();
      stored = {true, fromTable(probe.value(), ply), probe.depth(), probe.flag()};
      if (!pvNode && stored.depth >= depth && stored.bounds(alpha, beta)) {
        table_.countHit();
        return stored.value;
      }
    }
  } else if (probe.found()) {
    hashMove = probe.move();
    if (probe.depth() >= depth) {
      if (probe.flag() == EXACT && probe.hasMove()) {
        table_.countHit();
        // The signature does not see castling and en-passant rights, and two
        // placements may share one: the stored move joins the line only when
        // it is legal here. The score stands either way.
        const Move legal = findLegalMove<E>(board_, hashMove, movesAt(ply));
        if (!legal.isNull()) line.push_back(legal);
        return probe.value();
      }
      if (probe.flag() == ALPHA && probe.value() <= alpha) {
        table_.countHit();
        return alpha;
      }
      if (probe.flag() == BETA && probe.value() >= beta) {
        table_.countHit();
        return beta;
      }
    }
  }
  table_.countMiss();

  // Step 3: leaves go to the quiescence search.
  if constexpr (!Rules::ACTIVE) {
    if (depth <= 0) {
      state_.leafReached();
      Score v = quiesce(side, ply, depth, alpha, beta);
      if (!stopSearch_) table_.storeEntry(board_, v, Move{}, depth, EXACT);
      return v;
    }
  }

  // Step 4: the null move; in the pruning search the node's rules
  // (razoring, reverse futility, the adaptive null move), which may end the
  // node, and the internal iterative reduction.
  const bool checked = inCheck(board_);
  [[maybe_unused]] NodeFacts facts;
  if constexpr (Rules::ACTIVE) {
    facts = nodeFacts(ply, depth, pvNode, cutNode, checked, stored, indexOf(side));
    if (const std::optional<Score> v = pruneNode(side, ply, depth, alpha, beta, facts, stored)) return *v;
    // Internal iterative reduction.
    if (Rules::reducesWithoutTableMove(facts.depth, !hashMove.isNull(), pvNode, cutNode)) {
      depth -= Policy::ONE_PLY;
      --facts.depth;
    }
  } else {
    const NullMove nullMove = tryNullMove(side, ply, depth, beta, checked);
    if (nullMove != NullMove::NotTried && stopSearch_) return 0;
    if (nullMove == NullMove::Refutes) return beta;
  }

  // Step 5: the moves, in order.
  MoveBuffer& moves = movesAt(ply);
  generateMoves<E>(board_, indexOf(side), allTargets(board_, indexOf(side)), moves);
  MovePicker& picker = pickerAt(ply);
  [[maybe_unused]] auto& staged = stagedAt(ply);
  if constexpr (Rules::ACTIVE)
    orderer_.startNode(staged, board_, ply, moves, hashMove, state_.movesBefore(ply));
  else
    orderer_.pickMoves(ply, moves, hashMove, picker);
  // The records of the positions after the moves are fetched while the
  // first moves are searched: each child looks at its record first.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  MoveList& child = lineAt(ply + 1);
  Move bestMove;
  Bound flag = ALPHA;
  bool anyLegal = false;
  [[maybe_unused]] bool fullWindow = true;
  [[maybe_unused]] Score best = -INFINITE_SCORE;
  [[maybe_unused]] int moveCount = 0;
  [[maybe_unused]] QuietMoves tried;
  const auto scoreQuiet = [&](Move q) {
    if constexpr (Rules::ACTIVE) {
      return orderer_.quietScore(indexOf(side), q, state_.movesBefore(ply));
    } else {
      (void)q;
      return 0;
    }
  };
  for (Move m; nextMove(m, picker, staged, scoreQuiet);) {
    Score v;
    if constexpr (Rules::ACTIVE) {
      const MovePlan plan = planMove(facts, ply, m, moveCount, best, alpha, staged.stage());
      if (plan.skipsQuiets) staged.skipQuiets();
      if (!playIfLegal<E>(board_, m)) continue;
      ++moveCount;
      const bool givesCheck = inCheck(board_);
      if (plan.prunable && !givesCheck) {
        takeBack<E>(board_, m);
        continue;
      }
      const int history = plan.quiet ? (staged.stage() == StagedMovePicker::Stage::Quiet ? staged.quietScore()
                                                                                         : scoreQuiet(m))
                                     : 0;
      v = searchMove(side, ply, depth, m, plan, givesCheck, moveCount, history, facts, alpha, beta, child);
    } else {
      if (!playIfLegal<E>(board_, m)) continue;
      const Depth childDepth = depth - Policy::ONE_PLY + Policy::extension(board_, ply, iterationDepth_);
      if (fullWindow) {
        v = -search(opponentOf(side), ply + 1, childDepth, -beta, -alpha, child);
      } else {
        v = -search(opponentOf(side), ply + 1, childDepth, -alpha - 1, -alpha, child);
        if (v > alpha && v < beta) v = -search(opponentOf(side), ply + 1, childDepth, -beta, -alpha, child);
      }
    }
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    anyLegal = true;
    if constexpr (Rules::ACTIVE) {
      const bool quiet = !isCaptureOrPromotion(m);
      if (v > best) {
        best = v;
        if (v > alpha) {
          bestMove = m;
          if (pvNode) extendLine(line, m, child);
          if (v >= beta) {
            if (quiet)
              orderer_.quietCutoff(ply, facts.depth, indexOf(side), m, tried.moves(),
                                   state_.movesBefore(ply));
            store(ply, v, m, depth, BETA);
            return v;
          }
          alpha = v;
          flag = EXACT;
        }
      }
      if (quiet && !(m == bestMove)) tried.add(m);
      if (sharesRest(depth)) {
        staged.passRest(picker, scoreQuiet);
        return searchShared(side, ply, depth, alpha, beta, bestMove, flag, line, &picker, {}, 0,
                            {facts, best, moveCount});
      }
    } else {
      if (v >= beta) {
        orderer_.rememberCutoff(ply, depth, m);
        table_.storeEntry(board_, v, m, depth, BETA);
        return beta;
      }
      if (v > alpha) {
        alpha = v;
        bestMove = m;
        extendLine(line, m, child);
        flag = EXACT;
        fullWindow = false;
      }
      if (sharesRest(depth))
        return searchShared(side, ply, depth, alpha, beta, bestMove, flag, line, &picker, {}, 0);
    }
  }

  // Step 6: mate and stalemate.
  if constexpr (Rules::ACTIVE) {
    if (!anyLegal) return checked ? matedAt(ply) : Policy::DRAW_SCORE;
    store(ply, best, bestMove.isNull() ? hashMove : bestMove, depth,
          best >= beta                     ? BETA
          : (pvNode && !bestMove.isNull()) ? EXACT
                                           : ALPHA);
    return best;
  } else {
    if (!anyLegal) {
      Score v = checked ? ply - MATE_SCORE : 0;
      table_.storeEntry(board_, v, Move{}, depth, EXACT);
      return v;
    }
    table_.storeEntry(board_, alpha, bestMove, depth, flag);
    return alpha;
  }
}

template <class P>
NodeFacts SearchWorker<P>::nodeFacts(int ply, Depth depth, bool pvNode, bool cutNode, bool checked,
                                     const TableFacts& stored, int side) requires Rules::ACTIVE {
  using State = typename Policy::SearchState;
  NodeFacts f;
  f.pvNode = pvNode;
  f.cutNode = cutNode;
  f.checked = checked;
  f.depth = depth / Policy::ONE_PLY;
  f.hasPieces = board_.totalPieces(side) > 0;
  (void)stored;
  if (checked) {
    state_.at(ply).eval = State::NO_EVAL;
    return f;
  }
  f.staticEval = evaluator_.evaluate(board_);
  state_.at(ply).eval = f.staticEval;
  // The evaluation two plies before, when that side was not in check.
  const Score before = state_.evalBefore(ply);
  f.improving = before == State::NO_EVAL || f.staticEval > before;
  return f;
}

template <class P>
std::optional<Score> SearchWorker<P>::pruneNode(Side side, int ply, Depth depth, Score alpha, Score beta,
                                                const NodeFacts& facts,
                                                const TableFacts& stored) requires Rules::ACTIVE {
  if (!Rules::prunesNode(facts.pvNode, facts.checked)) return std::nullopt;
  // The table's bound says more than the evaluation where it lies on the
  // right side of it.
  Score eval = facts.staticEval;
  if (stored.found && stored.value > -MATE_BOUND && stored.value < MATE_BOUND &&
      (stored.bound == EXACT || (stored.bound == BETA && stored.value > eval) ||
       (stored.bound == ALPHA && stored.value < eval)))
    eval = stored.value;
  const int d = facts.depth;

  if (Rules::razors(d, eval, alpha)) {
    const Score v = quiesce(side, ply, 0, alpha - 1, alpha);
    if (stopSearch_) return 0;
    if (v < alpha) return v;
  }
  if (Rules::reverseFutilityCuts(d, eval, beta, facts.improving)) return eval;

  const int us = indexOf(side);
  if (Rules::triesNullMove(d, eval, facts.staticEval, beta, facts.hasPieces, state_.at(ply - 1).nullMove) &&
      state_.nullMoveAllowed(us, ply)) {
    const int r = Rules::nullMoveReduction(d, eval, beta);
    state_.at(ply).continuation = NO_CONTINUATION;
    state_.at(ply).nullMove = true;
    switchSide<E>(board_);
    Score v = -search(opponentOf(side), ply + 1, depth - r * Policy::ONE_PLY, -beta, -beta + 1,
                      discardedLine_, !facts.cutNode);
    switchSide<E>(board_);
    state_.at(ply).nullMove = false;
    if (stopSearch_) return 0;
    if (v >= beta) {
      // A mate found after a null move proves nothing.
      if (v >= MATE_BOUND) v = beta;
      if (!Rules::verifiesNullMove(d)) return v;
      state_.barNullMoves(us, ply + Rules::nullMoveBarPlies(d, r));
      const Score verified =
          search(side, ply, depth - r * Policy::ONE_PLY, beta - 1, beta, discardedLine_, false);
      state_.allowNullMoves();
      // The search of the node itself wrote its entry of the path.
      state_.at(ply).eval = facts.checked ? Policy::SearchState::NO_EVAL : facts.staticEval;
      if (stopSearch_) return 0;
      if (verified >= beta) return v;
    }
  }
  return std::nullopt;
}

template <class P>
typename SearchWorker<P>::MovePlan SearchWorker<P>::planMove(
    const NodeFacts& facts, int ply, Move m, int moveCount, Score best, Score alpha,
    StagedMovePicker::Stage stage) const requires Rules::ACTIVE {
  using Stage = StagedMovePicker::Stage;
  MovePlan plan;
  plan.quiet = !isCaptureOrPromotion(m);
  if (!plan.quiet) {
    plan.goodCapture = stage == Stage::GoodCapture ||
                       ((stage == Stage::TableMove || stage == Stage::Done) && exchangeAtLeast(board_, m, 0));
  }
  // Nothing is pruned at the root, before a move has a score above a mate
  // against the side to move, or for a side with only pawns.
  if (!Rules::prunesMoves(ply, best, facts.hasPieces)) return plan;
  const int d = facts.depth;
  const int pruned = Rules::prunedDepth(d, moveCount);
  if (plan.quiet) {
    if (Rules::latePruned(d, moveCount, facts.improving)) plan.skipsQuiets = plan.prunable = true;
    if (Rules::futilityPrunes(pruned, facts.staticEval, alpha, facts.checked)) plan.prunable = true;
    if (const std::optional<int> floor = Rules::quietExchangeFloor(pruned);
        floor && !exchangeAtLeast(board_, m, *floor))
      plan.prunable = true;
  } else if (const std::optional<int> floor = Rules::captureExchangeFloor(d, !plan.goodCapture);
             floor && !exchangeAtLeast(board_, m, *floor)) {
    plan.prunable = true;
  }
  return plan;
}

template <class P>
Depth SearchWorker<P>::checkExtension(Move m, bool goodCapture) requires Rules::ACTIVE {
  if (isCaptureOrPromotion(m)) return Policy::ONE_PLY * Rules::checkExtension(true, goodCapture);
  // The exchange is looked at on the board before the move.
  takeBack<E>(board_, m);
  const bool holds = exchangeAtLeast(board_, m, 0);
  playMove<E>(board_, m);
  return Policy::ONE_PLY * Rules::checkExtension(true, holds);
}

template <class P>
Depth SearchWorker<P>::rootMoveMade(Move m) {
  if constexpr (Rules::ACTIVE) {
    state_.at(0).continuation = continuationOf(m);
    if (inCheck(board_)) {
      takeBack<E>(board_, m);
      const bool holds = exchangeAtLeast(board_, m, 0);
      playMove<E>(board_, m);
      return Policy::ONE_PLY * Rules::checkExtension(true, holds);
    }
  } else {
    (void)m;
  }
  return 0;
}

template <class P>
Score SearchWorker<P>::searchMove(Side side, int ply, Depth depth, Move m, const MovePlan& plan,
                                  bool givesCheck, int moveNumber, int history, const NodeFacts& facts,
                                  Score alpha, Score beta, MoveList& child) requires Rules::ACTIVE {
  state_.at(ply).continuation = continuationOf(m);
  const Depth newDepth = depth - Policy::ONE_PLY + (givesCheck ? checkExtension(m, plan.goodCapture) : 0);
  const Side other = opponentOf(side);
  Score v = 0;
  if (Rules::reduces(facts.depth, moveNumber, facts.pvNode, plan.quiet, !plan.goodCapture)) {
    typename Rules::ReductionFacts r;
    r.pvNode = facts.pvNode;
    r.cutNode = facts.cutNode;
    r.improving = facts.improving;
    r.killerOrCounter = plan.quiet && orderer_.isKillerOrCounter(ply, m, state_.movesBefore(ply));
    r.givesCheck = givesCheck;
    r.history = history;
    const Depth reduced =
        Rules::reducedDepthQuarters(newDepth, Rules::reductionQuarters(facts.depth, moveNumber, r));
    v = -search(other, ply + 1, reduced, -alpha - 1, -alpha, child, true);
    if (v > alpha && reduced < newDepth)
      v = -search(other, ply + 1, newDepth, -alpha - 1, -alpha, child, !facts.cutNode);
  } else if (!facts.pvNode || moveNumber > 1) {
    v = -search(other, ply + 1, newDepth, -alpha - 1, -alpha, child, !facts.cutNode);
  }
  if (facts.pvNode && (moveNumber == 1 || (v > alpha && v < beta)))
    v = -search(other, ply + 1, newDepth, -beta, -alpha, child, false);
  return v;
}

template <class P>
bool SearchWorker<P>::quiescenceTableHit(Depth depth, Score alpha, Score beta, Score& value) {
  const auto probe = table_.probeEntry(board_);
  if (probe.found() && probe.depth() >= depth) {
    if (probe.flag() == EXACT && probe.hasMove()) {
      table_.countHit();
      value = probe.value();
      return true;
    }
    if ((probe.flag() == ALPHA && probe.value() <= alpha) ||
        (probe.flag() == BETA && probe.value() >= beta)) {
      table_.countHit();
      value = probe.flag() == ALPHA ? alpha : beta;
      return true;
    }
  }
  table_.countMiss();
  return false;
}

template <class P>
Score SearchWorker<P>::quiesce(Side side, int ply, Depth depth, Score alpha, Score beta) {
  countNode();
  if (ply > selDepth_) selDepth_ = ply;
  [[maybe_unused]] const bool pvNode = beta - alpha > 1;
  [[maybe_unused]] Move hashMove;
  [[maybe_unused]] bool checked = false;
  if constexpr (Rules::ACTIVE) {
    if (ply >= Policy::MAX_PLY) return evaluator_.evaluate(board_);
    // Any record ends the node off the principal variation when its bound
    // allows; the main search's records are deeper than the quiescence
    // search's, which have depth 0.
    const auto probe = table_.probeEntry(board_);
    if (probe.found()) {
      hashMove = probe.move();
      const TableFacts stored{true, fromTable(probe.value(), ply), probe.depth(), probe.flag()};
      if (!pvNode && stored.depth >= 0 && stored.bounds(alpha, beta)) return stored.value;
    }
    checked = inCheck(board_);
  } else if constexpr (Policy::QUIESCENCE_PROBES_TABLE) {
    Score stored;
    if (quiescenceTableHit(depth, alpha, beta, stored)) return stored;
  } else {
    // The node's record is written at its end; it is fetched meanwhile.
    table_.prefetch(board_.signature());
  }
  // A side in check tries every legal reply in a search of one ply.
  if constexpr (!Rules::ACTIVE && Policy::QUIESCENCE_EVADES_CHECK)
    if (inCheck(board_)) return search(side, ply, Policy::ONE_PLY, alpha, beta, discardedLine_);

  // Stand pat; the pruning search's side in check tries every reply here
  // instead, and fails soft.
  [[maybe_unused]] Score best = -INFINITE_SCORE;
  [[maybe_unused]] Score standPat = 0;
  if constexpr (Rules::ACTIVE) {
    if (!checked) {
      standPat = evaluator_.evaluate(board_);
      if (standPat >= beta) return standPat;
      alpha = std::max(alpha, standPat);
      best = standPat;
    }
  } else {
    const Score e = evaluator_.evaluate(board_);
    if (e > alpha) {
      if (e >= beta) {
        table_.storeEntry(board_, e, Move{}, depth, BETA);
        return beta;
      }
      alpha = e;
    }
  }

  // Captures, then every promotion of a pawn on its seventh rank (capture
  // promotions therefore twice); in the pruning search captures and
  // promotions to a queen, or every move of a side in check.
  MoveBuffer& moves = movesAt(ply);
  const int us = indexOf(side);
  const Piece pawn = makePiece(us, PAWN);
  const Bitboard seventh = side == Side::White ? 0x00FF000000000000ull : 0x000000000000FF00ull;
  const int forward = side == Side::White ? 8 : -8;
  MovePicker& picker = pickerAt(ply);
  if constexpr (Rules::ACTIVE) {
    if (checked) {
      generateMoves<E>(board_, us, allTargets(board_, us), moves);
    } else {
      generateMoves<E>(board_, us, captureTargets(board_, us), moves);
      for (Bitboard men = board_.pieces(pawn) & seventh; men;) {
        const Square s = popFirst(men);
        if (board_.square(s + forward) == EMPTY)
          moves.push_back(Move{s, s + forward, pawn, EMPTY, makePiece(us, QUEEN)});
      }
    }
    orderer_.pickMoves(ply, moves, hashMove, picker);
  } else {
    generateMoves<E>(board_, us, captureTargets(board_, us), moves);
    for (Bitboard men = board_.pieces(pawn) & seventh; men;) {
      const Square s = popFirst(men);
      Bitboard targets = 0;
      if (board_.square(s + forward) == EMPTY) targets |= bit(s + forward);
      const Bitboard attacks = side == Side::White ? WHITE_PAWN_ATTACKS[s] : BLACK_PAWN_ATTACKS[s];
      targets |= attacks & board_.sidePieces(indexOf(opponentOf(side)));
      while (targets) {
        const Square t = popFirst(targets);
        for (int kind : {QUEEN, ROOK, BISHOP, KNIGHT})
          moves.push_back(Move{s, t, pawn, board_.square(t), makePiece(us, kind)});
      }
    }
    orderer_.pickCaptures(moves, picker);
  }
  // The records of the positions after the captures are fetched while the
  // first of them is searched.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  Move bestMove;
  Bound flag = ALPHA;
  [[maybe_unused]] bool anyLegal = false;
  for (Move m; picker.next(m);) {
    if constexpr (Rules::ACTIVE) {
      // Under-promotions, captures that cannot lift the score to alpha, and
      // captures that lose material are left out, unless in check.
      if (!checked &&
          ((m.isPromotion() && kindOf(m.promote()) != QUEEN) ||
           (!m.isPromotion() && Rules::deltaPrunes(standPat, exchangeValue(m.capture()), alpha)) ||
           !exchangeAtLeast(board_, m, 0)))
        continue;
    }
    if (!playIfLegal<E>(board_, m)) continue;
    if constexpr (Rules::ACTIVE) {
      anyLegal = true;
      state_.at(ply).continuation = continuationOf(m);
    }
    Score v = -quiesce(opponentOf(side), ply + 1, depth - Policy::ONE_PLY, -beta, -alpha);
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    if constexpr (Rules::ACTIVE) {
      if (v > best) {
        best = v;
        if (v > alpha) {
          bestMove = m;
          if (v >= beta) break;
          alpha = v;
        }
      }
    } else if (v > alpha) {
      if (v >= beta) {
        table_.storeEntry(board_, v, m, depth, BETA);
        return beta;
      }
      alpha = v;
      bestMove = m;
      flag = EXACT;
    }
  }
  if constexpr (Rules::ACTIVE) {
    if (checked && !anyLegal) return matedAt(ply);
    store(ply, best, bestMove, 0, best >= beta ? BETA : (pvNode && !bestMove.isNull()) ? EXACT : ALPHA);
    return best;
  } else {
    table_.storeEntry(board_, alpha, bestMove, depth, flag);
    return alpha;
  }
}

template class SearchWorker<KestxPolicy>;
template class SearchWorker<KestPolicy>;
template class SearchWorker<FullStrengthPolicy>;

}  // namespace kest
