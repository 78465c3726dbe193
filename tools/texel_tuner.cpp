/*
 * Turns labelled positions into sparse lists of weight uses and fits the weights to the game
 * results. Lines are traced on several threads into separate sets and joined in order; after that
 * no board is needed, as evaluations come from the stored uses, phase and scale. tune() fits K
 * first, then repeats gradient() and an Adam step with that K fixed. The four arrays of a set are
 * parallel by position and must grow together, except that first_ holds one more entry than the
 * others.
 */
#include "tools/texel_tuner.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <thread>

#include "core/board.h"
#include "core/fen.h"
#include "search/full_evaluation.h"
#include "tools/training_positions.h"

namespace kest {

namespace {

constexpr double LN10 = 2.302585092994046;

// Runs `work(begin, end, part)` over `threads` parts of [0, n) and waits.
template <class Work>
void inParts(std::size_t n, int threads, Work&& work) {
  // A thread count below 1 works as 1. The bounds are contiguous and cover everything: 10 items in
  // 3 parts give [0, 3), [3, 6) and [6, 10). With fewer items than parts some parts are empty, and
  // the work must accept that.
  const std::size_t parts = static_cast<std::size_t>(std::max(1, threads));
  std::vector<std::thread> running;
  for (std::size_t p = 0; p < parts; ++p) {
    const std::size_t begin = n * p / parts;
    const std::size_t end = n * (p + 1) / parts;
    // The bounds are captured by value because they change with the next pass; `work` can go by
    // reference because the threads are joined before the function returns.
    running.emplace_back([&work, begin, end, p] { work(begin, end, p); });
  }
  for (std::thread& t : running) t.join();
}

// The FEN fields placement, side, castling and en passant.
bool setUp(Board& board, std::string_view fen) {
  // Fewer than four fields fail; anything after the fourth, such as move counters, is ignored. The
  // min() below lets the last field end with the text instead of at a blank.
  std::string_view fields[4];
  for (std::string_view& field : fields) {
    const std::size_t start = fen.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    fen.remove_prefix(start);
    const std::size_t end = std::min(fen.find(' '), fen.size());
    field = fen.substr(0, end);
    fen.remove_prefix(end);
  }
  return static_cast<bool>(setupFEN<Edition::Kestx>(board, fields[0], fields[1], fields[2], fields[3]));
}

}  // namespace

bool TuningSet::add(std::string_view fen, double result, const FullWeights& weights) {
  // Built once and shared by the calls; the language makes this initialisation safe when several
  // threads arrive together. The board is local to the call.
  static const HashKeys keys{};
  Board board{keys};
  if (!setUp(board, fen)) return false;
  EvaluationTrace trace;
  traceEvaluation(board, weights, trace);
  // Both refusals come before the first push, so a refused position leaves the arrays in step.
  if (trace.special) return false;
  // The uses of position i are [first_[i], first_[i + 1]). Two positions with 3 and 5 uses give
  // first_ = 0, 3, 8. Weights with a count of zero are not stored, as they add nothing to
  // evaluation or gradient.
  if (first_.empty()) first_.push_back(0);
  for (int i = 0; i < WEIGHT_COUNT; ++i)
    if (const int n = trace.count[static_cast<std::size_t>(i)])
      uses_.push_back(WeightUse{static_cast<std::uint16_t>(i), static_cast<std::int16_t>(n)});
  first_.push_back(static_cast<std::uint32_t>(uses_.size()));
  results_.push_back(static_cast<float>(result));
  phase_.push_back(static_cast<std::uint8_t>(trace.phase));
  scale_.push_back(static_cast<std::uint8_t>(trace.scale));
  return true;
}

std::int64_t TuningSet::read(std::istream& in, const FullWeights& weights, int threads) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(std::move(line));
  return addLines(lines, 0, lines.size(), weights, threads);
}

std::int64_t TuningSet::addLines(const std::vector<std::string>& lines, std::size_t from, std::size_t to,
                                 const FullWeights& weights, int threads) {
  const std::size_t parts = static_cast<std::size_t>(std::max(1, threads));
  std::vector<TuningSet> sets(parts);
  std::vector<std::int64_t> skipped(parts, 0);
  // Each part fills its own set and its own counter, so no locking is needed.
  inParts(to - from, threads, [&](std::size_t begin, std::size_t end, std::size_t p) {
    for (std::size_t i = from + begin; i < from + end; ++i) {
      const std::optional<LabelledFen> labelled = splitPositionLine(lines[i]);
      if (!labelled || !sets[p].add(labelled->fen, labelled->result, weights)) ++skipped[p];
    }
  });
  std::int64_t total = 0;
  // Joining by part number, not by which thread finished first, keeps the positions in the order
  // of the lines for any thread count.
  for (std::size_t p = 0; p < parts; ++p) {
    const TuningSet& s = sets[p];
    total += skipped[p];
    if (s.size() == 0) continue;
    if (first_.empty()) first_.push_back(0);
    // Offsets of a part count from its own first use, so they are shifted by the uses already
    // here: base 8 and a part with 0, 4, 6 append 12 and 14. The part's leading 0 is left out,
    // because the closing entry already present takes its place.
    const std::uint32_t base = first_.back();
    uses_.insert(uses_.end(), s.uses_.begin(), s.uses_.end());
    for (std::size_t i = 1; i < s.first_.size(); ++i) first_.push_back(base + s.first_[i]);
    results_.insert(results_.end(), s.results_.begin(), s.results_.end());
    phase_.insert(phase_.end(), s.phase_.begin(), s.phase_.end());
    scale_.insert(scale_.end(), s.scale_.begin(), s.scale_.end());
  }
  return total;
}

