// kest: the earlier, smaller edition of the engine, at its word-by-word
// console or in its xboard loop.

#include <iostream>
#include <memory>
#include <optional>

#include "core/program_options.h"
#include "core/stdin_input.h"
#include "kest/console.h"
#include "kest/startup.h"
#include "search/bench_signature.h"

namespace {

// Tries the program options first, then the bench command, and starts the interactive console only
// when neither yields an exit status.
constexpr const char* USAGE =
    "usage: kest\n"
    "       kest bench [DEPTH]\n"
    "       kest --help | --version\n"
    "The earlier edition of Kest: a chess engine for the console that also\n"
    "speaks xboard (type \"xboard\", as an xboard interface does).\n"
    "  bench        search 30 built-in positions to DEPTH plies (1-31, default 6)\n"
    "It appends to kestgames.log in the current directory, where its \"bench n\"\n"
    "command reads benchmark.pgn. Type \"help\" at its prompt for the commands;\n"
    "manual: kest(6).\n";

}  // namespace

int main(int argc, char** argv) {
  // The test is on the optional, not the number in it: a status of 0 also ends the program here.
  if (std::optional<int> status =
          kest::answerProgramOptions(argc, argv, {"kest", USAGE, kest::KEST_BANNER}, std::cout, std::cerr))
    return *status;
  // Stands before startKest, so a bench run ends without the log file being opened there.
  if (std::optional<int> status = kest::runBenchCommand<kest::KestPolicy>(std::cout, argc, argv, "kest",
                                                                          kest::KEST_MAX_DEPTH_SETTING))
    return *status;
  kest::StdinInput input;
  // The engine keeps a reference to input, which is declared first and so destroyed after it.
  auto engine = std::make_unique<kest::KestEngine>(input, std::cout);
  // Must precede run(): it generates the keys, allocates the tables and sets up the first game.
  if (kest::Result<> started = kest::startKest(*engine); !started) {
    std::cout << started.message() << '\n' << std::flush;
    return 1;
  }
  return kest::exitStatus(kest::KestConsole(*engine).run());
}
