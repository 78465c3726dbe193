/*
 * Turns the command line and the lines of the settings file into values in EngineSettings and in
 * the targets supplied by the caller. Each line is matched by its leading keyword; a few keywords
 * are passed on whole through targets.run, and an unknown line changes nothing. A number that does
 * not parse leaves the former value in place.
 */
#include "frontend/settings.h"

#include <algorithm>
#include <climits>

#include "core/command_arguments.h"
#include "search/helper_threads.h"
#include "search/strength_limit.h"

namespace kest {
namespace {

// substr stops at the end of s, so a text shorter than the prefix compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// What parts a word of a settings line or of the program's command line.
constexpr std::string_view SETTINGS_BLANKS = " \t\r\n";

std::string settingsWord(std::string_view s) { return std::string(firstWord(s, SETTINGS_BLANKS)); }

}  // namespace

int hashEntriesForMemory(std::int64_t megabytes) {
  // Each record takes 16 bytes: 21 MB leaves 16 MB, or 1048576 records. The 64-bit arithmetic lets
  // 32773 MB reach 2147483648, one above INT_MAX, and be capped below; 5 MB or less ends as one
  // record.
  std::int64_t entries = ((megabytes - 5) * 1048576) / 16;
  if (entries < 1) return 1;
  if (entries > INT_MAX) return INT_MAX;
  return static_cast<int>(entries);
}

std::string programDirectoryOf(std::string_view invocation) {
  std::string name = settingsWord(invocation);
  std::size_t slash = name.rfind('\\');
  // The backslash is kept so that a file name can be appended directly: "C:\kest\kestx.exe" gives
  // "C:\kest\".
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

void applyCommandLine(EngineSettings& settings, int argc, const char* const* argv) {
  // Starts at 1 to pass over the program name; when an argument is repeated, the last usable one
  // wins.
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (startsWith(arg, "i=")) {
      settings.settingsFileName = settingsWord(arg.substr(2));
    } else if (startsWith(arg, "m=")) {
      int mb = 0;
      if (parseLeadingInt(arg.substr(2), mb)) settings.memoryRequestMb = mb;
    }
  }
}

void applySettingsLine(const std::string& line, EngineSettings& settings, SettingsTargets& targets) {
  std::string_view l = line;
  int n = 0;
  if (startsWith(l, "book")) {
    *targets.bookFileName = settings.programDirectory + settingsWord(l.substr(4));
  } else if (startsWith(l, "threshold")) {
    // The offset is the length of the keyword, here 9 for "threshold", and must change with it, as
    // in the other branches.
    if (parseLeadingInt(l.substr(9), n)) *targets.bookThreshold = n;
  } else if (startsWith(l, "selectivity")) {
    if (parseLeadingInt(l.substr(11), n)) *targets.bookSelectivity = n;
  } else if (startsWith(l, "bestbookmove")) {
    const std::string word = settingsWord(l.substr(12));
    // The keyword alone means on; a word in neither list leaves the choice as it was, and so does
    // a null target.
    const bool on = word.empty() || word == "on" || word == "true" || word == "1";
    const bool off = word == "off" || word == "false" || word == "0";
    if (targets.bestBookMove && (on || off)) *targets.bestBookMove = on;
  } else if (startsWith(l, "memory")) {
    if (parseLeadingInt(l.substr(6), n)) settings.hashEntries = hashEntriesForMemory(n);
  } else if (startsWith(l, "search")) {
    if (const std::optional<SearchKind> kind = searchKindOfWord(settingsWord(l.substr(6))))
      settings.searchKind = *kind;
  } else if (startsWith(l, "threads")) {
    if (parseLeadingInt(l.substr(7), n)) {
      settings.threads = std::clamp(n, MIN_THREADS, MAX_THREADS);
      // Tells a line that asks for 1 thread from the default of 1.
      settings.threadsGiven = true;
    }
  } else if (startsWith(l, "elo")) {
    if (parseLeadingInt(l.substr(3), n)) settings.search.strengthElo = clampedStrengthElo(n);
  } else if (startsWith(l, "time") || startsWith(l, "depth") || l == "easy" || l == "hard" ||
             startsWith(l, "resignthreshold") || startsWith(l, "endgame")) {
    targets.run(line);
  }
}

}  // namespace kest
