#include "search/search_worker.h"

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_generator.h"

namespace kest {
template <class P>
SearchWorker<P>::SearchWorker(Board& board, Table& table, Evaluator& evaluator, const Options& options,
                              SearchManager& manager)
    : board_(board),
      table_(table),
      evaluator_(evaluator),
      options_(options),
      manager_(manager),
      orderer_(Policy::makeOrderer(board_, history_, options_)) {}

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
                                    std::span<const Move> rootMoves, std::size_t nextRootMove) {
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
  {
    const std::lock_guard guard(node.lock);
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
    table_.storeEntry(board_, node.cutoffScore, node.cutoffMove, depth, BETA);
    return beta;
  }
  if (ply == 0) manager_.rootNodeDone(node);
  table_.storeEntry(board_, node.alpha, node.bestMove, depth, node.flag);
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
  for (;;) {
    Move m;
    Score alpha;
    std::size_t rootNumber;
    bool more;
    {
      const std::lock_guard guard(node.lock);
      more = node.nextMove(m);
      alpha = node.alpha;
      rootNumber = node.nextRootMove;
    }
    if (root) manager_.rootMoveTaken(node, more ? m : Move{}, rootNumber);
    if (!more) return;
    Depth childDepth = depth - Policy::ONE_PLY;
    if (root) {
      playMove<E>(board_, m);
    } else {
      if (!playIfLegal<E>(board_, m)) continue;
      childDepth += Policy::extension(board_, ply, iterationDepth_);
    }
    Score v = -search(opponentOf(side), ply + 1, childDepth, -alpha - 1, -alpha, child);
    if (!stopSearch_ && v > alpha && v < beta) {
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
Score SearchWorker<P>::search(Side side, int ply, Depth depth, Score alpha, Score beta, MoveList& line) {
  countNode();
  if (ply > selDepth_) selDepth_ = ply;
  line.clear();

  // Step 1: draws by repetition and the fifty-move rule.
  if (Policy::drawByRule(board_)) {
    table_.storeEntry(board_, Policy::DRAW_SCORE, Move{}, depth, EXACT);
    return Policy::DRAW_SCORE;
  }

  // Step 2: the table.
  Move hashMove;
  const auto probe = table_.probeEntry(board_);
  if (probe.found()) {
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
  if (depth <= 0) {
    state_.leafReached();
    Score v = quiesce(side, ply, depth, alpha, beta);
    if (!stopSearch_) table_.storeEntry(board_, v, Move{}, depth, EXACT);
    return v;
  }

  // Step 4: the null move.
  const bool checked = inCheck(board_);
  const NullMove nullMove = tryNullMove(side, ply, depth, beta, checked);
  if (nullMove != NullMove::NotTried && stopSearch_) return 0;
  if (nullMove == NullMove::Refutes) return beta;

  // Step 5: the moves, in order.
  MoveBuffer& moves = movesAt(ply);
  generateMoves<E>(board_, indexOf(side), allTargets(board_, indexOf(side)), moves);
  MovePicker& picker = pickerAt(ply);
  orderer_.pickMoves(ply, moves, hashMove, picker);
  // The records of the positions after the moves are fetched while the
  // first moves are searched: each child looks at its record first.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  MoveList& child = lineAt(ply + 1);
  Move bestMove;
  Bound flag = ALPHA;
  bool anyLegal = false;
  bool fullWindow = true;
  for (Move m; picker.next(m);) {
    if (!playIfLegal<E>(board_, m)) continue;
    const Depth childDepth = depth - Policy::ONE_PLY + Policy::extension(board_, ply, iterationDepth_);
    Score v;
    if (fullWindow) {
      v = -search(opponentOf(side), ply + 1, childDepth, -beta, -alpha, child);
    } else {
      v = -search(opponentOf(side), ply + 1, childDepth, -alpha - 1, -alpha, child);
      if (v > alpha && v < beta) v = -search(opponentOf(side), ply + 1, childDepth, -beta, -alpha, child);
    }
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    anyLegal = true;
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

  // Step 6: mate and stalemate.
  if (!anyLegal) {
    Score v = checked ? ply - MATE_SCORE : 0;
    table_.storeEntry(board_, v, Move{}, depth, EXACT);
    return v;
  }
  table_.storeEntry(board_, alpha, bestMove, depth, flag);
  return alpha;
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
  if constexpr (Policy::QUIESCENCE_PROBES_TABLE) {
    Score stored;
    if (quiescenceTableHit(depth, alpha, beta, stored)) return stored;
  } else {
    // The node's record is written at its end; it is fetched meanwhile.
    table_.prefetch(board_.signature());
  }
  // A side in check tries every legal reply in a search of one ply.
  if constexpr (Policy::QUIESCENCE_EVADES_CHECK)
    if (inCheck(board_)) return search(side, ply, Policy::ONE_PLY, alpha, beta, discardedLine_);

  // Stand pat.
  const Score e = evaluator_.evaluate(board_);
  if (e > alpha) {
    if (e >= beta) {
      table_.storeEntry(board_, e, Move{}, depth, BETA);
      return beta;
    }
    alpha = e;
  }

  // Captures, then every promotion of a pawn on its seventh rank (capture
  // promotions therefore twice).
  MoveBuffer& moves = movesAt(ply);
  const int us = indexOf(side);
  generateMoves<E>(board_, us, captureTargets(board_, us), moves);
  const Piece pawn = makePiece(us, PAWN);
  const Bitboard seventh = side == Side::White ? 0x00FF000000000000ull : 0x000000000000FF00ull;
  const int forward = side == Side::White ? 8 : -8;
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
  MovePicker& picker = pickerAt(ply);
  orderer_.pickCaptures(moves, picker);
  // The records of the positions after the captures are fetched while the
  // first of them is searched.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  Move bestMove;
  Bound flag = ALPHA;
  for (Move m; picker.next(m);) {
    if (!playIfLegal<E>(board_, m)) continue;
    Score v = -quiesce(opponentOf(side), ply + 1, depth - Policy::ONE_PLY, -beta, -alpha);
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    if (v > alpha) {
      if (v >= beta) {
        table_.storeEntry(board_, v, m, depth, BETA);
        return beta;
      }
      alpha = v;
      bestMove = m;
      flag = EXACT;
    }
  }
  table_.storeEntry(board_, alpha, bestMove, depth, flag);
  return alpha;
}

template class SearchWorker<KestxPolicy>;
template class SearchWorker<KestPolicy>;

}  // namespace kest
