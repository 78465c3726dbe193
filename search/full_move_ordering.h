#pragma once
// Move ordering of the full-strength search: killers by ply, a counter
// move for the move before, and for quiet moves a history by side, from
// and to square plus two continuation histories (by the man and square of
// the move one and two plies before and of the move itself), all kept
// within bounds by gravity: a bonus or a malus moves a score towards
// +-HISTORY_LIMIT by a part that shrinks as it gets there. The nodes' moves
// come from a StagedMovePicker; the root's and the quiescence search's
// from a MovePicker. Every searching thread has its own orderer.

#include <cstdint>
#include <memory>
#include <span>

#include "core/board.h"
#include "core/move.h"
#include "search/move_picker.h"
#include "search/search_history.h"
#include "search/staged_move_picker.h"

namespace kest {

// A move as its continuation histories know it: the man that moved and
// its target square, piece code x 64 + square; NO_CONTINUATION for none (no
// move before, a null move, a path unknown to a helper).
inline constexpr int NO_CONTINUATION = -1;
inline int continuationOf(Move m) { return m.piece() * 64 + m.to(); }

// The moves one and two plies before a node, as continuations.
struct MovesBefore {
  int previous = NO_CONTINUATION;
  int beforePrevious = NO_CONTINUATION;
};

class FullMoveOrderer {
 public:
  static constexpr int HISTORY_LIMIT = 16384;
  static constexpr int KILLER_PLIES = 128;  // plies with killers; none beyond
  static constexpr int MAX_BONUS = 1600;
  static constexpr int QUARTERS_PER_PLY = 4;

  FullMoveOrderer();
  FullMoveOrderer(const FullMoveOrderer&) = delete;
  FullMoveOrderer& operator=(const FullMoveOrderer&) = delete;

  // ---- what every orderer has (MoveOrdering)

  // Killers and histories outlive a search; nothing else is learnt.
  void searchStarts() { rootOrdered_ = false; }
  void iterationStarts() {}
  void learnLine(const MoveList&) {}
  // The root's moves: on the first call of a search captures first by
  // victim and attacker, then quiet moves by history, `first` before all;
  // on later calls `first` goes to the front and the rest keep their order
  // (the order the iterations left them in).
  void orderMoves(int ply, std::span<Move> moves, Move first);
  // Captures by victim and attacker.
  void orderCaptures(std::span<Move> moves);
  // The table move, then captures by victim and attacker, then quiet moves
  // by history, in one picker (the evasions of a quiescence node).
  void pickMoves(int ply, std::span<Move> moves, Move tableMove, MovePicker& picker);
  void pickCaptures(std::span<Move> moves, MovePicker& picker);
  // A quiet move that caused a cut-off where the moves before are not
  // known (a node several threads shared), `depth` in quarter plies: the
  // bonus of its depth in its main history, and it becomes the ply's first
  // killer.
  void rememberCutoff(int ply, Depth depth, Move m);

  // ---- the full-strength search's own

  // Killers, counter moves and histories cleared (a new game).
  void clear();

  // Starts the staged picker of a node at `ply` on the board `board`.
  void startNode(StagedMovePicker& picker, const Board& board, int ply, std::span<const Move> moves,
                 Move tableMove, const MovesBefore& before) const;
  // The history score of a quiet move of `side`.
  int quietScore(int side, Move m, const MovesBefore& before) const;
  // Whether m is a killer of the ply or the counter move of the move before.
  bool isKillerOrCounter(int ply, Move m, const MovesBefore& before) const;

  // A quiet move caused a cut-off at `ply`, `depth` plies from the leaves,
  // after the quiet moves `tried` failed: its scores get the bonus of the
  // depth, theirs the malus; it becomes the ply's first killer and the
  // counter move of the move before.
  void quietCutoff(int ply, int depth, int side, Move best, std::span<const Move> tried,
                   const MovesBefore& before);

  // The bonus of a cut-off `depth` plies from the leaves.
  static constexpr int bonus(int depth) {
    const int b = 16 * depth * depth + 32 * depth;
    return b < MAX_BONUS ? b : MAX_BONUS;
  }
  // A score moved by `amount` under gravity.
  static constexpr int withGravity(int score, int amount) {
    return score + amount - score * (amount < 0 ? -amount : amount) / HISTORY_LIMIT;
  }

 private:
  struct Tables {
    std::int16_t main[2][64][64];
    std::int16_t continuation[16 * 64][16 * 64];
    Move counter[16 * 64];
    Move killers[KILLER_PLIES][2];
  };
  static void applyGravity(std::int16_t& score, int amount) {
    score = static_cast<std::int16_t>(withGravity(score, amount));
  }
  void scoreMove(int side, Move m, const MovesBefore& before, int amount);

  std::unique_ptr<Tables> tables_;
  MovePicker picker_;
  bool rootOrdered_ = false;
};

}  // namespace kest
