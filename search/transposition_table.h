#pragma once
// The full edition's main transposition table: one 16-byte record per index
// (signature modulo the number of records, no second probe), a replacement
// rule that prefers deeper results, whole principal variations written and
// read back, and the console displays of a record and of the statistics.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"

namespace kest {

// Bound types of a stored score. A record's flag is 0 while it is empty.
constexpr int EXACT = 1;  // the score itself
constexpr int ALPHA = 2;  // upper bound: the true score is at most the value
constexpr int BETA = 3;   // lower bound: the true score is at least the value

// One record: the position's signature (0 marks an empty record), the score
// from the point of view of the side to move there, the remaining depth in
// quarter plies, the low 24 bits of the best move (0 = none) and the bound.
struct TTEntry {
  std::uint64_t signature;
  std::int16_t value;
  std::int16_t depth;
  std::uint32_t move : 24;
  std::uint32_t flag : 8;
};
static_assert(sizeof(TTEntry) == 16, "a main-table record is 16 bytes");

// The record found for a position and whether it belongs to that position.
struct TTProbe {
  const TTEntry* entry;
  bool found;
};

// Records in a table of the given size in megabytes, after clamping the
// request to 1 ... 512 (1 MB gives 65,536 records). Computed in 64 bits so
// that no request can overflow.
std::int64_t hashEntriesForMegabytes(std::int64_t megabytes);

// The main table with its statistics. All records are zero after
// allocation and clearing. A table that has not been allocated, or whose
// allocation failed, holds a single empty record so that probes and stores
// stay valid.
class TranspositionTable {
 public:
  static constexpr std::int64_t DEFAULT_HASH_ENTRIES = 8'120'000;
  static constexpr int MIN_MEGABYTES = 1;
  static constexpr int MAX_MEGABYTES = 512;
  // Longest line retrieveLine follows.
  static constexpr std::size_t MAX_LINE = 64;

  TranspositionTable() = default;
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;

  // Replaces the records by `entries` zeroed records and sets all four
  // counters to 0. Returns false when the memory cannot be had (or entries
  // is below 1); the table then holds a single empty record.
  bool allocate(std::int64_t entries);

  // Reallocates the table for a request in megabytes (clamped to 1 ... 512).
  // hits, misses and collisions restart from 0; stores keeps its count.
  // Returns false when the allocation fails, as allocate does.
  bool resize(std::int64_t megabytes);

  // Zeroes every record and all four counters.
  void clear();

  // Writes the position's record by the replacement rule: another position
  // or an empty record is always overwritten; for the same position a
  // deeper record is kept, a shallower one replaced, a different bound
  // replaced, and with equal depth and bound the value better for the side
  // to move (higher for white, lower for black) is kept.
  void storeEntry(const Board& board, Score value, Move move, Depth depth, int flag);

  // The record at the position's index and whether its signature is the
  // position's. Counts nothing: the search decides what a hit is.
  TTProbe probeEntry(const Board& board) const {
    const TTEntry& e = records_[board.signature % entryCount_];
    return {&e, e.signature == board.signature};
  }

  // Probe statistics kept for the search: a probe that ends a node is a hit,
  // any other a miss.
  void countHit() { ++hits_; }
  void countMiss() { ++misses_; }

  // Writes the records of a whole line from the current position without
  // the replacement rule: exact scores alternating in sign, depth 4 per
  // remaining move. The line is followed only as far as its moves are legal
  // in the positions reached. The board is restored afterwards.
  void storeLine(Board& board, Score score, const MoveList& line);

  // Reads back the expected line from the current position by following
  // exact records with a move, at most 64 moves, while the depth falls by no
  // more than one ply per move and no position repeats. A stored move joins
  // the line only when it is legal in the position reached (the signature
  // does not see castling and en-passant rights). Returns the score from the
  // current position's point of view; the board is restored afterwards.
  Score retrieveLine(Board& board, MoveList& line) const;

  // The "hashlookup" display of the current position's record.
  void printLookup(std::ostream& out, const Board& board) const;

  // The "dh" display of the main table; afterwards hits, misses and
  // collisions restart from 0. Percentages use the stream's own format.
  void printStatistics(std::ostream& out);

  std::int64_t hashEntries() const { return static_cast<std::int64_t>(entryCount_); }
  int bytesPerRecord() const { return static_cast<int>(sizeof(TTEntry)); }
  std::int64_t hits() const { return hits_; }
  std::int64_t misses() const { return misses_; }
  std::int64_t stores() const { return stores_; }
  std::int64_t collisions() const { return collisions_; }

  // Number of records that hold a position (walks the whole table).
  std::int64_t usedRecords() const;

 private:
  struct FreeRecords {
    void operator()(TTEntry* p) const { std::free(p); }
  };

  TTEntry& recordOf(Key signature) { return records_[signature % entryCount_]; }
  void resetCounters();

  std::unique_ptr<TTEntry[], FreeRecords> owned_;
  TTEntry fallback_{};  // the single record of an unallocated table
  TTEntry* records_ = &fallback_;
  std::uint64_t entryCount_ = 1;
  std::int64_t hits_ = 0;
  std::int64_t misses_ = 0;
  std::int64_t stores_ = 0;
  std::int64_t collisions_ = 0;
};

}  // namespace kest
