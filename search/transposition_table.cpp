/*
 * Carries out the slower work on the table of searched positions: sizing and emptying it, writing
 * and reading back whole lines of play, and printing its displays. Lines are walked on the
 * caller's board: each move is checked for legality and played, the next record is addressed by
 * the signature reached, and the moves are taken back in reverse order at the end. Writing a line
 * bypasses the counters, which single stores and the search's own hit and miss calls advance. The
 * statistics display reads those counters and then restarts three of them.
 */
#include "search/transposition_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"

namespace kest {

namespace {

constexpr std::int64_t BYTES_PER_MEGABYTE = 1'048'576;

// The figures both editions' statistics displays are made from.
struct MainTableFigures {
  std::int64_t entries, bytes, used, hits, misses, stores, collisions;
  // Whole megabytes, rounded down: 65,536 records of 16 bytes give 1, a single record gives 0.
  std::int64_t megabytes() const { return bytes * entries / BYTES_PER_MEGABYTE; }
  std::int64_t probes() const { return hits + misses; }
  std::int64_t writes() const { return stores + collisions; }
};

// A percentage of two counts as a floating-point number.
double percentage(std::int64_t part, std::int64_t whole) {
  // The product is formed in floating point, so fractions survive: 1 of 8 gives 12.5. The caller
  // must rule out a whole of zero.
  return static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

// The fixed formats of the earlier edition's displays.
void printFormatted(std::ostream& out, const char* format, auto... values) {
  // Text beyond 199 characters is cut off by snprintf. The values must match the format's
  // conversions exactly, hence the casts to long long and int at the calls.
  char text[200];
  std::snprintf(text, sizeof text, format, values...);
  out << text;
}

const char* boundText(Bound flag) {
  switch (flag) {
    case EXACT:
      return "flag         = EXACT \n";
    case ALPHA:
      return "flag         = ALPHA \n";
    case BETA:
      return "flag         = BETA \n";
    default:
      return "flag unknown \n";
  }
}

std::string bestMoveText(Move m) { return m.isNull() ? std::string("- - -") : shortMoveText(m); }

}  // namespace

// Clamping comes before the multiplication, so even a huge or negative request gives a usable
// count: 0 is treated as 1 MB, 9999 as 512 MB, which is 33,554,432 records of 16 bytes.
std::int64_t hashEntriesForMegabytes(std::int64_t megabytes) {
  const std::int64_t clamped = std::clamp<std::int64_t>(megabytes, TranspositionTable::MIN_MEGABYTES,
                                                        TranspositionTable::MAX_MEGABYTES);
  return clamped * BYTES_PER_MEGABYTE / static_cast<std::int64_t>(sizeof(TTEntry));
}

// ------------------------------------------------- allocation and clearing

template <Edition E>
void BasicTranspositionTable<E>::resetCounters() {
  hits_ = 0;
  misses_ = 0;
  stores_ = 0;
  collisions_ = 0;
}

template <Edition E>
bool BasicTranspositionTable<E>::allocate(std::int64_t entries) {
  // The old records go first so that the old and the new table never need
  // memory at the same time.
  records_.release();
  resetCounters();
  return records_.allocate(entries);
}

template <Edition E>
bool BasicTranspositionTable<E>::resize(std::int64_t megabytes) {
  // allocate sets all four counters to 0, so the count of stores is saved first and put back
  // afterwards, whether or not the allocation succeeded.
  const std::int64_t keptStores = stores_;
  const bool ok = allocate(hashEntriesForMegabytes(megabytes));
  stores_ = keptStores;
  return ok;
}

template <Edition E>
void BasicTranspositionTable<E>::clear() {
  records_.clear();
  resetCounters();
}

// ------------------------------------------------------- lines of play

template <Edition E>
void BasicTranspositionTable<E>::storeLine(Board& board, Score score, const MoveList& line) {
  const std::size_t n = line.size();
  if (n < Policy::TABLE_RULES.minStoredLine) return;
  MoveList scratch = makeMoveList();
  std::size_t made = 0;
  for (; made < n; ++made) {
    // A line may end in a move taken from a record whose signature only
    // collides with this position's; such a move is neither stored nor made.
    const Move move = findLegalMove<E>(board, line[made], scratch);
    if (move.isNull()) break;
    // The score belongs to the side to move at the start, so it changes sign at each ply: a score
    // of 30 is written as 30, -30, 30. Widening to 64 bits before the negation keeps the lowest
    // possible score from overflowing.
    const std::int64_t value = made % 2 == 0 ? score : -static_cast<std::int64_t>(score);
    // The depth counts the moves left including this one: a line of three moves gets 3, 2 and 1
    // times depthPerMove, so it falls by exactly the step that retrieveLine allows.
    const std::int64_t depth = static_cast<std::int64_t>(n - made) * Policy::TABLE_RULES.depthPerMove;
    Record r{};
    Policy::writeRecord(r, board.signature(), value, move, depth, EXACT, search_);
    records_.store(board.signature(), r);
    playMove<E>(board, move);
  }
  // Only the moves actually played are undone, last first. With made at 2 the index runs 1, 0;
  // with made at 0 the unsigned index never wraps into the body.
  for (std::size_t i = made; i-- > 0;) takeBack<E>(board, line[i]);
}

template <Edition E>
Score BasicTranspositionTable<E>::retrieveLine(Board& board, MoveList& line) const {
  constexpr bool guarded = Policy::TABLE_RULES.lineGuards;
  line.clear();
  Score score = 0;
  std::vector<Key> visited;
  if constexpr (guarded) {
    visited.reserve(MAX_LINE + 1);
    visited.push_back(board.signature());
  }
  MoveList scratch = makeMoveList();

  Probe probe = probeEntry(board);
  // A match alone is not enough: a zeroed record also matches a position whose signature is 0, and
  // a record may hold no move.
  if (probe.found() && probe.hasMove()) {
    Depth limit = 0;
    while (line.size() < MAX_LINE && probe.flag() == EXACT && (!guarded || probe.depth() >= limit)) {
      // Castling and en-passant rights are not part of the signature, so
      // the stored move may be illegal here although the record matches.
      const Move move = findLegalMove<E>(board, probe.move(), scratch);
      if (move.isNull()) break;
      // Overwritten at every step, so the result comes from the last record followed, turned to
      // the starting side's view. Records of 30 and then -28 return 28.
      score = line.size() % 2 == 0 ? probe.value() : -probe.value();
      line.push_back(move);
      // The next record may be at most one move shallower. If a move counts 4 units, a record of
      // depth 12 asks for at least 8 from its successor.
      limit = probe.depth() - Policy::TABLE_RULES.depthPerMove;
      playMove<E>(board, move);
      if constexpr (guarded) {
        // The move that repeats a position stays in the line. It has been both appended and
        // played, so the line's length still equals the number of moves to take back below.
        if (std::find(visited.begin(), visited.end(), board.signature()) != visited.end()) break;
        visited.push_back(board.signature());
      }
      probe = probeEntry(board);
      if (!probe.found() || !probe.hasMove()) break;
    }
  }

  for (std::size_t i = line.size(); i-- > 0;) takeBack<E>(board, line[i]);
  return score;
}

// ------------------------------------------------------------- displays

// The full edition prints numbers through the stream, so that the value
// takes the stream's precision; the earlier edition in fixed formats.
template <Edition E>
void BasicTranspositionTable<E>::printLookup(std::ostream& out, const Board& board) const {
  const Probe p = probeEntry(board);
  if (!p.found()) {
    out << (E == Edition::Kestx ? "- - -\n" : "Hash entry not found\n") << std::flush;
    return;
  }
  out << "Hash entry found:\n";
  out << "best move    = " << bestMoveText(p.move()) << '\n';
  if constexpr (E == Edition::Kestx) {
    out << "search depth = " << p.depth() << '\n';
    out << "value        = " << static_cast<double>(p.value()) / 100.0 << '\n';
  } else {
    printFormatted(out, "search depth = %d \n", p.depth());
    printFormatted(out, "value        = %+6.2f\n", static_cast<double>(p.value()) / 100.0);
  }
  out << boundText(p.flag()) << std::flush;
}

template <Edition E>
void BasicTranspositionTable<E>::printStatistics(std::ostream& out) {
  // The figures are copied once, before the counters restart below; counting the used records
  // walks the whole table.
  const MainTableFigures f{hashEntries(), bytesPerRecord(), usedRecords(), hits_,
                           misses_,       stores_,          collisions_};
  out << "\nHash table statistics:\n=====================\n";
  if constexpr (E == Edition::Kestx) {
    out << "main transposition table = " << f.megabytes() << "MB,\n";
    out << "(" << f.entries << " records, " << f.bytes << " bytes/record)\n";
    out << "main table full:       " << percentage(f.used, f.entries) << "%, " << f.used << " records\n";
  } else {
    printFormatted(out, "main transposition table = %4lldMB,\n (%lld records, %d bytes/record)\n",
                   static_cast<long long>(f.megabytes()), static_cast<long long>(f.entries),
                   static_cast<int>(f.bytes));
    printFormatted(out, "main table full:       %5.1f%%, %lld records\n", percentage(f.used, f.entries),
                   static_cast<long long>(f.used));
  }
  // Without a probe there is nothing to divide by, so dashes stand in for the percentages.
  if (f.probes() < 1) {
    out << "main table hits:        -----\n";
    out << "main table misses:      -----\n";
  } else if constexpr (E == Edition::Kestx) {
    out << "main table hits:       " << percentage(f.hits, f.probes()) << "%\n";
    out << "main table misses:     " << percentage(f.misses, f.probes()) << "%\n";
  } else {
    printFormatted(out, "main table hits:       %5.1f%%\n", percentage(f.hits, f.probes()));
    printFormatted(out, "main table misses:     %5.1f%%\n", percentage(f.misses, f.probes()));
  }
  if (f.writes() < 1)
    out << "main table collisions:  -----\n";
  else if constexpr (E == Edition::Kestx)
    out << "main table collisions: " << percentage(f.collisions, f.writes()) << "%\n\n";
  else
    printFormatted(out, "main table collisions: %5.1f%%\n\n", percentage(f.collisions, f.writes()));
  out << std::flush;
  // The count of stores is left running, as it is in resize.
  hits_ = 0;
  misses_ = 0;
  collisions_ = 0;
}

// The member templates are defined here and the header declares both instances extern, so other
// sources link against these two. A further edition would need its own line in both places.
template class BasicTranspositionTable<Edition::Kestx>;
template class BasicTranspositionTable<Edition::Kest>;

}  // namespace kest
