#pragma once
// The tuner of the earlier program's move-ordering weights: one weight at a
// time is made larger, then smaller, by a fixed factor; a change is kept
// when the benchmark then needs fewer nodes. Its log is "optmize.txt".

#include <cstdint>

#include "core/report_file.h"
#include "kest/kest_engine.h"

namespace kest {

inline constexpr const char* TUNER_LOG_FILE = "optmize.txt";
inline constexpr double AUTO_TUNE_FACTOR = 1.25;
inline constexpr int TUNE_START_POSITIONS = 1000;  // the starting measurement
inline constexpr int TUNE_TRIAL_POSITIONS = 20;    // every trial

// Runs cycles of a higher and a lower pass over the seven tuned weights
// until a whole cycle changes none of them. The weights keep their final
// values. Nothing is tuned when the log or the benchmark report cannot be
// written.
void autoTune(KestEngine& engine);

// The value block of the tuner's log: the depth, each tuned weight with
// its size relative to MOVE_SCORE_PV_MAJOR (per mille), and a node count.
void printTuneValues(ReportFile& file, const KestEngine& engine, std::uint64_t nodes);

// The weight a trial tries: the value times the factor (at least 1, at
// most the upper bound) for the higher pass, divided by it (at least the
// lower bound) for the lower pass; truncated towards zero.
std::int64_t tunedCandidate(std::int64_t value, bool higher);

}  // namespace kest
