#pragma once
// Move ordering of the full edition's search: the capture score with its
// cheap exchange test, the order of a capture list for the quiescence
// search, and the five-group order of the main search. The earlier
// edition's orderer (search/kest_move_ordering.h) has the same interface.

#include <span>

#include "core/board.h"
#include "core/move.h"
#include "search/move_picker.h"
#include "search/search_history.h"

namespace kest {

// 10 x captured - mover, plus 10 x the promoted piece for a promotion; a
// capture of a cheaper man (every non-capturing promotion included) onto a
// square the opponent attacks loses another 10 x mover. Values P 100,
// N 300, B 300, R 500, Q 900, K 0.
int captureScore(const Board& board, Move m);

// Whether the move is a capture or a promotion (castling counts as quiet).
inline bool isCaptureOrPromotion(Move m) { return m.isCapture() || m.isPromotion(); }

// The full edition's order on the search's board, from the killers and the
// history it keeps: the lists are handed out by a move picker, or written
// back in place through a picker of its own.
class MoveOrderer {
 public:
  MoveOrderer(const Board& board, SearchHistory& history) : board_(board), history_(history) {}
  MoveOrderer(const MoveOrderer&) = delete;
  MoveOrderer& operator=(const MoveOrderer&) = delete;

  // Killers and history outlive a search; nothing else is learnt.
  void searchStarts() {}
  void iterationStarts() {}
  void learnLine(const MoveList&) {}

  // The hash move, good captures (score >= 0) by score, the killers of the
  // ply in list order, bad captures by score, then quiet moves by
  // descending history; equal scores keep their list order.
  void orderMoves(int ply, std::span<Move> moves, Move hashMove);
  // Captures by descending capture score; equal scores keep their order.
  void orderCaptures(std::span<Move> moves);

  // The same orders handed out one move at a time by `picker`.
  void pickMoves(int ply, std::span<Move> moves, Move hashMove, MovePicker& picker);
  void pickCaptures(std::span<Move> moves, MovePicker& picker);

  // A quiet move that caused a cut-off: its history grows by depth x depth
  // (quarter plies) and it becomes the ply's first killer.
  void rememberCutoff(int ply, Depth depth, Move m);

 private:
  const Board& board_;
  SearchHistory& history_;
  MovePicker picker_;
};

}  // namespace kest