double TuningSet::evaluate(std::size_t i, const std::vector<double>& params) const {
  const double mgShare = phase_[i] / static_cast<double>(MAX_PHASE);
  // The scale reduces the end-game part alone. At half of MAX_PHASE and half of FULL_SCALE the
  // shares are 0.5 and 0.25, so mg 40 and eg 80 give 20 + 20 = 40.
  const double egShare = (scale_[i] / static_cast<double>(FULL_SCALE)) * (MAX_PHASE - phase_[i]) / MAX_PHASE;
  double mg = 0, eg = 0;
  for (std::uint32_t u = first_[i]; u < first_[i + 1]; ++u) {
    const WeightUse use = uses_[u];
    mg += use.count * params[2 * use.index];
    eg += use.count * params[2 * use.index + 1];
  }
  return mg * mgShare + eg * egShare;
}

// An evaluation of 0 gives 0.5; with k = 1, 400 gives 1 / 1.1, about 0.91, and -400 about 0.09.
double expectedResult(double k, double eval) { return 1.0 / (1.0 + std::pow(10.0, -k * eval / 400.0)); }

double TuningSet::error(double k, const std::vector<double>& params, int threads) const {
  std::vector<double> sums(static_cast<std::size_t>(std::max(1, threads)), 0.0);
  inParts(size(), threads, [&](std::size_t begin, std::size_t end, std::size_t p) {
    // Summed locally and stored once at the end, so the threads do not keep writing to
    // neighbouring entries of `sums`.
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const double d = results_[i] - expectedResult(k, evaluate(i, params));
      sum += d * d;
    }
    sums[p] = sum;
  });
  double total = 0;
  for (double s : sums) total += s;
  return size() ? total / static_cast<double>(size()) : 0.0;
}

double TuningSet::gradient(double k, const std::vector<double>& params, std::vector<double>& gradient,
                           int threads) const {
  const std::size_t parts = static_cast<std::size_t>(std::max(1, threads));
  std::vector<std::vector<double>> partial(parts, std::vector<double>(params.size(), 0.0));
  std::vector<double> sums(parts, 0.0);
  const double n = static_cast<double>(std::max<std::size_t>(size(), 1));
  inParts(size(), threads, [&](std::size_t begin, std::size_t end, std::size_t p) {
    std::vector<double>& g = partial[p];
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
      // The slope below is the chain rule on d * d, with sigma * (1 - sigma) * k * LN10 / 400 as
      // the derivative of the logistic. For a win at evaluation 0 with k = 1, sigma and d are 0.5
      // and the slope is about -0.00144 / n: negative, so raising the evaluation lowers the error.
      const double sigma = expectedResult(k, evaluate(i, params));
      const double d = results_[i] - sigma;
      sum += d * d;
      // d error / d eval for this position.
      const double slope = -2.0 * d * sigma * (1.0 - sigma) * k * LN10 / 400.0 / n;
      // These shares must stay the same as in evaluate(), or the gradient would no longer belong
      // to the error being minimised.
      const double mgShare = phase_[i] / static_cast<double>(MAX_PHASE);
      const double egShare =
          (scale_[i] / static_cast<double>(FULL_SCALE)) * (MAX_PHASE - phase_[i]) / MAX_PHASE;
      for (std::uint32_t u = first_[i]; u < first_[i + 1]; ++u) {
        const WeightUse use = uses_[u];
        g[2 * use.index] += slope * use.count * mgShare;
        g[2 * use.index + 1] += slope * use.count * egShare;
      }
    }
    sums[p] = sum;
  });
  double total = 0;
  for (std::size_t p = 0; p < parts; ++p) {
    total += sums[p];
    // Adds to what the caller passed in, so tune() clears the vector before each call.
    for (std::size_t j = 0; j < gradient.size(); ++j) gradient[j] += partial[p][j];
  }
  return total / n;
}

std::vector<double> parametersOf(const FullWeights& weights) {
  std::vector<double> params(2 * WEIGHT_COUNT);
  for (std::size_t i = 0; i < weights.w.size(); ++i) {
    params[2 * i] = weights.w[i].mg;
    params[2 * i + 1] = weights.w[i].eg;
  }
  return params;
}

FullWeights weightsOf(const std::vector<double>& params) {
  FullWeights weights;
  // lround takes halves away from zero: 12.5 becomes 13 and -12.5 becomes -13.
  for (std::size_t i = 0; i < weights.w.size(); ++i)
    weights.w[i] = Weight{static_cast<int>(std::lround(params[2 * i])),
                          static_cast<int>(std::lround(params[2 * i + 1]))};
  return weights;
}

