#pragma once
// Perft: the number of leaf nodes of the tree of legal moves to a depth,
// walked with the engine's own generator, make/unmake and attack test.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/board.h"
#include "core/move.h"
#include "core/move_buffer.h"
#include "core/text_input.h"

namespace kest {

// How perft tells the legal moves from the others.
enum class PerftMode {
  // Each position's checks and pins are worked out once and every
  // generated move is tested against them; the moves of the last ply are
  // counted without being made.
  Fast,
  // Every generated move of every ply, the last one included, is made,
  // the mover's king tested and the move taken back: the count then checks
  // make and unmake as well as the generator.
  MakeEveryMove,
};

// Leaf counts of the legal-move tree, with one move list per ply kept
// from call to call. Given an input, the walk looks at it now and then and
// stops when a character is waiting there; the counts are then incomplete
// and stopped() says so. The end of the input never stops it.
template <Edition E>
class Perft {
 public:
  explicit Perft(PerftMode mode = PerftMode::Fast) : mode_(mode) {}
  explicit Perft(TextInput& input, PerftMode mode = PerftMode::Fast) : mode_(mode), input_(&input) {}

  // Leaf count below the current position; the position is restored.
  std::uint64_t count(Board& pos, int depth);

  // The legal root moves with the leaf count below each, in generation order.
  struct RootCount {
    Move move;
    std::uint64_t nodes;
  };
  // `each`, when given, receives every root move's count as soon as it is
  // known.
  std::vector<RootCount> divide(Board& pos, int depth,
                                const std::function<void(const RootCount&)>& each = {});

  // Whether the last count was cut short by input.
  bool stopped() const { return stopped_; }

 private:
  // Interior nodes between two looks at the input: a few milliseconds of
  // walking.
  static constexpr int POLL_INTERVAL = 1 << 12;

  std::uint64_t walk(Board& pos, int depth, int ply);
  std::uint64_t walkFast(Board& pos, int depth, int ply);
  std::uint64_t walkMakingEveryMove(Board& pos, int depth, int ply);
  std::uint64_t countLegalByMaking(Board& pos, const MoveBuffer& list);
  void reserve(int depth);
  bool shouldStop();

  PerftMode mode_;
  std::vector<std::unique_ptr<MoveBuffer>> lists_;  // one per ply, reused
  TextInput* input_ = nullptr;
  int untilPoll_ = POLL_INTERVAL;
  bool stopped_ = false;
};

}  // namespace kest
