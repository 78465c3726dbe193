#include "search/transposition_table.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"

namespace kest {

namespace {

constexpr std::int64_t BYTES_PER_MEGABYTE = 1'048'576;
constexpr std::uint32_t MOVE_BITS = 0xFFFFFF;

// The largest table whose size in bytes a pointer difference can hold;
// larger requests fail without asking the allocator.
constexpr std::int64_t MAX_RECORDS =
    static_cast<std::int64_t>(std::numeric_limits<std::ptrdiff_t>::max() / sizeof(TTEntry));

// Search scores and depths stay far inside 16 bits; anything outside is
// pinned to the edge instead of wrapping round to the other sign.
std::int16_t toValueField(std::int64_t value) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32767, 32767));
}

std::int16_t toDepthField(std::int64_t depth) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(
      depth, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

void writeRecord(TTEntry& r, Key signature, std::int64_t value, Move move, std::int64_t depth, int flag) {
  r.signature = signature;
  r.value = toValueField(value);
  r.depth = toDepthField(depth);
  r.move = move.uInt & MOVE_BITS;
  r.flag = static_cast<std::uint32_t>(flag) & 0xFF;
}

// A percentage of two counts as a floating-point number, so that it prints
// with the stream's own fixed-point precision.
double percentage(std::int64_t part, std::int64_t whole) {
  return static_cast<double>(part) * 100.0 / static_cast<double>(whole);
}

// calloc hands out zeroed pages that the system maps only when they are
// first written. Writing one byte of every page now takes that cost at
// allocation instead of in the first search, which would overrun its time
// by it.
void touchPages(void* memory, std::size_t bytes) {
  constexpr std::size_t PAGE = 4096;
  volatile unsigned char* p = static_cast<volatile unsigned char*>(memory);
  for (std::size_t i = 0; i < bytes; i += PAGE) p[i] = 0;
}

}  // namespace

std::int64_t hashEntriesForMegabytes(std::int64_t megabytes) {
  const std::int64_t clamped =
      std::clamp<std::int64_t>(megabytes, TranspositionTable::MIN_MEGABYTES, TranspositionTable::MAX_MEGABYTES);
  return clamped * BYTES_PER_MEGABYTE / static_cast<std::int64_t>(sizeof(TTEntry));
}

void TranspositionTable::resetCounters() {
  hits_ = 0;
  misses_ = 0;
  stores_ = 0;
  collisions_ = 0;
}

bool TranspositionTable::allocate(std::int64_t entries) {
  // The old records go first so that the old and the new table never need
  // memory at the same time.
  owned_.reset();
  fallback_ = TTEntry{};
  records_ = &fallback_;
  entryCount_ = 1;
  resetCounters();
  if (entries < 1 || entries > MAX_RECORDS) return false;
  void* memory = std::calloc(static_cast<std::size_t>(entries), sizeof(TTEntry));
  if (memory == nullptr) return false;
  touchPages(memory, static_cast<std::size_t>(entries) * sizeof(TTEntry));
  owned_.reset(static_cast<TTEntry*>(memory));
  records_ = owned_.get();
  entryCount_ = static_cast<std::uint64_t>(entries);
  return true;
}

bool TranspositionTable::resize(std::int64_t megabytes) {
  const std::int64_t keptStores = stores_;
  const bool ok = allocate(hashEntriesForMegabytes(megabytes));
  stores_ = keptStores;
  return ok;
}

void TranspositionTable::clear() {
  std::fill_n(records_, entryCount_, TTEntry{});
  resetCounters();
}

void TranspositionTable::storeEntry(const Board& board, Score value, Move move, Depth depth, int flag) {
  TTEntry& r = recordOf(board.signature);
  if (r.signature == board.signature) {
    const std::int16_t newDepth = toDepthField(depth);
    if (r.depth > newDepth) return;
    if (r.depth == newDepth && static_cast<int>(r.flag) == (flag & 0xFF)) {
      const std::int16_t newValue = toValueField(value);
      const bool keep = board.sideToMove == WHITE_SIDE ? r.value >= newValue : r.value <= newValue;
      if (keep) return;
    }
  } else if (r.signature != 0) {
    ++collisions_;
  }
  ++stores_;
  writeRecord(r, board.signature, value, move, depth, flag);
}

