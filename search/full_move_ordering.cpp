/*
 * Turns the outcome of cut-offs into move order. quietCutoff feeds the killers, the counter moves
 * and the histories; startNode, quietScore and isKillerOrCounter read them back for the nodes that
 * follow, while the root and quiescence lists go through a MovePicker keyed by group and score.
 * Both halves meet in the one block behind tables_, which lasts from search to search until clear.
 */
#include "search/full_move_ordering.h"

#include <algorithm>

namespace kest {
namespace {

// A lower group is handed out first whatever the scores, so a capture precedes even the quiet move
// with the best history.
enum Group : std::int32_t { FIRST, CAPTURE, QUIET };

// Writes the moves back in the picker's order.
void takeAll(MovePicker& picker, std::span<Move> moves) {
  // The span is overwritten while the picker still yields, so the picker must not depend on
  // entries it has already handed out.
  std::size_t n = 0;
  for (Move m; picker.next(m);) moves[n++] = m;
}

}  // namespace

// make_unique value-initialises the block, so histories start at zero; the continuation table
// alone takes 2 MB, which is why it lives on the heap.
FullMoveOrderer::FullMoveOrderer() : tables_(std::make_unique<Tables>()) {}

void FullMoveOrderer::clear() { tables_ = std::make_unique<Tables>(); }

int FullMoveOrderer::quietScore(int side, Move m, const MovesBefore& before) const {
  const Tables& t = *tables_;
  // Summed as int: three scores of up to 16384 each reach 49152, beyond an int16_t.
  int s = t.main[side][m.from()][m.to()];
  const int c = continuationOf(m);
  if (before.previous != NO_CONTINUATION) s += t.continuation[before.previous][c];
  if (before.beforePrevious != NO_CONTINUATION) s += t.continuation[before.beforePrevious][c];
  return s;
}

bool FullMoveOrderer::isKillerOrCounter(int ply, Move m, const MovesBefore& before) const {
  const Tables& t = *tables_;
  if (ply < KILLER_PLIES && (m == t.killers[ply][0] || m == t.killers[ply][1])) return true;
  return before.previous != NO_CONTINUATION && m == t.counter[before.previous];
}

void FullMoveOrderer::startNode(StagedMovePicker& picker, const Board& board, int ply,
                                std::span<const Move> moves, Move tableMove,
                                const MovesBefore& before) const {
  const Tables& t = *tables_;
  const Move killer1 = ply < KILLER_PLIES ? t.killers[ply][0] : Move{};
  const Move killer2 = ply < KILLER_PLIES ? t.killers[ply][1] : Move{};
  const Move counter = before.previous != NO_CONTINUATION ? t.counter[before.previous] : Move{};
  picker.start(board, moves, tableMove, killer1, killer2, counter);
}

void FullMoveOrderer::scoreMove(int side, Move m, const MovesBefore& before, int amount) {
  Tables& t = *tables_;
  applyGravity(t.main[side][m.from()][m.to()], amount);
  const int c = continuationOf(m);
  if (before.previous != NO_CONTINUATION) applyGravity(t.continuation[before.previous][c], amount);
  if (before.beforePrevious != NO_CONTINUATION)
    applyGravity(t.continuation[before.beforePrevious][c], amount);
}

void FullMoveOrderer::quietCutoff(int ply, int depth, int side, Move best, std::span<const Move> tried,
                                  const MovesBefore& before) {
  // Depth 3 gives 16 x 9 + 32 x 3 = 240; from depth 10 on the cap of 1600 holds. `tried` must not
  // contain `best`, or the malus would undo its bonus.
  const int b = bonus(depth);
  scoreMove(side, best, before, b);
  for (Move m : tried) scoreMove(side, m, before, -b);
  Tables& t = *tables_;
  // Shifting only for a new move keeps the two killers different.
  if (ply < KILLER_PLIES && !(t.killers[ply][0] == best)) {
    t.killers[ply][1] = t.killers[ply][0];
    t.killers[ply][0] = best;
  }
  if (before.previous != NO_CONTINUATION) t.counter[before.previous] = best;
}

void FullMoveOrderer::rememberCutoff(int ply, Depth depth, Move m) {
  if (m.isCapture() || m.isPromotion()) return;
  // Quarter plies are rounded down: 14 become 3 plies, and below 4 the bonus is 0 though the
  // killer is still set.
  quietCutoff(ply, depth / QUARTERS_PER_PLY, colourOf(m.piece()), m, {}, MovesBefore{});
}

void FullMoveOrderer::pickMoves(int, std::span<Move> moves, Move tableMove, MovePicker& picker) {
  picker.start(moves, [&](Move m) {
    if (!tableMove.isNull() && m == tableMove) return MoveKey{FIRST, 0};
    if (m.isCapture() || m.isPromotion()) return MoveKey{CAPTURE, victimAttackerScore(m)};
    return MoveKey{QUIET, quietScore(colourOf(m.piece()), m, MovesBefore{})};
  });
}

void FullMoveOrderer::pickCaptures(std::span<Move> moves, MovePicker& picker) {
  picker.start(moves, [](Move m) { return MoveKey{CAPTURE, victimAttackerScore(m)}; });
}

void FullMoveOrderer::orderCaptures(std::span<Move> moves) {
  pickCaptures(moves, picker_);
  takeAll(picker_, moves);
}

void FullMoveOrderer::orderMoves(int ply, std::span<Move> moves, Move first) {
  if (!rootOrdered_) {
    rootOrdered_ = true;
    pickMoves(ply, moves, first, picker_);
    takeAll(picker_, moves);
    return;
  }
  // Rotation keeps the others in order: a b c d with c first becomes c a b d. A `first` not in the
  // list changes nothing.
  const auto at = std::find(moves.begin(), moves.end(), first);
  if (at != moves.end()) std::rotate(moves.begin(), at, at + 1);
}

}  // namespace kest
