// kestx: the full engine, at the console or under an xboard interface.

#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_builder.h"
#include "core/stdin_input.h"
#include "frontend/console_loop.h"
#include "frontend/startup.h"
#include "search/bench_signature.h"
#include "search/search_threads.h"

int main(int argc, char** argv) {
  std::signal(SIGINT, SIG_IGN);
  std::cout << std::fixed;
  if (std::optional<int> status =
          kest::runBenchCommand<kest::Edition::Kestx>(std::cout, argc, argv, "kestx", 64, kest::MAX_THREADS))
    return *status;
  kest::StdinInput input;
  auto engine = std::make_unique<kest::KestxEngine>(input, std::cout);
  kest::CommandInterpreter interpreter(*engine);
  if (argc > 1 && std::strcmp(argv[1], "makebook") == 0) {
    engine->settings.programDirectory = kest::programDirectoryOf(argv[0]);
    return kest::runMakeBook(engine->bookContext, std::vector<std::string>(argv + 2, argv + argc),
                             [&] { kest::readSettingsFile(*engine, interpreter); });
  }
  if (!kest::initialise(*engine, interpreter, argc, argv)) return 1;
  kest::consoleLoop(*engine, interpreter);
  return 0;
}
