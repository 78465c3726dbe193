#pragma once
// The opening book in memory, as it is held while a book is written,
// pruned or read as a whole: positions in ascending signature order, each
// with its book moves in book order. Play never needs it; probes read the
// file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/types.h"

namespace kest {

// One book move: the move word (the low 24 bits of a Move), how often it
// was played, and a byte the file carries that nothing interprets.
struct BookMove {
  std::uint32_t move = 0;
  std::int32_t frequency = 0;
  std::uint8_t reserved = 0;

  friend bool operator==(const BookMove&, const BookMove&) = default;
};

// The positions and their moves, kept flat: one array of signatures, one
// of first-move indices and one of moves, so that a large book costs
// little more than its file.
class OpeningPositions {
 public:
  std::size_t size() const { return signatures_.size(); }
  bool empty() const { return signatures_.empty(); }
  std::size_t totalMoves() const { return moves_.size(); }

  Key signature(std::size_t i) const { return signatures_[i]; }
  std::span<BookMove> moves(std::size_t i) { return {moves_.data() + first_[i], end(i) - first_[i]}; }
  std::span<const BookMove> moves(std::size_t i) const {
    return {moves_.data() + first_[i], end(i) - first_[i]};
  }

  // A new position without moves after the last one.
  void addPosition(Key signature) {
    signatures_.push_back(signature);
    first_.push_back(moves_.size());
  }

  // A move appended to the last position (there must be one).
  void addMove(const BookMove& m) { moves_.push_back(m); }

  // The last move of the last position (which must have one).
  BookMove& lastMove() { return moves_.back(); }

  void reserve(std::size_t positions, std::size_t moves) {
    signatures_.reserve(positions);
    first_.reserve(positions);
    moves_.reserve(moves);
  }

  // Keeps in every position the moves `keep` accepts, in their order.
  template <class Keep>
  void keepMovesIf(Keep keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size(); ++i) {
      const std::size_t from = first_[i], to = end(i);
      first_[i] = kept;
      for (std::size_t j = from; j < to; ++j)
        if (keep(moves_[j])) moves_[kept++] = moves_[j];
    }
    moves_.resize(kept);
  }

  // Empties the book and gives its memory back.
  void clear() {
    std::vector<Key>().swap(signatures_);
    std::vector<std::size_t>().swap(first_);
    std::vector<BookMove>().swap(moves_);
  }

 private:
  std::size_t end(std::size_t i) const { return i + 1 < first_.size() ? first_[i + 1] : moves_.size(); }

  std::vector<Key> signatures_;
  std::vector<std::size_t> first_;
  std::vector<BookMove> moves_;
};

// Orders the moves of one position by descending frequency with the Shell
// sort (gaps q/2, q/4, ... 1) whose handling of equal frequencies fixes the
// book's bytes: equal frequencies are never exchanged.
inline void sortMovesByFrequency(std::span<BookMove> m) {
  const std::ptrdiff_t q = static_cast<std::ptrdiff_t>(m.size());
  for (std::ptrdiff_t gap = q / 2; gap > 0; gap /= 2)
    for (std::ptrdiff_t j = gap; j < q; ++j)
      for (std::ptrdiff_t k = j - gap; k >= 0 && m[k].frequency < m[k + gap].frequency; k -= gap)
        std::swap(m[k], m[k + gap]);
}

// The same for every position of the book.
inline void sortMovesByFrequency(OpeningPositions& positions) {
  for (std::size_t i = 0; i < positions.size(); ++i) sortMovesByFrequency(positions.moves(i));
}

}  // namespace kest
