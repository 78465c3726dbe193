#pragma once
// A move list of fixed room for the hot paths (the search and perft): room
// for every move the generator can list in any position, so that moves are
// written without a test of the room left and nothing is allocated.

#include <cstddef>
#include <span>

#include "core/move.h"

namespace kest {

// The most moves the generator lists for one side in any position, however
// odd: a side has at most 64 men, and no man makes more than 27 moves (a
// queen in the middle of an empty board reaches 27 squares; a pawn makes at
// most 12 with its promotions, a king 8 steps and the 2 castlings).
inline constexpr std::size_t MAX_GENERATED_MOVES = 64 * 27;

// What the quiescence search adds to a capture list: every promotion of a
// pawn on its seventh rank, at most 8 pawns with 3 squares and 4 pieces.
inline constexpr std::size_t MAX_ADDED_PROMOTIONS = 8 * 3 * 4;

class MoveBuffer {
 public:
  static constexpr std::size_t CAPACITY = MAX_GENERATED_MOVES + MAX_ADDED_PROMOTIONS;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Move* begin() { return moves_; }
  Move* end() { return moves_ + size_; }
  const Move* begin() const { return moves_; }
  const Move* end() const { return moves_ + size_; }
  Move& operator[](std::size_t i) { return moves_[i]; }
  const Move& operator[](std::size_t i) const { return moves_[i]; }
  operator std::span<Move>() { return {moves_, size_}; }
  operator std::span<const Move>() const { return {moves_, size_}; }

  void clear() { size_ = 0; }

  // Appends a move; the room makes a full buffer impossible for the lists
  // described above, and a move beyond the room would be dropped.
  void push_back(Move m) {
    if (size_ < CAPACITY) moves_[size_++] = m;
  }

  // The generator writes MAX_GENERATED_MOVES moves at most from the
  // start, then says where it stopped.
  Move* room() { return moves_; }
  void setEnd(const Move* end) { size_ = static_cast<std::size_t>(end - moves_); }

 private:
  std::size_t size_ = 0;
  Move moves_[CAPACITY];
};

}  // namespace kest
