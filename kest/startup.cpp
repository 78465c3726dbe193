#include "kest/startup.h"

#include <string>

#include "core/text_format.h"

namespace kest {
namespace {

// The compile-time switches the earlier program was known by, as its
// banner lists them.
constexpr const char* BUILD_SWITCHES =
    "QUIESCENCE defined, DONULLMOVE defined, PVS_SEARCH defined, HASH_RECORD defined, HASH_PROBE defined, "
    "SHOW_SORTING not defined, LEAF_EVALUATION not defined, DEBUG not defined, ";

}  // namespace

Result<> startKest(KestEngine& e, const KestStartup& startup) {
  // Writes to the log are skipped when it cannot be opened.
  e.logFile.open(startup.logFileName);
  // The date line ends in its own line feed; the record adds another.
  e.logFile.write("kest engine started on " + localDateLine() + "\n");
  generateKeys(e.keys, e.random);
  if (!e.pawnTable.allocate() || !e.table.allocate(startup.hashEntries))
    return failure(tableAllocationError(startup.hashEntries));
  e.out << KEST_BANNER << '\n'
        << BUILD_SWITCHES
        << format("\n\ntime controls: depth = %d, time = %ds\n", e.settings.searchDepth,
                  e.settings.maxTime / 1000)
        << "\"help\" displays a list of commands\n"
        << std::flush;
  e.newGame();
  return {};
}

}  // namespace kest
