/*
 * Applies the table sizes and a thread count to the engine, reporting a shortfall as a failed
 * Result.
 */
#include "frontend/kestx_engine.h"

#include <algorithm>
#include <string>

namespace kest {

Result<> allocateTables(KestxEngine& engine) {
  const EngineSettings& s = engine.settings;
  if (!engine.pawnTable.allocate(static_cast<std::size_t>(s.pawnHashEntries)) ||
      !engine.table.allocate(s.hashEntries))
    return failure(tableAllocationError(s.hashEntries));
  return {};
}

Result<> setThreadCount(KestxEngine& engine, int threads) {
  const int wanted = std::clamp(threads, MIN_THREADS, MAX_THREADS);
  // The count obtained is stored even on failure: 8 wanted and 5 made leaves 5 in the settings.
  engine.settings.threads = engine.threads.setCount(wanted);
  if (engine.settings.threads < wanted)
    return failure("Threads is " + std::to_string(engine.settings.threads));
  return {};
}

}  // namespace kest
