#pragma once
// Texel tuning of the full-strength evaluation's weights: the mean
// squared difference between each position's game result and the
// logistic of its evaluation, minimised over the weights by gradient
// descent (Adam), with the scaling constant K of the logistic fitted
// first.
//
// The evaluation is linear in the weights but for the end-game scale,
// which is fixed per position: each position is kept as the uses of the
// weights its traced evaluation reported, its phase and its scale, and
// evaluated from them for any record. Positions scored by a rule outside
// the weights are left out.

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "search/full_evaluation_layout.h"

namespace kest {

// One use of a weight by a position: its index in the record and how many
// times white's uses exceed black's.
struct WeightUse {
  std::uint16_t index;
  std::int16_t count;
};

// The positions in the tuner's form.
class TuningSet {
 public:
  // Adds a position from its FEN and result (1, 0.5, 0 from white's
  // point of view); false, adding nothing, when the FEN is refused or the
  // position is scored outside the weights.
  bool add(std::string_view fen, double result, const FullWeights& weights);

  // Reads "FEN;result" lines on `threads` threads; returns the number of
  // lines skipped.
  std::int64_t read(std::istream& in, const FullWeights& weights, int threads);
  // The same from lines [begin, end) of `lines`.
  std::int64_t addLines(const std::vector<std::string>& lines, std::size_t begin, std::size_t end,
                        const FullWeights& weights, int threads);

  std::size_t size() const { return results_.size(); }

  // The evaluation of position i, white's point of view, with the weights
  // as real numbers (mg, eg pairs by index).
  double evaluate(std::size_t i, const std::vector<double>& params) const;

  // The mean squared error of the set for K and the weights.
  double error(double k, const std::vector<double>& params, int threads) const;

  // Adds the gradient of the error by each parameter to `gradient` (which
  // has one entry per parameter) and returns the error.
  double gradient(double k, const std::vector<double>& params, std::vector<double>& gradient,
                  int threads) const;

 private:
  std::vector<WeightUse> uses_;
  std::vector<std::uint32_t> first_;  // each position's first use; one more entry at the end
  std::vector<float> results_;
  std::vector<std::uint8_t> phase_;
  std::vector<std::uint8_t> scale_;
};

// The weights as real numbers: 2 x index for the middle-game value,
// 2 x index + 1 for the end-game value.
std::vector<double> parametersOf(const FullWeights& weights);
// Rounded to the nearest whole centipawn.
FullWeights weightsOf(const std::vector<double>& params);

// The logistic of an evaluation: the expected result for K.
double expectedResult(double k, double eval);

// The K in [0.05, 4] that minimises the error with the weights, by a
// golden-section search to 1e-4.
double fitK(const TuningSet& set, const std::vector<double>& params, int threads);

struct TuningRun {
  int iterations = 2000;
  double rate = 1.0;  // Adam's step in centipawns
  // The weight of a penalty on the squared distance (in centipawns) of each
  // parameter from where it started, added to the error: it holds weights
  // that few positions use near their start.
  double l2 = 0.0;
  std::vector<bool> tunable;  // by parameter; empty: all
  int threads = 4;
  int reportEvery = 100;  // iterations between lines on the report stream, 0: none
};

struct TuningOutcome {
  double k = 0;
  double errorBefore = 0;
  double errorAfter = 0;
  double validationBefore = 0;  // the error of the validation set, if one was given
  double validationAfter = 0;
  int iterations = 0;
};

// Fits K, then runs the iterations of Adam on `params` with K fixed. The
// error of `validation` (positions not tuned on) is reported beside.
TuningOutcome tune(const TuningSet& set, std::vector<double>& params, const TuningRun& run,
                   std::ostream* report, const TuningSet* validation = nullptr);

// The parameters of the named fields (all of them for an empty list);
// `except` inverts the choice. An unknown name fails with its text in
// `unknown`.
std::vector<bool> parametersOfFields(const std::vector<std::string>& names, bool except,
                                     std::string& unknown);

}  // namespace kest
