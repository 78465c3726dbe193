#pragma once
// The game history: one record per move of the game line (and of the
// search path on top of it while a search runs).

#include <cstdint>
#include <vector>

#include "core/move.h"
#include "core/types.h"

namespace kest {

// The fields of a position that taking a move back restores from the
// move's record: those that making it works out through the key,
// piece-square and rotation tables (the four occupancies, both signatures
// and the piece-square sums) and the castling rights. The record keeps them
// as they were before the move, so that nothing is looked up a second time.
struct RestoredFields {
  Bitboard occupiedSquares000 = 0;
  Bitboard occupiedSquares045 = 0;
  Bitboard occupiedSquares090 = 0;
  Bitboard occupiedSquares315 = 0;
  Key signature = 0;
  Key psignature = 0;
  int valPos[2] = {};  // by side
  int castling = 0;    // rights of the position (see Board::castlingRights)

  friend bool operator==(const RestoredFields&, const RestoredFields&) = default;
};

// What the history keeps for every move made.
struct PlyRecord {
  Move move;
  std::uint16_t reversible = 0;  // neither a pawn move nor a capture
  std::uint16_t castling = 0;    // castling rights after the move
  // The signature after the move, or of the position before it, by the
  // edition's board rules (BoardRules::HISTORY_SIGNATURE: after it in the
  // full edition, before it in the earlier one).
  Key signature = 0;
  // Where the board rules keep it (the earlier edition): index of this
  // entry if the move was a pawn move or a capture, else the previous
  // entry's value (0 for the first entry).
  std::int32_t lastIrreversible = 0;
  // The side to move and the restored fields before the move.
  std::int32_t sideToMoveBefore = 0;
  RestoredFields before;
};

// The records in move order. The room grows as needed and never shrinks,
// so that making a move writes its record in place after a single test of
// the room left.
class GameHistory {
 public:
  GameHistory() = default;
  GameHistory(const GameHistory& other) { *this = other; }
  GameHistory& operator=(const GameHistory& other) {
    if (this != &other) {
      room_ = other.room_;
      end_ = room_.data() + other.size();
      limit_ = room_.data() + room_.size();
    }
    return *this;
  }

  std::size_t size() const { return static_cast<std::size_t>(end_ - room_.data()); }
  bool empty() const { return end_ == room_.data(); }
  const PlyRecord& operator[](std::size_t i) const { return room_[i]; }
  const PlyRecord& back() const { return end_[-1]; }
  const PlyRecord* begin() const { return room_.data(); }
  const PlyRecord* end() const { return end_; }

  // Room for the next record, which the caller fills in; it then counts as
  // the last one.
  PlyRecord& push() {
    if (end_ == limit_) grow();
    return *end_++;
  }

  // Forgets the last record.
  void pop() { --end_; }

  void clear() { end_ = room_.data(); }

  // The room a history takes when it first needs one.
  static constexpr std::size_t INITIAL_ROOM = 512;

  // Memory for `records` records is had now, so that a copy of a history of
  // up to that many rooms (or growing to them) allocates nothing later.
  void reserve(std::size_t records) {
    const std::size_t n = size();
    room_.reserve(records);
    end_ = room_.data() + n;
    limit_ = room_.data() + room_.size();
  }

 private:
  [[gnu::noinline]] void grow() {
    const std::size_t n = size();
    room_.resize(room_.empty() ? INITIAL_ROOM : 2 * room_.size());
    end_ = room_.data() + n;
    limit_ = room_.data() + room_.size();
  }

  std::vector<PlyRecord> room_;
  PlyRecord* end_ = nullptr;
  PlyRecord* limit_ = nullptr;
};

}  // namespace kest