void TranspositionTable::storeLine(Board& board, Score score, const MoveList& line) {
  const std::size_t n = line.size();
  MoveList scratch = makeMoveList();
  std::size_t made = 0;
  for (; made < n; ++made) {
    // A line may end in a move taken from a record whose signature only
    // collides with this position's; such a move is neither stored nor made.
    const Move move = findLegalMove<Edition::Kestx>(board, line[made], scratch);
    if (move.isNull()) break;
    const std::int64_t value = made % 2 == 0 ? score : -static_cast<std::int64_t>(score);
    const std::int64_t depth = static_cast<std::int64_t>(n - made) * 4;
    writeRecord(recordOf(board.signature), board.signature, value, move, depth, EXACT);
    makeMove<Edition::Kestx>(board, move);
  }
  for (std::size_t i = made; i-- > 0;) unmakeMove<Edition::Kestx>(board, line[i]);
}

Score TranspositionTable::retrieveLine(Board& board, MoveList& line) const {
  line.clear();
  Score score = 0;
  std::vector<Key> visited;
  visited.reserve(MAX_LINE + 1);
  visited.push_back(board.signature);
  MoveList scratch = makeMoveList();

  TTProbe probe = probeEntry(board);
  if (probe.found && probe.entry->move != 0) {
    int limit = 0;
    while (line.size() < MAX_LINE && probe.entry->flag == EXACT && probe.entry->depth >= limit) {
      const TTEntry record = *probe.entry;
      // Castling and en-passant rights are not part of the signature, so
      // the stored move may be illegal here although the record matches.
      const Move move = findLegalMove<Edition::Kestx>(board, Move(record.move), scratch);
      if (move.isNull()) break;
      score = line.size() % 2 == 0 ? record.value : -record.value;
      line.push_back(move);
      limit = record.depth - 4;
      makeMove<Edition::Kestx>(board, move);
      if (std::find(visited.begin(), visited.end(), board.signature) != visited.end()) break;
      visited.push_back(board.signature);
      probe = probeEntry(board);
      if (!probe.found || probe.entry->move == 0) break;
    }
  }

  for (std::size_t i = line.size(); i-- > 0;) unmakeMove<Edition::Kestx>(board, line[i]);
  return score;
}

void TranspositionTable::printLookup(std::ostream& out, const Board& board) const {
  const TTProbe probe = probeEntry(board);
  if (!probe.found) {
    out << "- - -\n" << std::flush;
    return;
  }
  const TTEntry& e = *probe.entry;
  out << "Hash entry found:\n";
  out << "best move    = " << (e.move != 0 ? shortMoveText(Move(e.move)) : std::string("- - -")) << '\n';
  out << "search depth = " << static_cast<int>(e.depth) << '\n';
  out << "value        = " << static_cast<double>(e.value) / 100.0 << '\n';
  switch (e.flag) {
    case EXACT: out << "flag         = EXACT \n"; break;
    case ALPHA: out << "flag         = ALPHA \n"; break;
    case BETA: out << "flag         = BETA \n"; break;
    default: out << "flag unknown \n"; break;
  }
  out << std::flush;
}

std::int64_t TranspositionTable::usedRecords() const {
  return std::count_if(records_, records_ + entryCount_, [](const TTEntry& e) { return e.signature != 0; });
}

void TranspositionTable::printStatistics(std::ostream& out) {
  const std::int64_t entries = hashEntries();
  const std::int64_t bytes = static_cast<std::int64_t>(sizeof(TTEntry));
  out << "\nHash table statistics:\n=====================\n";
  out << "main transposition table = " << bytes * entries / BYTES_PER_MEGABYTE << "MB,\n";
  out << "(" << entries << " records, " << bytes << " bytes/record)\n";
  const std::int64_t used = usedRecords();
  out << "main table full:       " << percentage(used, entries) << "%, " << used << " records\n";
  const std::int64_t probes = hits_ + misses_;
  if (probes < 1) {
    out << "main table hits:        -----\n";
    out << "main table misses:      -----\n";
  } else {
    out << "main table hits:       " << percentage(hits_, probes) << "%\n";
    out << "main table misses:     " << percentage(misses_, probes) << "%\n";
  }
  const std::int64_t writes = stores_ + collisions_;
  if (writes < 1)
    out << "main table collisions:  -----\n";
  else
    out << "main table collisions: " << percentage(collisions_, writes) << "%\n\n";
  out << std::flush;
  hits_ = 0;
  misses_ = 0;
  collisions_ = 0;
}

}  // namespace kest
