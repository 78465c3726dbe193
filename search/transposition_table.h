#pragma once
// The main transposition table of either edition: one 16-byte record per
// index (signature modulo the number of records, no second probe), whole
// principal variations written and read back, and the console displays of
// a record and of the statistics.
//
// What the editions do differently sits in their policies
// (search/kestx_policy.h, search/kest_policy.h): the record layout and the
// depth unit, the full edition's replacement rule (the earlier edition
// overwrites on every store) and the rules for lines; the print formats
// differ in the displays.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"
#include "search/bound.h"
#include "search/editions.h"
#include "search/transposition_table_records.h"

namespace kest {

// Bound types of a stored score, as the search of either edition names
// them. Each edition's record keeps them in its own code (the full edition
// 1, 2, 3 with 0 for an empty record; the earlier edition 0, 1, 2).

// What probeEntry found: a copy of the record at the position's index as it
// was read, in the edition's units. The values mean something only when
// found().
template <Edition E>
class TableProbe {
 public:
  using Policy = EditionPolicy<E>;
  TableProbe(const typename Policy::TableRecord& r, bool found) : record_(r), found_(found) {}

  bool found() const { return found_; }
  Score value() const { return record_.value; }
  Depth depth() const { return static_cast<Depth>(record_.depth); }  // the edition's own unit
  // EXACT, ALPHA or BETA (a value without a name for a record no store
  // wrote).
  Bound flag() const { return Policy::boundOf(record_); }
  Move move() const { return Move{record_.move}; }
  bool hasMove() const { return record_.move != 0; }

 private:
  typename Policy::TableRecord record_;
  bool found_;
};
using TTProbe = TableProbe<Edition::Kestx>;
using KestTTProbe = TableProbe<Edition::Kest>;

// Records in a table of the given size in megabytes, after clamping the
// request to 1 ... 512 (1 MB gives 65,536 records). Computed in 64 bits so
// that no request can overflow. Both editions' records are 16 bytes.
std::int64_t hashEntriesForMegabytes(std::int64_t megabytes);

// Megabytes of a main table of `entries` records of 16 bytes (truncated).
inline std::int64_t hashTableMegabytes(std::int64_t entries) { return (16 * entries) / 1048576; }

// What both programs say when a main table of `entries` records cannot be
// had: "Error: cannot allocate hash table (N MB)", without a line end.
inline std::string tableAllocationError(std::int64_t entries) {
  return "Error: cannot allocate hash table (" + std::to_string(hashTableMegabytes(entries)) + " MB)";
}

// The main table with its statistics. All records are zero after
// allocation and clearing. A table that has not been allocated, or whose
// allocation failed, holds a single empty record so that probes and stores
// stay valid.
//
// Several threads may probe and store at once (see SharedRecords): each
// searching thread goes through a table of its own that shares the records
// of the main one (shareRecordsOf) and keeps its own counters, which are
// added to the main table's when the search ends (addCountsOf). Allocation,
// clearing, lines and displays are for one thread, while no other searches.
template <Edition E>
class BasicTranspositionTable {
 public:
  using Policy = EditionPolicy<E>;
  using Record = typename Policy::TableRecord;
  using Probe = TableProbe<E>;

  static constexpr std::int64_t DEFAULT_HASH_ENTRIES = Policy::TABLE_RULES.defaultEntries;
  static constexpr int MIN_MEGABYTES = 1;
  static constexpr int MAX_MEGABYTES = 512;
  // Longest line retrieveLine follows.
  static constexpr std::size_t MAX_LINE = Policy::TABLE_RULES.maxLine;

  BasicTranspositionTable() = default;
  BasicTranspositionTable(const BasicTranspositionTable&) = delete;
  BasicTranspositionTable& operator=(const BasicTranspositionTable&) = delete;

  // Replaces the records by `entries` zeroed records and sets all four
  // counters to 0. Returns false when the memory cannot be had (or entries
  // is below 1); the table then holds a single empty record.
  bool allocate(std::int64_t entries = DEFAULT_HASH_ENTRIES);

  // Reallocates the table for a request in megabytes (clamped to 1 ... 512).
  // hits, misses and collisions restart from 0; stores keeps its count.
  // Returns false when the allocation fails, as allocate does.
  bool resize(std::int64_t megabytes);

  // Zeroes every record and all four counters.
  void clear();

