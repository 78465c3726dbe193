#include "frontend/kestx_engine.h"

namespace kest {

bool allocateTables(KestxEngine& engine) {
  const EngineSettings& s = engine.settings;
  if (!engine.pawnTable.allocate(static_cast<std::size_t>(s.pawnHashEntries)) ||
      !engine.table.allocate(s.hashEntries)) {
    engine.out << "Error: cannot allocate hash table (" << hashTableMegabytes(s.hashEntries) << " MB)\n";
    engine.out.flush();
    return false;
  }
  return true;
}

}  // namespace kest