double fitK(const TuningSet& set, const std::vector<double>& params, int threads) {
  // About 0.618, whose square equals 1 minus itself. That is why, when the interval shrinks, the
  // inner point that survives lies just where the other one is needed, and a step costs one new
  // error instead of two. The search relies on the error having a single minimum in the interval.
  const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
  double lo = 0.05, hi = 4.0;
  double a = hi - golden * (hi - lo), b = lo + golden * (hi - lo);
  double ea = set.error(a, params, threads), eb = set.error(b, params, threads);
  while (hi - lo > 1e-4) {
    // From [0.05, 4] the inner points are about 1.559 and 2.491. If the first is better, hi
    // becomes 2.491 and 1.559 serves as the new b. The old point and its error must be moved over
    // before a new one is computed.
    if (ea < eb) {
      hi = b;
      b = a;
      eb = ea;
      a = hi - golden * (hi - lo);
      ea = set.error(a, params, threads);
    } else {
      lo = a;
      a = b;
      ea = eb;
      b = lo + golden * (hi - lo);
      eb = set.error(b, params, threads);
    }
  }
  return (lo + hi) / 2.0;
}

TuningOutcome tune(const TuningSet& set, std::vector<double>& params, const TuningRun& run,
                   std::ostream* report, const TuningSet* validation) {
  TuningOutcome outcome;
  outcome.k = fitK(set, params, run.threads);
  outcome.errorBefore = set.error(outcome.k, params, run.threads);
  const auto validationError = [&] {
    return validation ? validation->error(outcome.k, params, run.threads) : 0.0;
  };
  outcome.validationBefore = validationError();
  if (report)
    *report << "K " << outcome.k << ", error " << outcome.errorBefore << ", validation "
            << outcome.validationBefore << '\n';
  // The L2 term pulls towards these values, so they are copied before the first step.
  const std::vector<double> start = params;

  constexpr double BETA1 = 0.9, BETA2 = 0.999, EPSILON = 1e-8;
  std::vector<double> m(params.size(), 0.0), v(params.size(), 0.0), g(params.size());
  double error = outcome.errorBefore;
  for (int it = 1; it <= run.iterations; ++it) {
    std::fill(g.begin(), g.end(), 0.0);
    // This is the error before the step, without the L2 term, whereas the validation error in the
    // report line is taken after the step.
    error = set.gradient(outcome.k, params, g, run.threads);
    if (run.l2 > 0)
      for (std::size_t j = 0; j < params.size(); ++j) g[j] += 2 * run.l2 * (params[j] - start[j]);
    // Corrects for m and v starting at zero. At it = 1, c1 is 0.1 and m is 0.1 * g, so the
    // quotient is g again and the first step is close to `rate` in size whatever the gradient.
    // Counting from 0 would divide by zero.
    const double c1 = 1.0 - std::pow(BETA1, it), c2 = 1.0 - std::pow(BETA2, it);
    for (std::size_t j = 0; j < params.size(); ++j) {
      // A parameter that is not tunable keeps its exact starting value.
      if (!run.tunable.empty() && !run.tunable[j]) continue;
      m[j] = BETA1 * m[j] + (1 - BETA1) * g[j];
      v[j] = BETA2 * v[j] + (1 - BETA2) * g[j] * g[j];
      params[j] -= run.rate * (m[j] / c1) / (std::sqrt(v[j] / c2) + EPSILON);
    }
    if (report && run.reportEvery > 0 && it % run.reportEvery == 0)
      *report << "iteration " << it << ", error " << error << ", validation " << validationError() << '\n'
              << std::flush;
    outcome.iterations = it;
  }
  outcome.errorAfter = set.error(outcome.k, params, run.threads);
  outcome.validationAfter = validationError();
  return outcome;
}

std::vector<bool> parametersOfFields(const std::vector<std::string>& names, bool except,
                                     std::string& unknown) {
  // The starting value is the opposite of what the loop sets: false for a list to choose, true for
  // a list to exclude. With no names it is the whole answer: all, or none with `except`.
  std::vector<bool> chosen(2 * WEIGHT_COUNT, names.empty() != except);
  for (const std::string& name : names) {
    const auto field = std::find_if(FIELD_SHAPES.begin(), FIELD_SHAPES.end(),
                                    [&](const FieldShape& f) { return f.name == name; });
    if (field == FIELD_SHAPES.end()) {
      unknown = name;
      // The empty vector is the sign of failure; a successful result has two entries per weight.
      return {};
    }
    const std::size_t f = static_cast<std::size_t>(field - FIELD_SHAPES.begin());
    for (int i = FIELD_OFFSETS[f]; i < FIELD_OFFSETS[f + 1]; ++i)
      chosen[2 * static_cast<std::size_t>(i)] = chosen[2 * static_cast<std::size_t>(i) + 1] = !except;
  }
  return chosen;
}

}  // namespace kest
