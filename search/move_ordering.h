#pragma once
// Move ordering of the full edition's search: the capture score with its
// cheap exchange test, the order of a capture list for the quiescence
// search, and the five-group order of the main search. The earlier
// edition's ordering is the other specialisation (kest_move_ordering.h).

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

// Orders move lists for the search of edition E.
template <Edition E>
class BasicMoveOrderer;

// The full edition: the order of a list handed out by a move picker, or
// written back in place through a picker kept from call to call.
template <>
class BasicMoveOrderer<Edition::Kestx> {
 public:
  // Captures by descending capture score; equal scores keep their order.
  void orderCaptures(const Board& board, std::span<Move> moves);

  // The hash move, good captures (score >= 0) by score, the killers of the
  // ply in list order, bad captures by score, then quiet moves by
  // descending history; equal scores keep their list order.
  void orderMoves(const Board& board, int ply, std::span<Move> moves, Move hashMove,
                  const SearchHistory& history);

  // The same orders handed out one move at a time by `picker`.
  static void pickCaptures(const Board& board, std::span<const Move> moves, MovePicker& picker);
  static void pickMoves(const Board& board, int ply, std::span<const Move> moves, Move hashMove,
                        const SearchHistory& history, MovePicker& picker);

 private:
  MovePicker picker_;
};

using MoveOrderer = BasicMoveOrderer<Edition::Kestx>;

}  // namespace kest
