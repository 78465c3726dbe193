/*
 * Runs a timed search on the positions of a benchmark file and writes a row for each to a report,
 * followed by totals and the average speed. The callback does the work for one position: it
 * searches, reports, adds to the totals, then empties the line and starts a new game for the next
 * one.
 */
#include "frontend/benchmark.h"

#include <cstdint>

#include "core/benchmark_positions.h"
#include "core/report_file.h"
#include "core/text_format.h"
#include "frontend/startup.h"
#include "notation/move_text.h"

namespace kest {

void runBenchmark(KestxEngine& e, const std::string& fileName) {
  const SearchSettings& s = e.settings.search;
  MoveList line = makeMoveList();
  e.newGame();
  // Entries left from earlier play could change the node counts and times.
  e.table.clear();
  // If the file cannot be opened, the searches still run and only the report is lost.
  ReportFile report("bench.txt", e.out);
  report.write(format("RESULT OF BENCHMARK: %s\n", fileName.c_str()));
  report.write("==============================================\n\n");
  report.write(localDateLine());
  report.write(format("Version: %s\n", PROGRAM_NAME));
  // maxTime is in milliseconds and the division drops the rest, so 2500 shows as 2.
  report.write(format("Search time               = %d s\n", s.maxTime / 1000));
  report.write(format("Search depth              = %d\n", s.searchDepth));
  report.write(
      format("Hash table size           = %d", static_cast<int>(hashTableMegabytes(e.table.hashEntries()))));
  report.write(" MB\n");
  report.write("WARNING: OPENING BOOK IS PROBED!!");
  report.write("\npos   score   depth    knods      time    white        black  best move\n");
  // Totals keep full counts and are scaled only when printed: two searches of 1500 nodes show 1
  // each but total 3.
  std::uint64_t totalNodes = 0;
  std::int64_t totalMs = 0;
  forEachBenchmarkPosition<Edition::Kestx>(
      e.out, e.board, fileName, e.fenNames, e.orientation, ALL_BENCHMARK_POSITIONS, [&](int n) {
        const Score score = e.searcher.think(line, e.game.searchLimits());
        const std::int64_t ms = e.searcher.elapsedMs();
        const std::uint64_t nodes = e.searcher.nodes();
        // The line may come back empty, and then there is no first move to name.
        const std::string best = line.empty() ? std::string() : moveToShortSan(line[0]);
        // The depth column holds the length of the best line, not the depth the search reached.
        report.write(format("%3d. %6.2f    %2d     %6llu %9.3f %10s %10s %10s\n", n, score / 100.0,
                            static_cast<int>(line.size()), static_cast<unsigned long long>(nodes / 1000),
                            ms / 1000.0, e.fenNames.white.c_str(), e.fenNames.black.c_str(), best.c_str()));
        totalNodes += nodes;
        totalMs += ms;
        line.clear();
        e.newGame();
      });
  report.write(format("total:               %7llu %9.3f \n",
                      static_cast<unsigned long long>(totalNodes / 1000), totalMs / 1000.0));
  // Nodes per millisecond equal thousands of nodes per second: 6000000 nodes in 3000 ms give 2000.
  // The divisor is at least 1, so a run with no measured time does not divide by zero.
  report.write(format(
      "average search speed: %4llu knods/s \n",
      static_cast<unsigned long long>(totalNodes / static_cast<std::uint64_t>(totalMs < 1 ? 1 : totalMs))));
}

}  // namespace kest
