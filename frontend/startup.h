#pragma once
// Start-up of the full program: settings, settings file, keys, book,
// tables, the first game, and the start-up report.

#include "core/result.h"
#include "frontend/command_interpreter.h"

namespace kest {

inline constexpr const char* PROGRAM_NAME = "Kest 1.3 ZQ";
// The banner is the name followed by this.
inline constexpr const char* BANNER_SUFFIX = ", Release version";

// Steps from the banner to the start-up report. Fails when a table cannot
// be allocated.
Result<> initialise(KestxEngine& engine, CommandInterpreter& interpreter, int argc, const char* const* argv);

// Reads the settings file line by line and applies each line.
void readSettingsFile(KestxEngine& engine, CommandInterpreter& interpreter);

}  // namespace kest
