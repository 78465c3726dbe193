#include "search/pawn_table.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <ostream>
#include <stdexcept>

namespace kest {
namespace {

// Share of `part` in `whole` in percent.
double percent(std::uint64_t part, std::uint64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

}  // namespace

void writePawnStatistics(std::ostream& out, const PawnTableCounts& c) {
  char line[160];
  const long long kilobytes = static_cast<long long>(c.entries) * PawnTable::bytesPerRecord / 1024;
  std::snprintf(line, sizeof line,
                "\npawn transposition table = %4lldKB,\n (%lld records, %d bytes/record)\n", kilobytes,
                static_cast<long long>(c.entries), PawnTable::bytesPerRecord);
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

bool PawnTable::allocate(std::size_t entries) {
  if (entries == 0) return false;
  std::vector<PawnEntry> fresh;
  try {
    fresh.resize(entries);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  records_.swap(fresh);
  hits_ = misses_ = collisions_ = 0;
  return true;
}

bool PawnTable::resizePawnTable(int kilobytes) {
  const int kb = std::clamp(kilobytes, MIN_PAWN_TABLE_KB, MAX_PAWN_TABLE_KB);
  return allocate(static_cast<std::size_t>(kb) * 1024 / bytesPerRecord);
}

void PawnTable::clear() {
  std::fill(records_.begin(), records_.end(), PawnEntry{});
  hits_ = misses_ = collisions_ = 0;
}

PawnTableCounts PawnTable::counts() const {
  PawnTableCounts c;
  c.entries = records_.size();
  c.used = static_cast<std::uint64_t>(
      std::count_if(records_.begin(), records_.end(), [](const PawnEntry& e) { return e.signature != 0; }));
  c.hits = hits_;
  c.misses = misses_;
  c.collisions = collisions_;
  return c;
}

void PawnTable::printPawnStatistics(std::ostream& out) {
  writePawnStatistics(out, counts());
  hits_ = misses_ = collisions_ = 0;
}

}  // namespace kest
