/*
 * Gives each move a group and score that a picker turns into an order, with captures ranked by
 * material and quiet moves by what earlier cutoffs left in the shared history. Keys are computed
 * when a list is started, so a cutoff remembered later affects only lists started after it.
 */
#include "search/move_ordering.h"

#include "core/attack_test.h"
#include "core/piece_tables.h"

namespace kest {

int captureScore(const Board& board, Move m) {
  const int captured = MATERIAL_VALUE[m.capture()];
  const int mover = MATERIAL_VALUE[m.piece()];
  int s = 10 * captured - mover;
  if (m.isPromotion()) s += 10 * MATERIAL_VALUE[m.promote()];
  // A queen taking an attacked pawn gets 1000 - 900 - 9000 = -8900, but 100 if the square is not
  // attacked.
  if (captured < mover && isAttacked(board, colourOf(m.piece()) ^ 1, bit(m.to()))) s -= 10 * mover;
  return s;
}

namespace {

// The groups of the main search's order.
enum Group : std::int32_t { HASH_MOVE, GOOD_CAPTURE, KILLER, BAD_CAPTURE, QUIET };

// Writes the moves back in the picker's order.
void takeAll(MovePicker& picker, std::span<Move> moves) {
  std::size_t n = 0;
  // The picker draws from its own copy, so overwriting the list here loses no move.
  for (Move m; picker.next(m);) moves[n++] = m;
}

}  // namespace

void MoveOrderer::pickCaptures(std::span<Move> moves, MovePicker& picker) {
  picker.start(moves, [&](Move m) { return MoveKey{0, captureScore(board_, m)}; });
}

void MoveOrderer::pickMoves(int ply, std::span<Move> moves, Move hashMove, MovePicker& picker) {
  bool hashFound = false;
  const bool killersHere = ply < KILLER_PLIES;
  const Board& board = board_;
  const SearchHistory& history = history_;
  picker.start(moves, [&](Move m) {
    // Tested before the capture groups, so a losing capture still comes first as the hash move.
    if (!hashMove.isNull() && !hashFound && m == hashMove) {
      hashFound = true;
      return MoveKey{HASH_MOVE, 0};
    }
    if (isCaptureOrPromotion(m)) {
      const int s = captureScore(board, m);
      return MoveKey{s >= 0 ? GOOD_CAPTURE : BAD_CAPTURE, s};
    }
    if (killersHere && (m == history.killer1[ply] || m == history.killer2[ply])) return MoveKey{KILLER, 0};
    return MoveKey{QUIET, history.history[m.from()][m.to()]};
  });
}

void MoveOrderer::orderCaptures(std::span<Move> moves) {
  pickCaptures(moves, picker_);
  takeAll(picker_, moves);
}

void MoveOrderer::orderMoves(int ply, std::span<Move> moves, Move hashMove) {
  pickMoves(ply, moves, hashMove, picker_);
  takeAll(picker_, moves);
}

void MoveOrderer::rememberCutoff(int ply, Depth depth, Move m) {
  if (isCaptureOrPromotion(m)) return;
  history_.history[m.from()][m.to()] += static_cast<std::int64_t>(depth) * depth;
  // Skipping a repeat of the first killer keeps the two slots from holding the same move.
  if (ply < KILLER_PLIES && !(m == history_.killer1[ply])) {
    history_.killer2[ply] = history_.killer1[ply];
    history_.killer1[ply] = m;
  }
}

}  // namespace kest
