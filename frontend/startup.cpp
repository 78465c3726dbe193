#include "frontend/startup.h"

#include <cstdio>

#include "core/file_handle.h"
#include "frontend/command_buffer.h"

namespace kest {

void readSettingsFile(KestxEngine& e, CommandInterpreter& interpreter) {
  EngineSettings& s = e.settings;
  const std::string path = s.programDirectory + s.settingsFileName;
  FileHandle file = openRegularFileForReading(path, "rb");
  if (!file) {
    // Lower-case "warning": an xboard interface takes any other start-up
    // line that says "not found" for a program that failed to start.
    e.out << "warning: ini file " << s.settingsFileName << " not found!\n";
    e.out << "path is " << s.programDirectory << "\n\n";
    return;
  }
  SettingsTargets targets{&e.book.bookFileName, &e.book.bookThreshold, &e.book.bookSelectivity,
                          // The lines it hands on are settings commands, and
                          // they always let the program go on.
                          [&](const std::string& line) { interpreter.executeCommand(line); },
                          &e.book.bestBookMove};
  CommandBuffer buffer;
  const auto applyBufferedLine = [&] {
    std::string line(buffer.text());
    buffer.clear();
    applySettingsLine(line, s, targets);
  };
  int c;
  while ((c = std::fgetc(file.get())) != EOF) {
    if (c == '\n')
      applyBufferedLine();
    else
      buffer.append(static_cast<char>(c), e.out);
  }
  // A last line without its line feed still counts.
  if (!buffer.empty()) applyBufferedLine();
  // A book build reads on the threads the settings give, if they give any.
  if (s.threadsGiven) e.bookContext.buildThreads = static_cast<unsigned>(s.threads);
}

Result<> initialise(KestxEngine& e, CommandInterpreter& interpreter, int argc, const char* const* argv) {
  EngineSettings& s = e.settings;
  applyCommandLine(s, argc, argv);
  e.out << PROGRAM_NAME << BANNER_SUFFIX << '\n';
  s.programDirectory = programDirectoryOf(argc > 0 ? argv[0] : "");
  e.gameFile.open(s.programDirectory + "games.pgn");
  s.search.searchDepth = DEFAULT_SEARCH_DEPTH;
  s.search.maxTime = DEFAULT_MAX_TIME_MS;
  readSettingsFile(e, interpreter);
  if (s.memoryRequestMb) s.hashEntries = hashEntriesForMemory(*s.memoryRequestMb);
  generateKeys(e.keys, e.random);
  showOpening(e.out, e.book.open(e.keys));
  if (Result<> allocated = allocateTables(e); !allocated) return allocated;
  if (Result<> set = setThreadCount(e, s.threads); !set) e.out << set.message() << '\n';
  e.chooseSearch(s.searchKind);
  // Later random choices differ from run to run.
  for (std::int64_t n = wallClockMs() & 255; n > 0; --n) e.random.next();
  e.newGame();
  e.out << "Hash table size = " << hashTableMegabytes(s.hashEntries) << " MB\n";
  e.out << "Time controls: depth = " << s.search.searchDepth << ", time = " << s.search.maxTime / 1000
        << '\n';
  e.out << "\"help\" displays a list of commands\n";
  e.out.flush();
  return {};
}

}  // namespace kest
