#include "book/move_record_sorter.h"

#include <algorithm>

namespace kest {

// Sorts records[0..n) and merges equal positions and moves into counted
// records in place.
std::size_t GameMoveRecords::settle(GameMoveRecord* records, std::size_t n) {
  std::sort(records, records + n, before);
  std::size_t out = 0;
  for (std::size_t i = 0; i < n;) {
    std::uint64_t count = 0;
    std::size_t j = i;
    for (; j < n && sameMove(records[j], records[i]); ++j) count += records[j].count();
    // The merged records never take more room than those they replace.
    out += emitCounted(records + out, records[i], count);
    i = j;
  }
  return out;
}

bool MoveRecordSorter::forEach(
    const std::function<void(Key signature, std::uint32_t move, std::uint64_t count)>& each) {
  bool have = false;
  GameMoveRecord last{};
  std::uint64_t count = 0;
  const bool read = sorter_.forEach([&](const GameMoveRecord& r) {
    if (have && sameMove(r, last)) {
      count += r.count();
      return true;
    }
    if (have) each(last.signature(), last.move(), count);
    have = true;
    last = r;
    count = r.count();
    return true;
  });
  if (!read) return false;
  if (have) each(last.signature(), last.move(), count);
  return true;
}

}  // namespace kest
