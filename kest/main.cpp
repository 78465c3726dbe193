// kest: the earlier, smaller edition of the engine, at its word-by-word
// console or in its xboard loop.

#include <iostream>
#include <memory>
#include <optional>

#include "core/stdin_input.h"
#include "kest/console.h"
#include "kest/startup.h"
#include "search/bench_signature.h"

int main(int argc, char** argv) {
  if (std::optional<int> status = kest::runBenchCommand<kest::Edition::Kest>(std::cout, argc, argv, "kest",
                                                                             kest::KEST_MAX_DEPTH_SETTING))
    return *status;
  kest::StdinInput input;
  auto engine = std::make_unique<kest::KestEngine>(input, std::cout);
  if (kest::Result<> started = kest::startKest(*engine); !started) {
    std::cout << started.message() << '\n' << std::flush;
    return 1;
  }
  return kest::exitStatus(kest::KestConsole(*engine).run());
}
