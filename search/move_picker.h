#pragma once
// A node's moves handed out best first, one at a time. Each move gets its
// order key once; the next move is found when it is asked for, so a node
// that is cut off after its first move never sorts the rest.

#include <cstdint>
#include <span>
#include <vector>

#include "core/move.h"

namespace kest {

// The order key of a move: its group (lower first) and its score within
// the group (higher first). Moves with equal keys come in list order.
struct MoveKey {
  std::int32_t group = 0;
  std::int64_t score = 0;
};

class MovePicker {
 public:
  // Takes the list with one key per move, `keyOf(move)`.
  template <class KeyOf>
  void start(std::span<const Move> moves, KeyOf keyOf) {
    fill(moves);
    for (std::size_t i = 0; i < count_; ++i) {
      const MoveKey k = keyOf(entries_[i].move);
      entries_[i].score = k.score;
      entries_[i].group = k.group;
    }
    sorted_ = false;
  }

  // Takes a list that is already in its order.
  void startInOrder(std::span<const Move> moves) {
    fill(moves);
    sorted_ = true;
  }

  // The best move not handed out yet: the lowest group, then the highest
  // score, then the earliest in the list. False when none is left.
  bool next(Move& move) {
    if (next_ == count_) return false;
    if (!sorted_) {
      if (next_ == 0) {
        move = entries_[bestEntry()].move;
        next_ = 1;
        return true;
      }
      // A node that has come this far usually searches all its moves: they
      // are put in order once and handed out from there. The move handed
      // out first is the first of that order, the earliest of the best.
      sortAll();
    }
    move = entries_[next_++].move;
    return true;
  }

 private:
  // 16 bytes, so that an entry moves as one piece.
  struct Entry {
    std::int64_t score;
    std::int32_t group;
    Move move;
  };

  static bool better(const Entry& a, const Entry& b) {
    return a.group < b.group || (a.group == b.group && a.score > b.score);
  }

  // The moves into the entries, whose room grows as needed and never shrinks.
  void fill(std::span<const Move> moves) {
    count_ = moves.size();
    if (entries_.size() < count_) entries_.resize(count_);
    for (std::size_t i = 0; i < count_; ++i) entries_[i].move = moves[i];
    next_ = 0;
  }

  // The index of the earliest of the best entries.
  std::size_t bestEntry() const {
    std::size_t best = 0;
    for (std::size_t i = 1; i < count_; ++i)
      if (better(entries_[i], entries_[best])) best = i;
    return best;
  }

  // A stable insertion sort of all entries.
  void sortAll() {
    for (std::size_t i = 1; i < count_; ++i) {
      const Entry x = entries_[i];
      std::size_t j = i;
      for (; j > 0 && better(x, entries_[j - 1]); --j) entries_[j] = entries_[j - 1];
      entries_[j] = x;
    }
    sorted_ = true;
  }

  std::vector<Entry> entries_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;  // entries handed out
  bool sorted_ = false;
};

}  // namespace kest
