#pragma once
// A node's moves handed out best first, one at a time. Each move gets its
// order key once; the next move is found when it is asked for, so a node
// that is cut off after its first move or two never sorts the rest.

#include <cstdint>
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
  void start(const MoveList& moves, KeyOf keyOf) {
    entries_.clear();
    for (Move m : moves) entries_.push_back({m, keyOf(m), false});
    left_ = entries_.size();
    inOrder_ = false;
  }

  // Takes a list that is already in its order.
  void startInOrder(const MoveList& moves) {
    entries_.clear();
    for (Move m : moves) entries_.push_back({m, MoveKey{}, false});
    left_ = entries_.size();
    inOrder_ = true;
  }

  // The best move not handed out yet: the lowest group, then the highest
  // score, then the earliest in the list. False when none is left.
  bool next(Move& move) {
    if (left_ == 0) return false;
    if (inOrder_) {
      move = entries_[entries_.size() - left_--].move;
      return true;
    }
    if (entries_.size() - left_ == LAZY_PICKS) {
      // A node that has come this far usually searches all its moves: the
      // rest are put in order once and handed out from there.
      sortTheRest();
      return next(move);
    }
    std::size_t best = entries_.size();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      const Entry& e = entries_[i];
      if (e.taken) continue;
      if (best == entries_.size() || better(e.key, entries_[best].key)) best = i;
    }
    entries_[best].taken = true;
    --left_;
    move = entries_[best].move;
    return true;
  }

 private:
  struct Entry {
    Move move;
    MoveKey key;
    bool taken;
  };

  // Moves handed out one by one before the rest are sorted.
  static constexpr std::size_t LAZY_PICKS = 1;

  static bool better(const MoveKey& a, const MoveKey& b) {
    return a.group < b.group || (a.group == b.group && a.score > b.score);
  }

  // Moves the moves not handed out to the end of the list, in their list
  // order, then sorts them there by a stable insertion sort; from then on
  // they come in turn.
  void sortTheRest() {
    const std::size_t n = entries_.size();
    std::size_t to = n;
    for (std::size_t from = n; from-- > 0;)
      if (!entries_[from].taken) entries_[--to] = entries_[from];
    for (std::size_t i = to + 1; i < n; ++i) {
      const Entry x = entries_[i];
      std::size_t j = i;
      for (; j > to && better(x.key, entries_[j - 1].key); --j) entries_[j] = entries_[j - 1];
      entries_[j] = x;
    }
    inOrder_ = true;
  }

  std::vector<Entry> entries_;
  std::size_t left_ = 0;
  bool inOrder_ = false;
};

}  // namespace kest
