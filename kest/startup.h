#pragma once
// Start-up of the earlier program: the log file and its first record, the
// keys and tables, the banner with the engine's default depth and time,
// and the first game.

#include <cstdint>
#include <string>

#include "core/result.h"
#include "kest/kest_engine.h"
#include "search/transposition_table.h"

namespace kest {

inline constexpr const char* KEST_LOG_FILE_NAME = "kestgames.log";

// The first two lines of the banner: the program and its version.
inline constexpr const char* KEST_BANNER = "Kest, a simple bitmap chess program\nV1.0 ZQ, August 2004\n";

// What start-up may be told to do differently; the program itself always
// uses the defaults, tests take smaller tables.
struct KestStartup {
  std::string logFileName = KEST_LOG_FILE_NAME;
  std::int64_t hashEntries = KestTranspositionTable::DEFAULT_HASH_ENTRIES;
};

// Runs the start-up in its order and prints the banner. Fails when a table
// cannot be allocated.
Result<> startKest(KestEngine& engine, const KestStartup& startup = {});

}  // namespace kest
