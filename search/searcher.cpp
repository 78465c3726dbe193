#include "search/searcher.h"

#include <algorithm>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move_generator.h"
#include "search/kest_move_ordering.h"

namespace kest {
namespace {

// line = m followed by child.
void extendLine(MoveList& line, Move m, const MoveList& child) {
  line.clear();
  line.push_back(m);
  line.insert(line.end(), child.begin(), child.end());
}

}  // namespace

template <Edition E>
Searcher<E>::Searcher(Board& board, Table& table, Evaluator& evaluator, TextInput& input,
                      SearchReporter& reporter)
    : board_(board), table_(table), evaluator_(evaluator), inputStops_(input), reporter_(reporter) {}

template <Edition E>
void Searcher<E>::ponderHit(std::int64_t timeMs) {
  limits_.pondering = false;
  const std::int64_t elapsed = stopwatch_.elapsedMs();
  limits_.maxTimeMs = timeMs > NO_TIME_LIMIT - elapsed ? NO_TIME_LIMIT : elapsed + timeMs;
}

template <Edition E>
void Searcher<E>::newGame() {
  history_.clear();
  lastScore_ = 0;
}

template <Edition E>
void Searcher<E>::addPlies(std::size_t upTo) {
  while (plies_.size() <= upTo) plies_.push_back(std::make_unique<PlyStorage>());
}

template <Edition E>
void Searcher<E>::countNode() {
  if (nodes_ % POLL_INTERVAL == 0) checkTimeAndInput();
  ++nodes_;
}

template <Edition E>
void Searcher<E>::checkTimeAndInput() {
  if ((!limits_.pondering || Traits::PONDER_HAS_TIME_LIMIT) && stopwatch_.elapsedMs() > limits_.maxTimeMs) {
    stopSearch_ = true;
    return;
  }
  if (nodes_ >= limits_.maxNodes) {
    stopSearch_ = true;
    return;
  }
  // By default a line typed at the console or sent by the interface stops
  // the search; it stays in the input for the command loop.
  if (control_->stopRequested(limits_.pondering)) stopSearch_ = true;
}

template <Edition E>
bool Searcher<E>::isDrawByRule() const {
  const GameHistory& h = board_.history();
  if constexpr (E == Edition::Kest) {
    int before = 0;
    for (const PlyRecord& r : h)
      if (r.signature == board_.signature() && ++before > 2) return true;
    return false;
  } else {
    int steps = 0, matches = 0;
    int k = static_cast<int>(h.size()) - 1;
    for (; k >= 0 && h[k].reversible; --k) {
      ++steps;
      if (h[k].signature == board_.signature()) ++matches;
    }
    if (k >= 0 && h[k].signature == board_.signature()) ++matches;
    return matches >= 3 || steps > 100;
  }
}

template <Edition E>
typename Searcher<E>::NullMove Searcher<E>::tryNullMove(int side, int ply, Depth depth, Score beta,
                                                        bool checked) {
  Depth reduced;
  Score window;
  if constexpr (E == Edition::Kest) {
    // Tried whatever the material, once per path, where depth is left.
    const TunableWeights& w = options_.weights;
    if (!options_.nullMoveEnabled || nullOnPath_ || checked || depth <= w.MOVE_DEPTH_REDUCTION)
      return NullMove::NotTried;
    reduced = depth - 1 - w.MOVE_DEPTH_REDUCTION;
    window = w.NULL_MOVE_WINDOW;
  } else {
    // One flag for the whole tree: the node after a null move skips its own.
    if (nullMoveMade_) {
      nullMoveMade_ = false;
      return NullMove::NotTried;
    }
    if (onFirstPath_ || board_.totalPieces(side) <= Traits::NULL_MOVE_MIN_PIECES || checked)
      return NullMove::NotTried;
    reduced = depth - Traits::NULL_MOVE_REDUCTION;
    window = 1;
  }
  switchSide<E>(board_);
  if constexpr (E == Edition::Kest)
    nullOnPath_ = true;
  else
    nullMoveMade_ = true;
  const Score v = -search(side ^ 1, ply + 1, reduced, -beta, -beta + window, nullLine_);
  if constexpr (E == Edition::Kest) nullOnPath_ = false;
  switchSide<E>(board_);
  if (stopSearch_ || v < beta) return NullMove::Fails;
  table_.storeEntry(board_, v, Move{}, depth, BETA);
  return NullMove::Refutes;
}

template <Edition E>
void Searcher<E>::orderMoves(int ply, MoveList& moves, Move hashMove) {
  if constexpr (E == Edition::Kest)
    orderer_.orderMoves(ply, moves, pvList_, history_.history, options_.weights);
  else
    orderer_.orderMoves(board_, ply, moves, hashMove, history_);
}

template <Edition E>
void Searcher<E>::pickMoves(int ply, MoveBuffer& moves, Move hashMove, MovePicker& picker) {
  if constexpr (E == Edition::Kest) {
    orderer_.orderMoves(ply, moves, pvList_, history_.history, options_.weights);
    picker.startInOrder(moves);
  } else {
    Traits::Orderer::pickMoves(board_, ply, moves, hashMove, history_, picker);
  }
}

template <Edition E>
void Searcher<E>::pickCaptures(MoveBuffer& moves, MovePicker& picker) {
  if constexpr (E == Edition::Kest) {
    orderer_.orderCaptures(moves, options_.weights);
    picker.startInOrder(moves);
  } else {
    Traits::Orderer::pickCaptures(board_, moves, picker);
  }
}

template <Edition E>
void Searcher<E>::rememberCutoff(int ply, Depth depth, Move m) {
  if constexpr (E == Edition::Kest) {
    // Every cutoff counts, captures included.
    history_.history[m.from()][m.to()] += options_.weights.cutoffBonus(depth);
  } else {
    if (isCaptureOrPromotion(m)) return;
    history_.history[m.from()][m.to()] += static_cast<std::int64_t>(depth) * depth;
    if (ply < KILLER_PLIES && !(m == history_.killer1[ply])) {
      history_.killer2[ply] = history_.killer1[ply];
      history_.killer1[ply] = m;
    }
  }
}

template <Edition E>
void Searcher<E>::mergeIntoPvList(const MoveList& line) {
  MoveList merged = line;
  for (Move old : pvList_) {
    const bool inLine = std::any_of(line.begin(), line.end(), [&](Move m) { return sameSquares(m, old); });
    if (!inLine) merged.push_back(old);
  }
  pvList_ = std::move(merged);
}

template <Edition E>
void Searcher<E>::report(const MoveList& line, int depth, Score score) {
  lastScore_ = score;
  SearchProgress p;
  p.nodes = nodes_;
  p.elapsedMs = stopwatch_.elapsedMs();
  p.pondering = limits_.pondering;
  p.ponderMove = limits_.ponderMove;
  reporter_.lineFound(line, depth, score, p);
}

template <Edition E>
Score Searcher<E>::search(int side, int ply, Depth depth, Score alpha, Score beta, MoveList& line) {
  countNode();
  line.clear();

  // Step 1: draws by repetition and the fifty-move rule.
  if (isDrawByRule()) {
    table_.storeEntry(board_, Traits::DRAW_SCORE, Move{}, depth, EXACT);
    return Traits::DRAW_SCORE;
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
    onFirstPath_ = false;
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
  generateMoves<E>(board_, side, allTargets(board_, side), moves);
  MovePicker& picker = pickerAt(ply);
  pickMoves(ply, moves, hashMove, picker);
  // The records of the positions after the moves are fetched while the
  // first moves are searched: each child looks at its record first.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  MoveList& child = lineAt(ply + 1);
  Move bestMove;
  int flag = ALPHA;
  bool anyLegal = false;
  bool fullWindow = true;
  for (Move m; picker.next(m);) {
    if (!playIfLegal<E>(board_, m)) continue;
    // A check is extended by a quarter ply near the root (full edition).
    Depth ext = 0;
    if constexpr (E == Edition::Kestx)
      if (inCheck(board_) && ply <= 2 * iterationDepth_) ext = 1;
    const Depth childDepth = depth - Traits::ONE_PLY + ext;
    Score v;
    if (fullWindow) {
      v = -search(side ^ 1, ply + 1, childDepth, -beta, -alpha, child);
    } else {
      v = -search(side ^ 1, ply + 1, childDepth, -alpha - 1, -alpha, child);
      if (v > alpha && v < beta) v = -search(side ^ 1, ply + 1, childDepth, -beta, -alpha, child);
    }
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    anyLegal = true;
    if (v >= beta) {
      rememberCutoff(ply, depth, m);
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

template <Edition E>
bool Searcher<E>::quiescenceTableHit(Depth depth, Score alpha, Score beta, Score& value) {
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

template <Edition E>
Score Searcher<E>::quiesce(int side, int ply, Depth depth, Score alpha, Score beta) {
  countNode();
  // The full edition stores a record at the end of every quiescence node.
  if constexpr (E == Edition::Kestx) table_.prefetch(board_.signature());

  if constexpr (E == Edition::Kest) {
    // The table first; a side in check does not stand pat but tries every
    // legal reply in a search of one ply.
    Score stored;
    if (quiescenceTableHit(depth, alpha, beta, stored)) return stored;
    if (inCheck(board_)) return search(side, ply, Traits::ONE_PLY, alpha, beta, evasionLineAt(ply));
  }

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
  generateMoves<E>(board_, side, captureTargets(board_, side), moves);
  const Piece pawn = makePiece(side, PAWN);
  const Bitboard seventh = side == WHITE_SIDE ? 0x00FF000000000000ull : 0x000000000000FF00ull;
  const int forward = side == WHITE_SIDE ? 8 : -8;
  for (Bitboard men = board_.pieces(pawn) & seventh; men;) {
    const Square s = popFirst(men);
    Bitboard targets = 0;
    if (board_.square(s + forward) == EMPTY) targets |= bit(s + forward);
    const Bitboard attacks = side == WHITE_SIDE ? WHITE_PAWN_ATTACKS[s] : BLACK_PAWN_ATTACKS[s];
    targets |= attacks & board_.sidePieces(side ^ 1);
    while (targets) {
      const Square t = popFirst(targets);
      for (int kind : {QUEEN, ROOK, BISHOP, KNIGHT})
        moves.push_back(Move{s, t, pawn, board_.square(t), makePiece(side, kind)});
    }
  }
  MovePicker& picker = pickerAt(ply);
  pickCaptures(moves, picker);
  // The records of the positions after the captures are fetched while the
  // first of them is searched.
  for (Move m : moves) table_.prefetch(signatureAfter(board_, m));

  Move bestMove;
  int flag = ALPHA;
  for (Move m; picker.next(m);) {
    if (!playIfLegal<E>(board_, m)) continue;
    Score v = -quiesce(side ^ 1, ply + 1, depth - Traits::ONE_PLY, -beta, -alpha);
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

template <Edition E>
Score Searcher<E>::searchRoot(int side, MoveList& rootMoves, Depth depth, Score alpha, Score beta,
                              MoveList& line) {
  Score best = alpha;
  Move bestMove;
  int flag = ALPHA;
  MoveList& child = lineAt(1);
  for (std::size_t i = 0; i < rootMoves.size(); ++i) {
    const Move m = rootMoves[i];
    playMove<E>(board_, m);
    Score v;
    // The earlier edition searches every root move with the full window.
    if (onFirstPath_ || E == Edition::Kest) {
      v = -search(side ^ 1, 1, depth - Traits::ONE_PLY, -beta, -best, child);
    } else {
      v = -search(side ^ 1, 1, depth - Traits::ONE_PLY, -best - 1, -best, child);
      if (v > best && v < beta) v = -search(side ^ 1, 1, depth - Traits::ONE_PLY, -beta, -best, child);
    }
    // Moving into a repetition or a fifty-move draw scores the full
    // edition's draw score, whatever the reply would find.
    if constexpr (E == Edition::Kestx)
      if (isDrawByRule()) v = Traits::DRAW_SCORE;
    takeBack<E>(board_, m);
    if (stopSearch_) return 0;
    if (v > best) {
      best = v;
      bestMove = m;
      extendLine(line, m, child);
      flag = EXACT;
      report(line, iterationDepth_, v);
    }
  }
  table_.storeEntry(board_, best, bestMove, depth, flag);
  return best;
}

template class Searcher<Edition::Kestx>;
template class Searcher<Edition::Kest>;

}  // namespace kest
