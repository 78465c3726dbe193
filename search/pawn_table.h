#pragma once
// The pawn table of either edition: a cache of the pawn-structure block of
// the evaluation, keyed by the pawn signature (pawns and kings; in the
// earlier edition also the side to move), with its statistics.

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "core/types.h"
#include "search/editions.h"
#include "search/pawn_block.h"
#include "search/transposition_table_records.h"

namespace kest {

// The record of edition E's pawn table, named by its policy.
template <Edition E>
using PawnBlockOf = typename EditionPolicy<E>::PawnBlock;

// One record of the pawn table: the pawn signature it was computed for
// (0 = empty) and the block.
template <Edition E>
struct BasicPawnEntry {
  std::uint64_t signature = 0;
  PawnBlockOf<E> block;
};
using PawnEntry = BasicPawnEntry<Edition::Kestx>;
using KestPawnEntry = BasicPawnEntry<Edition::Kest>;

static_assert(sizeof(PawnEntry) == 32, "a full-edition pawn record is 32 bytes");
static_assert(offsetof(PawnEntry, block) == 8 && offsetof(PawnBlock, whitePassedScore) == 4 &&
                  offsetof(PawnBlock, whiteKingShelter) == 8 && offsetof(PawnBlock, blackPawnScore) == 12 &&
                  offsetof(PawnBlock, blackPassedScore) == 16 && offsetof(PawnBlock, blackKingShelter) == 20,
              "full-edition pawn record fields at offsets 0, 8, 12, 16, 20, 24, 28");
static_assert(sizeof(KestPawnEntry) == 24, "an earlier-edition pawn record is 24 bytes");
static_assert(offsetof(KestPawnEntry, block) == 8 && offsetof(KestPawnBlock, blackKingShelter) == 4 &&
                  offsetof(KestPawnBlock, whitePawnScore) == 8 &&
                  offsetof(KestPawnBlock, blackPawnScore) == 12,
              "earlier-edition pawn record fields at offsets 0, 8, 12, 16, 20");

inline constexpr std::size_t DEFAULT_PAWN_HASH_ENTRIES = EditionPolicy<Edition::Kestx>::PAWN_TABLE_ENTRIES;
inline constexpr int MIN_PAWN_TABLE_KB = 1;
inline constexpr int MAX_PAWN_TABLE_KB = 16'384;

// The figures the statistics display is made from.
struct PawnTableCounts {
  std::uint64_t entries = 0;
  int bytesPerRecord = 0;
  std::uint64_t used = 0;  // records holding a position
  std::uint64_t hits = 0;
  std::uint64_t misses = 0;
  std::uint64_t collisions = 0;
};

// Writes the statistics display of a pawn table (the same in both
// editions but for the record size).
void writePawnStatistics(std::ostream& out, const PawnTableCounts& counts);

// The table of pawn-structure records. One record per index (the pawn
// signature modulo the number of records), no second probe; a miss is
// followed by a store that overwrites whatever the record held. A table
// without records (before the first successful allocation) caches nothing.
template <Edition E>
class BasicPawnTable {
 public:
  using Block = PawnBlockOf<E>;
  using Entry = BasicPawnEntry<E>;
  static constexpr int bytesPerRecord = sizeof(Entry);
  static constexpr std::size_t defaultEntries = EditionPolicy<E>::PAWN_TABLE_ENTRIES;

  // Replaces the records by `entries` empty ones and zeroes the counters.
  // Returns false, leaving the table as it was, when the memory cannot be had
  // (or `entries` is 0).
  bool allocate(std::size_t entries = defaultEntries);

  // Reallocates for a size in kilobytes, clamped to 1 ... 16,384:
  // kilobytes x 1024 / bytesPerRecord records, all empty, counters zeroed.
  // False as for allocate.
  bool resizePawnTable(int kilobytes);

  // Empties every record and zeroes the counters.
  void clear();

  // The block of a pawn signature: the record's own on a hit; on a miss
  // `compute` fills the record (overwriting whatever it held, which counts a
  // collision when it held another position). Without records the block is
  // computed into a spare one. The reference stays valid until the next
  // look-up or the next change of the table.
  template <class Compute>
  const Block& lookUp(Key psignature, Compute&& compute) {
    if (!records_.allocated()) {
      compute(spare_);
      return spare_;
    }
    Entry& e = records_.at(psignature);
    if (e.signature == psignature) {
      ++hits_;
      return e.block;
    }
    ++misses_;
    if (e.signature != 0) ++collisions_;
    e.signature = psignature;
    compute(e.block);
    return e.block;
  }

  std::size_t pawnHashEntries() const { return records_.allocated() ? records_.count() : 0; }
  PawnTableCounts counts() const;

  // Prints the statistics display and zeroes the hit, miss and collision
  // counters.
  void printPawnStatistics(std::ostream& out);

 private:
  HashRecords<Entry> records_;
  Block spare_;
  std::uint64_t hits_ = 0;
  std::uint64_t misses_ = 0;
  std::uint64_t collisions_ = 0;
};

using PawnTable = BasicPawnTable<Edition::Kestx>;
using KestPawnTable = BasicPawnTable<Edition::Kest>;

extern template class BasicPawnTable<Edition::Kestx>;
extern template class BasicPawnTable<Edition::Kest>;

}  // namespace kest
