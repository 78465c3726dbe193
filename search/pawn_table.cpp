/*
 * Manages the storage of the pawn table and formats its statistics. The three counters that lookUp
 * raises in the header are set back to zero here by allocate, clear and printPawnStatistics.
 * Resizing turns kilobytes into a record count and goes through allocate; printing goes through
 * counts, which gathers the figures, and writePawnStatistics, which needs no edition of its own.
 */
#include "search/pawn_table.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <ostream>

namespace kest {
namespace {

// Share of `part` in `whole` in percent.
double percent(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

}  // namespace

void writePawnStatistics(std::ostream& out, const PawnTableCounts& c) {
  char line[160];
  // Division drops the remainder: a table of 42 records of 24 bytes holds 1008 bytes and shows as
  // 0KB.
  const long long kilobytes = static_cast<long long>(c.entries) * c.bytesPerRecord / 1024;
  std::snprintf(line, sizeof line,
                "\npawn transposition table = %4lldKB,\n (%lld records, %d bytes/record)\n", kilobytes,
                static_cast<long long>(c.entries), c.bytesPerRecord);
  out << line;
  std::snprintf(line, sizeof line, "pawn table full:       %5.1f%%, %lld records\n",
                percent(c.used, c.entries), static_cast<long long>(c.used));
  out << line;
  if (c.hits + c.misses < 1) {
    out << "pawn table hits:        -----\n"
        << "pawn table misses:      -----\n";
  } else {
    std::snprintf(line, sizeof line, "pawn table hits:       %5.1f%%\n", percent(c.hits, c.hits + c.misses));
    out << line;
    std::snprintf(line, sizeof line, "pawn table misses:     %5.1f%%\n",
                  percent(c.misses, c.hits + c.misses));
    out << line;
  }
  if (c.misses + c.collisions < 1) {
    out << "pawn table collisions:  -----\n";
  } else {
    std::snprintf(line, sizeof line, "pawn table collisions: %5.1f%%\n\n",
                  percent(c.collisions, c.misses + c.collisions));
    out << line;
  }
  out << std::flush;
}

template <Edition E>
bool BasicPawnTable<E>::allocate(std::size_t entries) {
  // The record count is passed on as a signed 64-bit number, so a larger value is refused before
  // the conversion could make it negative.
  if (entries > static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())) return false;
  if (!records_.allocate(static_cast<std::int64_t>(entries))) return false;
  // Reached only on success, so a failed allocation keeps the old counts along with the old
  // records.
  hits_ = misses_ = collisions_ = 0;
  return true;
}

template <Edition E>
bool BasicPawnTable<E>::resizePawnTable(int kilobytes) {
  const int kb = std::clamp(kilobytes, MIN_PAWN_TABLE_KB, MAX_PAWN_TABLE_KB);
  // Rounds down to whole records: 1 KB gives 32 records of 32 bytes, or 42 of 24 bytes.
  return allocate(static_cast<std::size_t>(kb) * 1024 / bytesPerRecord);
}

template <Edition E>
void BasicPawnTable<E>::clear() {
  records_.clear();
  hits_ = misses_ = collisions_ = 0;
}

template <Edition E>
PawnTableCounts BasicPawnTable<E>::counts() const {
  PawnTableCounts c;
  c.entries = pawnHashEntries();
  c.bytesPerRecord = bytesPerRecord;
  c.used = records_.allocated() ? static_cast<std::uint64_t>(records_.used()) : 0;
  c.hits = hits_;
  c.misses = misses_;
  c.collisions = collisions_;
  return c;
}

template <Edition E>
void BasicPawnTable<E>::printPawnStatistics(std::ostream& out) {
  writePawnStatistics(out, counts());
  // Each display therefore covers the look-ups since the previous one, while the records and their
  // fill level stay.
  hits_ = misses_ = collisions_ = 0;
}

template class BasicPawnTable<Edition::Kestx>;
template class BasicPawnTable<Edition::Kest>;

}  // namespace kest
