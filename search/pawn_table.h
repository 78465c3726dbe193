#pragma once
// The pawn table: a cache of the pawn-structure block of the evaluation,
// keyed by the pawn signature (pawns and kings), with its statistics.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

#include "core/types.h"

namespace kest {

// What the pawn-structure block of the evaluation yields for one placement of
// pawns and kings. Each side's values are good for that side when positive;
// the passed-pawn sums and the shelters are not yet scaled by material.
struct PawnBlock {
  std::int32_t whitePawnScore = 0;    // structure and pawn tropism
  std::int32_t whitePassedScore = 0;  // sum of passed-pawn bonuses
  std::int32_t whiteKingShelter = 0;  // normally negative
  std::int32_t blackPawnScore = 0;
  std::int32_t blackPassedScore = 0;
  std::int32_t blackKingShelter = 0;

  friend bool operator==(const PawnBlock&, const PawnBlock&) = default;
};

// One record of the pawn table: the pawn signature it was computed for
// (0 = empty) and the six values, 32 bytes in this order.
struct PawnEntry {
  std::uint64_t signature = 0;
  PawnBlock block;
};
static_assert(sizeof(PawnEntry) == 32, "a pawn-table record is 32 bytes");
static_assert(offsetof(PawnEntry, block) == 8 && offsetof(PawnBlock, whitePassedScore) == 4 &&
                  offsetof(PawnBlock, whiteKingShelter) == 8 && offsetof(PawnBlock, blackPawnScore) == 12 &&
                  offsetof(PawnBlock, blackPassedScore) == 16 && offsetof(PawnBlock, blackKingShelter) == 20,
              "pawn-table record fields at offsets 0, 8, 12, 16, 20, 24, 28");

inline constexpr std::size_t DEFAULT_PAWN_HASH_ENTRIES = 100'000;
inline constexpr int MIN_PAWN_TABLE_KB = 1;
inline constexpr int MAX_PAWN_TABLE_KB = 16'384;

// The figures the statistics display is made from.
struct PawnTableCounts {
  std::uint64_t entries = 0;
  std::uint64_t used = 0;  // records holding a position
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t collisions = 0;
};

// Writes the statistics display of the pawn table.
void writePawnStatistics(std::ostream& out, const PawnTableCounts& counts);

// The table of pawn-structure records. One record per index (the pawn
// signature modulo the number of records), no second probe; a miss is
// followed by a store that overwrites whatever the record held. A table
// without records (before the first successful allocation) caches nothing.
class PawnTable {
 public:
  static constexpr int bytesPerRecord = sizeof(PawnEntry);

  // Replaces the records by `entries` empty ones and zeroes the counters.
  // Returns false, leaving the table as it was, when the memory cannot be had
  // (or `entries` is 0).
  bool allocate(std::size_t entries = DEFAULT_PAWN_HASH_ENTRIES);

  // Reallocates for a size in kilobytes, clamped to 1 ... 16,384:
  // kilobytes x 1024 / 32 records, all empty, counters zeroed. False as for
  // allocate.
  bool resizePawnTable(int kilobytes);

  // Empties every record and zeroes the counters.
  void clear();

  // Looks up the record of a pawn signature and counts a hit or a miss. On a
  // hit the stored values are copied to `block`.
  bool probe(Key psignature, PawnBlock& block) {
    if (records_.empty()) return false;
    const PawnEntry& e = records_[psignature % records_.size()];
    if (e.signature == psignature) {
      ++hits_;
      block = e.block;
      return true;
    }
    ++misses_;
    return false;
  }

  // Overwrites the record of a pawn signature; overwriting another position
  // counts a collision.
  void store(Key psignature, const PawnBlock& block) {
    if (records_.empty()) return;
    PawnEntry& e = records_[psignature % records_.size()];
    if (e.signature != 0 && e.signature != psignature) ++collisions_;
    e.signature = psignature;
    e.block = block;
  }

  std::size_t pawnHashEntries() const { return records_.size(); }
  PawnTableCounts counts() const;

  // Prints the statistics display and zeroes the hit, miss and collision
  // counters.
  void printPawnStatistics(std::ostream& out);

 private:
  std::vector<PawnEntry> records_;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
  std::uint64_t collisions_ = 0;
};

}  // namespace kest
