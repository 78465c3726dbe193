/*
 * Looks for move-ordering weights that lower the node count of a benchmark, by hill climbing on
 * one weight at a time. Each trial value is written straight into the searcher's options,
 * measured, and then kept or put back, while the best count is carried from pass to pass. The log
 * is flushed as trials run, so it shows how far the work has come. A full cycle without a net
 * change ends it.
 */
#include "kest/tuner.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/text_format.h"
#include "kest/benchmark.h"
#include "search/kest_tunable_weights.h"

namespace kest {
namespace {

using TunedValues = std::array<std::int64_t, TUNED_WEIGHTS.size()>;

// A copy, not a view, so the values from the start of a cycle survive the trials that follow.
TunedValues tunedValues(const TunableWeights& w) {
  TunedValues v{};
  for (std::size_t i = 0; i < v.size(); ++i) v[i] = w.*TUNED_WEIGHTS[i].field;
  return v;
}

// One pass over the weights; false when a benchmark could not be written.
bool tunePass(KestEngine& e, ReportFile& log, bool higher, std::uint64_t& best) {
  TunableWeights& weights = e.searcher.options().weights;
  const std::int64_t bound = higher ? TUNED_WEIGHT_MAX : TUNED_WEIGHT_MIN;
  for (std::size_t i = 0; i < TUNED_WEIGHTS.size(); ++i) {
    // A reference into the live options: assigning to it changes what the next benchmark searches
    // with.
    std::int64_t& weight = weights.*TUNED_WEIGHTS[i].field;
    log.write(format("%d: from %8lld", static_cast<int>(i), static_cast<long long>(weight)));
    log.flush();
    // A weight at its bound has nowhere to go; the next one's line follows
    // on the same line.
    if (weight == bound) continue;
    const std::int64_t before = weight;
    weight = tunedCandidate(before, higher);
    log.write(format(" to %8lld ", static_cast<long long>(weight)));
    const std::optional<std::uint64_t> nodes = benchmarkFirstPositions(e, TUNE_TRIAL_POSITIONS);
    if (!nodes) {
      // Only the trial in progress is undone; changes kept earlier in the pass stay.
      weight = before;
      return false;
    }
    log.write(format(", nodes = %8llu ", static_cast<unsigned long long>(*nodes)));
    // An equal count is no improvement, so each kept change strictly lowers best and the tuning
    // cannot circle for ever.
    if (*nodes < best) {
      log.write(" improved\n");
      best = *nodes;
    } else {
      log.write(" not improved\n");
      weight = before;
    }
    log.flush();
  }
  log.write("\n\n");
  log.flush();
  printTuneValues(log, e, best);
  return true;
}

}  // namespace

std::int64_t tunedCandidate(std::int64_t value, bool higher) {
  if (higher) {
    // 100 becomes 125 and 5 becomes 6 (6.25 truncated). Zero would stay zero under multiplication,
    // so it is lifted to 1.
    const auto candidate = static_cast<std::int64_t>(static_cast<double>(value) * AUTO_TUNE_FACTOR);
    return std::min(candidate == 0 ? 1 : candidate, TUNED_WEIGHT_MAX);
  }
  // 100 becomes 80 and 6 becomes 4 (4.8 truncated), so a step up and a step down need not cancel
  // out.
  const auto candidate = static_cast<std::int64_t>(static_cast<double>(value) / AUTO_TUNE_FACTOR);
  return std::max(candidate, TUNED_WEIGHT_MIN);
}

void printTuneValues(ReportFile& file, const KestEngine& e, std::uint64_t nodes) {
  const TunableWeights& w = e.searcher.options().weights;
  file.write(format("Depth = %4d\n", e.settings.searchDepth));
  for (const TunedWeight& tuned : TUNED_WEIGHTS) {
    // With MOVE_SCORE_PV_MAJOR at 200, a weight of 50 is shown as 250.00.
    const std::int64_t value = w.*tuned.field;
    // A zero MOVE_SCORE_PV_MAJOR leaves nothing to compare with.
    const double relative = w.MOVE_SCORE_PV_MAJOR == 0 ? 0.0
                                                       : static_cast<double>(value) * 1000.0 /
                                                             static_cast<double>(w.MOVE_SCORE_PV_MAJOR);
    file.write(format("%-20s = %8lld, %8.2f\n", tuned.name, static_cast<long long>(value), relative));
  }
  file.write(format("Total nodes   = %6llu \n", static_cast<unsigned long long>(nodes)));
  file.flush();
}

void autoTune(KestEngine& e) {
  ReportFile log(TUNER_LOG_FILE, e.out);
  if (!log.isOpen()) return;
  const std::optional<std::uint64_t> start = benchmarkFirstPositions(e, TUNE_START_POSITIONS);
  if (!start) return;
  std::uint64_t best = *start;
  log.write(format("\nAUTO_TUNE_FACTOR = %8.2f\n\n", AUTO_TUNE_FACTOR));
  log.write("\nSTART VALUES:\n\n");
  printTuneValues(log, e, best);
  for (;;) {
    const TunedValues remembered = tunedValues(e.searcher.options().weights);
    log.write("\nTRYING HIGHER:\n");
    if (!tunePass(e, log, true, best)) return;
    log.write("\nTRYING LOWER:\n");
    if (!tunePass(e, log, false, best)) return;
    // Values are compared, not trials: a weight raised from 100 to 125 and lowered back to 100
    // counts as unchanged.
    if (tunedValues(e.searcher.options().weights) == remembered) return;
  }
}

}  // namespace kest
