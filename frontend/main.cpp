// kestx: the full engine, at the console or under an xboard interface.

#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "core/program_options.h"
#include "core/stdin_input.h"
#include "frontend/console_loop.h"
#include "frontend/held_output.h"
#include "frontend/startup.h"
#include "search/bench_signature.h"
#include "search/helper_threads.h"

namespace {

// The limits in this text are typed by hand and must follow the code: 64 is the number given to
// runBenchCommand below, 256 belongs to MAX_THREADS, and the 5 MB are what hashEntriesForMemory
// subtracts.
constexpr const char* USAGE =
    "usage: kestx [i=FILE] [m=MEGABYTES]\n"
    "       kestx bench [DEPTH [THREADS]]\n"
    "       kestx makebook FILE.pgn [DEPTH [TYPE]] [threads=N] [memory=MB]\n"
    "       kestx makebook FILE.pgn|BOOK.bk out=NAME.bin [OPTIONS]\n"
    "       kestx --help | --version\n"
    "A chess engine for the console and for xboard and UCI interfaces.\n"
    "  i=FILE       read the settings from FILE instead of kestx.ini\n"
    "  m=MEGABYTES  memory in all: 5 MB for the program, the rest for the main table\n"
    "  bench        search 30 built-in positions to DEPTH plies (1-64, default 6)\n"
    "               on THREADS threads (1-256, default 1)\n"
    "  makebook     build the opening book from the first DEPTH plies (default 999,\n"
    "               whole games) of FILE.pgn: TYPE 3 all moves (default), 2 the\n"
    "               winners' moves and drawn games, 1 the winners' moves only;\n"
    "               read on N threads (default: the settings' threads line, else\n"
    "               the processor's), sorted within MB megabytes (default 256);\n"
    "               with out=NAME.bin a polyglot book, as polyglot make-book makes\n"
    "               it (max-ply=N min-game=N min-score=PERCENT only-white only-black\n"
    "               uniform), or the polyglot copy of a book of this program\n"
    "It reads kestx.ini and book.bk and appends to games.pgn (its own record, not\n"
    "PGN) in the current directory. Under xboard and UCI it speaks the protocol\n"
    "the interface's first line names. Type \"help\" at its prompt for the\n"
    "commands; manual: kestx(6), with the settings and the UCI options.\n";

}  // namespace

// Tries the short-lived uses first (program options, bench, makebook), each of which returns its
// own exit status, and only then starts the engine for the console loop.
int main(int argc, char** argv) {
  const std::string version = std::string(kest::PROGRAM_NAME) + kest::BANNER_SUFFIX + "\n";
  if (std::optional<int> status =
          kest::answerProgramOptions(argc, argv, {"kestx", USAGE, version}, std::cout, std::cerr))
    return *status;
  // A build from the command line stops on the interrupt, unless it was
  // started with the interrupt ignored (in the background).
  const bool interruptible = std::signal(SIGINT, SIG_IGN) != SIG_IGN;
  // The signal call above has also set the interrupt to ignored; its return value is the earlier
  // handling, which runMakeBook receives as a flag. The fixed notation set here stays on the
  // stream for the output that follows.
  std::cout << std::fixed;
  // A status here ends the program before the engine, its interpreter and the held screen exist.
  if (std::optional<int> status = kest::runBenchCommand<kest::KestxPolicy, kest::FullStrengthPolicy>(
          std::cout, argc, argv, "kestx", 64, kest::MAX_THREADS, "full"))
    return *status;
  kest::StdinInput input;
  // The engine keeps a reference to input and the interpreter is built on the engine, so this
  // order of declaration matters: destruction runs backwards and ends with input.
  auto engine = std::make_unique<kest::KestxEngine>(input, std::cout);
  kest::CommandInterpreter interpreter(*engine);
  if (argc > 1 && std::strcmp(argv[1], "makebook") == 0) {
    // Set before the settings can be read, because applySettingsLine puts this directory in front
    // of the name on a "book" line.
    engine->settings.programDirectory = kest::programDirectoryOf(argv[0]);
    // With "makebook games.pgn 20" the vector holds "games.pgn" and "20"; with "makebook" alone it
    // is empty. The settings are read through the callback, so runMakeBook decides when that
    // happens.
    return kest::runMakeBook(
        engine->bookContext, std::vector<std::string>(argv + 2, argv + argc),
        [&] { kest::readSettingsFile(*engine, interpreter); }, interruptible);
  }
  // A person at a terminal sees the start-up screen as it is printed; on a
  // pipe it waits for the first line, which says who reads it.
  kest::HeldOutput startupScreen(std::cout, !input.fromTerminal());
  if (kest::Result<> started = kest::initialise(*engine, interpreter, argc, argv); !started) {
    // The console loop, which would choose a form, is not reached, so the held lines go out
    // unchanged ahead of the error message.
    startupScreen.release(kest::HeldForm::AsPrinted);
    std::cout << started.message() << '\n' << std::flush;
    return 1;
  }
  // The loop has released the screen on every way out, so its destructor only flushes the stream.
  return kest::exitStatus(kest::consoleLoop(*engine, interpreter, &startupScreen));
}
