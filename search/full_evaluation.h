#pragma once
// The evaluation of the full-strength search: every term a weight pair
// (middle game, end game) blended by the game phase, with the weights of
// one record (search/full_evaluation_layout.h). The engine uses the record
// compiled in from search/full_evaluation_weights.h; the tuner evaluates
// with records of its own and reads which weights a position used.
//
// Terms, each for either side: material; piece-square values per phase
// (the king's replace the blended king tables); mobility per piece kind
// on the squares free of own men and of enemy pawn attacks; pawn
// structure (doubled, isolated, backward, lone on its file, connected,
// tropism); passed pawns by rank, support, a free or blocked path and the
// distances of both kings to the square in front; king shelter and pawn
// storm on the king's wing; tropism of the pieces; attack units on the
// enemy king's zone; bishop pair and bad bishop; rooks hemmed, on open
// and half-open files; outposts; threats of pawns, minors and rooks and
// undefended men; the material-imbalance rule; the side to move. The
// end-game part is scaled down when the side ahead cannot win by material
// alone or the bishops are of opposite colours, and king, bishop and
// knight against a bare king adds the corner rule.
//
// Everything depends only on the men and the side to move, not on the
// game line. Both kings must be on the board.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/bitops.h"
#include "core/board.h"
#include "core/types.h"
#include "search/full_evaluation_layout.h"

namespace kest {

// The phase of a position: knights and bishops 1, rooks 2, queens 4, both
// sides together, at most 24 (the start position). 24 reads the middle-game
// values alone, 0 the end-game values alone.
inline constexpr int MAX_PHASE = 24;

// The end-game part is multiplied by scale / FULL_SCALE.
inline constexpr int FULL_SCALE = 64;

// The game phase of a position, 0 ... MAX_PHASE.
int gamePhase(const Board& board);

// The blend of a middle-game and an end-game value (white minus black):
// the end-game value scaled by scale / FULL_SCALE, truncated towards zero,
// then mg x phase + eg x (MAX_PHASE - phase) over MAX_PHASE, truncated
// towards zero.
constexpr int taper(int mg, int eg, int phase, int scale) {
  const int scaledEg = eg * scale / FULL_SCALE;
  return (mg * phase + scaledEg * (MAX_PHASE - phase)) / MAX_PHASE;
}

// What one evaluation used, for the tuner: how many times each weight
// counted (white's uses positive, black's negative), the phase and the
// end-game scale. `special` marks a position scored by a rule outside the
// weights (king, bishop and knight against a bare king).
struct EvaluationTrace {
  std::array<int, WEIGHT_COUNT> count{};
  int phase = 0;
  int scale = FULL_SCALE;
  bool special = false;
};

// The part of the evaluation that depends on pawns and kings alone, kept
// under the pawn signature: its weighted sums and each side's passed pawns.
struct FullPawnEntry {
  Key signature = 0;
  std::int32_t mg = 0;
  std::int32_t eg = 0;
  std::array<Bitboard, 2> passed{};
};

class FullEvaluator {
 public:
  static constexpr std::size_t DEFAULT_PAWN_ENTRIES = 16'384;

  // `weights` must outlive the evaluator. `pawnEntries` (a power of two,
  // at least 1) records of the pawn cache are allocated here, the only
  // allocation. `countByInstruction` as for the full edition's
  // evaluation.
  explicit FullEvaluator(const FullWeights& weights, std::size_t pawnEntries = DEFAULT_PAWN_ENTRIES,
                         bool countByInstruction = processorCountsBits());
  // The evaluator of the compiled-in weights.
  FullEvaluator();

  // The score in centipawns from the side to move's point of view.
  // Allocates nothing and does no I/O.
  Score evaluate(const Board& board);

  // Empties the pawn cache.
  void clear();

  const FullWeights& weights() const { return weights_; }

 private:
  const FullWeights& weights_;
  std::vector<FullPawnEntry> pawnCache_;
  std::size_t mask_;
  bool countsByInstruction_;
};

// The tuned evaluator as a helper thread or a benchmark owns it: its pawn
// cache is made with it, so allocate has nothing left to do.
struct OwnedFullEvaluator {
  FullEvaluator evaluator;
  bool allocate(std::size_t) { return true; }
};

// The evaluation of `board` with `weights`, computed without a cache, with
// the uses of each weight written to `trace` (which it resets). Returns the
// same score as FullEvaluator::evaluate with these weights.
Score traceEvaluation(const Board& board, const FullWeights& weights, EvaluationTrace& trace);

}  // namespace kest
