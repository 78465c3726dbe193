/*
 * Searches a series of stored positions with the engine's current settings and writes a report:
 * first the depth and weights in force, then a row for each position, then the totals. The node
 * total is also returned, so that two runs can be compared.
 */
#include "kest/benchmark.h"

#include "core/benchmark_positions.h"
#include "core/report_file.h"
#include "core/stopwatch.h"
#include "core/text_format.h"
#include "notation/move_text.h"
#include "search/kest_tunable_weights.h"

namespace kest {

// Returns nothing when the report cannot be opened, before any search is made.
std::optional<std::uint64_t> benchmarkFirstPositions(KestEngine& e, int n) {
  Stopwatch run, position;
  ReportFile report(BENCHMARK_REPORT_FILE, e.out);
  if (!report.isOpen()) return std::nullopt;
  const TunableWeights& w = e.searcher.options().weights;
  report.write(format("Depth = %4d\n", e.settings.searchDepth));
  for (const TunedWeight& tuned : TUNED_WEIGHTS)
    report.write(format("%-20s = %8lld\n", tuned.name, static_cast<long long>(w.*tuned.field)));
  report.write(format("MOVE_DEPTH_REDUCTION = %8d\n", w.MOVE_DEPTH_REDUCTION));
  report.write(format("NULL_MOVE_WINDOW     = %8d\n", w.NULL_MOVE_WINDOW));
  report.write("Position time      name         suggestion knodes move\n");

  std::uint64_t total = 0;
  MoveList line = makeMoveList();
  forEachBenchmarkPosition<Edition::Kest>(
      e.out, e.board, BENCHMARK_POSITIONS_FILE, e.fenNames, e.orientation, n, [&](int i) {
        // The board has just been replaced, so the game is told before its limits are taken for
        // the search.
        e.game.positionEdited();
        e.searcher.think(line, e.game.searchLimits());
        const std::uint64_t nodes = e.searcher.nodes();
        // A position without a legal move has no best move to show.
        const std::string best = line.empty() ? std::string() : kestLongMoveText(line[0]);
        report.write(format("%4d: %6lld ms %12s %12s %6llu  ", i,
                            static_cast<long long>(position.elapsedMs()), e.fenNames.white.c_str(),
                            e.fenNames.black.c_str(), static_cast<unsigned long long>(nodes / 1000)) +
                     best + "\n");
        total += nodes;
        // Restarted after the row is written, so each time covers one position, while `run` goes
        // on over the whole series.
        position.start();
      });
  const std::int64_t ms = run.elapsedMs();
  report.write(format("Total knodes   = %6llu \n", static_cast<unsigned long long>(total / 1000)));
  report.write(format("Total time     = %6lld ms\n", static_cast<long long>(ms)));
  // Nodes per millisecond equal knodes per second: 5000000 nodes in 2000 ms give 2500. A run of 0
  // ms would divide by zero.
  if (ms > 0)
    report.write(format("Total knodes/s = %6llu \n",
                        static_cast<unsigned long long>(total / static_cast<std::uint64_t>(ms))));
  return total;
}

}  // namespace kest