  // Writes the position's record. Depth is in the edition's unit (quarter
  // plies in the full edition, whole plies in the earlier one); flag is
  // EXACT, ALPHA or BETA. The earlier edition always overwrites. The full
  // edition's rule: another position or an empty record is always
  // overwritten; for the same position a deeper record is kept, a
  // shallower one replaced, a different bound replaced, and with equal
  // depth and bound the value better for the side to move (higher for
  // white, lower for black) is kept. While several threads search, the
  // edition may also keep the record of another position (see the
  // policy's keepsOtherRecord). Every write counts a store, a write over
  // another position also a collision.
  void storeEntry(const Board& board, Score value, Move move, Depth depth, Bound flag) {
    Record r = records_.load(board.signature());
    if (r.signature == board.signature()) {
      if (Policy::keepsRecord(r, board.sideToMove(), value, depth, flag)) return;
    } else if (r.signature != 0) {
      if (threadsShare_ && Policy::keepsOtherRecord(r, depth, search_)) return;
      ++collisions_;
    }
    ++stores_;
    Policy::writeRecord(r, board.signature(), value, move, depth, flag, search_);
    records_.store(board.signature(), r);
  }

  // The record at the position's index and whether its signature is the
  // position's. Counts nothing: the search decides what a hit is.
  Probe probeEntry(const Board& board) const {
    const Record r = records_.load(board.signature());
    return Probe(r, r.signature == board.signature());
  }

  // Asks the processor to fetch the record of a signature, which a probe
  // or a store will want soon; the search does other work meanwhile.
  void prefetch(Key signature) const { records_.prefetch(signature); }

  // Probe statistics kept for the search: a probe that ends a node is a hit,
  // any other a miss.
  void countHit() { ++hits_; }
  void countMiss() { ++misses_; }

  // From now on probes and stores go to the records of `main` (until the
  // next allocate, resize or share), counted here, under main's search
  // number and rule for several threads; the counters start from 0. For the
  // tables of helper threads: `main` keeps its records while they are used.
  void shareRecordsOf(const BasicTranspositionTable& main) {
    records_.share(main.records_);
    search_ = main.search_;
    threadsShare_ = main.threadsShare_;
    resetCounters();
  }

  // A new search begins: its stores carry the next search number.
  void newSearch() { ++search_; }

  // Whether several threads search through this table's records (the rule
  // for the records of other positions is then the edition's for threads).
  void setThreadsShare(bool shared) { threadsShare_ = shared; }

  // Adds the hits, misses, stores and collisions counted by `view` (a
  // helper thread's table) to this table's, and sets those of `view` to 0.
  void addCountsOf(BasicTranspositionTable& view) {
    hits_ += view.hits_;
    misses_ += view.misses_;
    stores_ += view.stores_;
    collisions_ += view.collisions_;
    view.resetCounters();
  }

  // Writes the records of a whole line from the current position without
  // the replacement rule and without counting: exact scores alternating in
  // sign, the depth of the moves left (one ply per move, in the edition's
  // unit). The earlier edition writes only lines of two moves or more. The
  // line is followed only as far as its moves are legal in the positions
  // reached. The board is restored afterwards.
  void storeLine(Board& board, Score score, const MoveList& line);

  // Reads back the expected line from the current position by following
  // exact records with a move: the full edition at most 64 moves, while the
  // depth falls by no more than one ply per move and no position repeats;
  // the earlier edition at most 32 moves, without those two conditions. A
  // stored move joins the line only when it is legal in the position
  // reached (the signature does not see castling and en-passant rights).
  // Returns the score from the current position's point of view; the board
  // is restored afterwards.
  Score retrieveLine(Board& board, MoveList& line) const;

  // The "hashlookup" display of the current position's record.
  void printLookup(std::ostream& out, const Board& board) const;

  // The "dh" display of the main table; afterwards hits, misses and
  // collisions restart from 0. The full edition prints percentages in the
  // stream's own format, the earlier edition in fixed formats.
  void printStatistics(std::ostream& out);

  std::int64_t hashEntries() const { return static_cast<std::int64_t>(records_.count()); }
  int bytesPerRecord() const { return static_cast<int>(sizeof(Record)); }
  std::int64_t hits() const { return hits_; }
  std::int64_t misses() const { return misses_; }
  std::int64_t stores() const { return stores_; }
  std::int64_t collisions() const { return collisions_; }

  // Number of records that hold a position (walks the whole table).
  std::int64_t usedRecords() const { return records_.used(); }
  // Per mille of the table in use, estimated from its first records.
  int permilleUsed() const { return records_.permilleUsed(); }

 private:
  void resetCounters();

  SharedRecords<Record> records_;
  std::uint32_t search_ = 0;   // the number of the current search
  bool threadsShare_ = false;  // several threads search
  std::int64_t hits_ = 0;
  std::int64_t misses_ = 0;
  std::int64_t stores_ = 0;
  std::int64_t collisions_ = 0;
};

using TranspositionTable = BasicTranspositionTable<Edition::Kestx>;
using KestTranspositionTable = BasicTranspositionTable<Edition::Kest>;

extern template class BasicTranspositionTable<Edition::Kestx>;
extern template class BasicTranspositionTable<Edition::Kest>;

}  // namespace kest
