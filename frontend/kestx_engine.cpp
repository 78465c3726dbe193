/*
 * Allocates the pawn table, then the main one, stopping at the first failure; the message gives
 * the main table's size either way.
 */
#include "frontend/kestx_engine.h"

#include <string>

namespace kest {

Result<> allocateTables(KestxEngine& engine) {
  const EngineSettings& s = engine.settings;
  if (!engine.pawnTable.allocate(static_cast<std::size_t>(s.pawnHashEntries)) ||
      !engine.table.allocate(s.hashEntries))
    return failure(tableAllocationError(s.hashEntries));
  return {};
}

}  // namespace kest
