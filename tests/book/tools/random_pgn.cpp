// random_pgn GAMES SEED [THREADS [own]]: writes GAMES random legal games as
// PGN on standard output (see tests/book/random_games.h), in standard SAN
// or with "own" in the engine's SAN texts: the inputs the book builder is
// measured with. Blocks of 1000 games are made on several
// threads with seeds SEED, SEED + 1, ... and written in order, so the
// output depends on GAMES and SEED only. Built by build-random-pgn.sh.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/book/random_games.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: random_pgn GAMES SEED [THREADS [own]]\n");
    return 1;
  }
  const long games = std::atol(argv[1]);
  const unsigned long seed = std::strtoul(argv[2], nullptr, 10);
  const unsigned threads = argc > 3 ? static_cast<unsigned>(std::max(1, std::atoi(argv[3]))) : 8;
  const bool ownTexts = argc > 4 && std::string(argv[4]) == "own";
  constexpr long BLOCK = 1000;
  const long blocks = (games + BLOCK - 1) / BLOCK;
  for (long first = 0; first < blocks; first += threads) {
    const long count = std::min<long>(threads, blocks - first);
    std::vector<std::string> texts(static_cast<std::size_t>(count));
    std::vector<std::thread> workers;
    for (long b = 0; b < count; ++b)
      workers.emplace_back([&, b] {
        const long block = first + b;
        const long n = std::min(BLOCK, games - block * BLOCK);
        texts[static_cast<std::size_t>(b)] =
            kest::testing::randomGamesPgn(static_cast<int>(n), static_cast<std::uint32_t>(seed + block),
                                          static_cast<int>(block * BLOCK + 1), ownTexts);
      });
    for (std::thread& w : workers) w.join();
    for (const std::string& t : texts) std::fwrite(t.data(), 1, t.size(), stdout);
  }
  return 0;
}
