#pragma once
// The engine settings of the full program, its command line and its
// settings file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "search/pawn_table.h"
#include "search/search_choice.h"
#include "search/search_settings.h"

namespace kest {

inline constexpr int DEFAULT_HASH_ENTRIES = 8120000;
inline constexpr int DEFAULT_SEARCH_DEPTH = 32;
inline constexpr int DEFAULT_MAX_TIME_MS = 15000;

// The settings of the full program, from their defaults, the command line,
// the settings file and the commands.
struct EngineSettings {
  std::string settingsFileName = "kestx.ini";
  std::string programDirectory;
  std::optional<int> memoryRequestMb;  // "m=" on the command line
  int hashEntries = DEFAULT_HASH_ENTRIES;
  int pawnHashEntries = static_cast<int>(DEFAULT_PAWN_HASH_ENTRIES);
  SearchSettings search;  // depth, time per move, post, xboard mode and clocks
  bool ponderEnabled = true;
  int threads = 1;            // searching threads, settings line "threads" (1 ... 256)
  bool threadsGiven = false;  // the settings file has a "threads" line
  int drawThreshold = DEFAULT_DRAW_THRESHOLD;
  // The search of the console and xboard, settings line "search full" or
  // "search classic" (UCI mode has its own option).
  SearchKind searchKind = SearchKind::Classic;
};

// Main-table records for a memory budget in megabytes: 5 MB are kept for
// everything else, at least one record, at most what a 32-bit count holds.
int hashEntriesForMemory(std::int64_t megabytes);

// Applies the arguments i=file and m=megabytes in order; others are ignored.
void applyCommandLine(EngineSettings& settings, int argc, const char* const* argv);

// The directory part of the invocation name: up to and including its last
// backslash, or empty.
std::string programDirectoryOf(std::string_view invocation);

// What a settings line asks for; `run` receives the lines that go to the
// command interpreter.
struct SettingsTargets {
  std::string* bookFileName;
  int* bookThreshold;
  int* bookSelectivity;
  std::function<void(const std::string&)> run;
  bool* bestBookMove = nullptr;  // "bestbookmove [on|off]": a polyglot book's move of the highest weight
};

// Applies one line of the settings file by its leading keyword.
void applySettingsLine(const std::string& line, EngineSettings& settings, SettingsTargets& targets);

}  // namespace kest
