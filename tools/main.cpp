// kest-tune: the position generator's and the tuner's steps for the
// full-strength evaluation (see tools/README.md).
//
//   kest-tune handset                       the hand-set starting record
//   kest-tune openings SEED COUNT PLIES     random opening lines
//   kest-tune extract [SKIP [MODE]] < games quiet positions with results
//   kest-tune error POSITIONS [WEIGHTS]     K and the error of a record
//   kest-tune tune POSITIONS OPTIONS...     tune and write a record

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "search/full_evaluation_weights.h"
#include "tools/hand_weights.h"
#include "tools/random_openings.h"
#include "tools/texel_tuner.h"
#include "tools/training_positions.h"
#include "tools/weights_file.h"

namespace kest {
namespace {

constexpr const char* USAGE =
    "usage: kest-tune handset\n"
    "       kest-tune openings SEED COUNT PLIES\n"
    "       kest-tune extract [SKIP_PLIES [resolve|quiet]] < games > positions\n"
    "       kest-tune error POSITIONS [WEIGHTS_FILE|handset] [--threads N]\n"
    "       kest-tune tune POSITIONS [--start WEIGHTS_FILE|handset] [--iterations N] [--rate R]\n"
    "                 [--l2 L] [--holdout SHARE] [--threads N] [--only f1,f2 | --except f1,f2]\n"
    "                 [--out FILE] [--note TEXT]\n";

// Empty entries are dropped, so "a,,b," gives a and b. Blanks are kept, so "a, b" gives "a" and "
// b", and the second would not match a field name.
std::vector<std::string> splitList(const std::string& text) {
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string name; std::getline(in, name, ',');)
    if (!name.empty()) names.push_back(name);
  return names;
}

// The record a run starts from: a weights file, "handset", or the
// compiled-in record when none is named.
bool startRecord(const std::string& source, FullWeights& weights) {
  // An empty source means no record was named on the command line, which leaves the tuner
  // continuing from the compiled-in weights.
  if (source.empty()) {
    weights = FULL_WEIGHTS;
    return true;
  }
  // The word wins over a file of the same name; such a file is still reached with a path, as in
  // "./handset".
  if (source == "handset") {
    weights = handSetWeights();
    return true;
  }
  std::ifstream in(source);
  if (!in) {
    std::cerr << "cannot open " << source << '\n';
    return false;
  }
  Result<FullWeights> read = readWeightsFile(in);
  if (!read) {
    std::cerr << source << ": " << read.message() << '\n';
    return false;
  }
  // The caller's record is written only once the whole file has been read, so a failed read leaves
  // it as it was.
  weights = *read;
  return true;
}

// The positions of a file: the last `holdout` share of its lines (later
// games) into `validation`, the rest into `set`.
bool loadPositions(const std::string& file, const FullWeights& weights, int threads, double holdout,
                   TuningSet& set, TuningSet& validation) {
  std::ifstream in(file);
  if (!in) {
    std::cerr << "cannot open " << file << '\n';
    return false;
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(std::move(line));
  const std::size_t cut =
      lines.size() - static_cast<std::size_t>(holdout * static_cast<double>(lines.size()));
  const std::int64_t skipped = set.addLines(lines, 0, cut, weights, threads) +
                               validation.addLines(lines, cut, lines.size(), weights, threads);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cerr << "positions " << set.size() << " and " << validation.size() << " to validate (" << skipped
            << " lines skipped), read in " << seconds << " s\n";
  // An empty validation set is accepted, as it is the normal case without --holdout. An empty
  // training set is a failure, because there would be nothing to fit.
  return set.size() > 0;
}

// Returns the exit status: 0 when done, 1 when a file cannot be read or written, no position is
// usable or a game was bad, and 2 for a wrong command line, an unknown field name included. A
// command with the wrong number of arguments matches none of the branches and ends at the usage
// text.
int run(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << USAGE;
    return 2;
  }
  const std::string& command = args[0];
  if (command == "handset" && args.size() == 1) {
    writeWeightsFile(
        std::cout, handSetWeights(),
        "The hand-set starting record: the full edition's terms re-weighted, new terms at zero.");
    return 0;
  }
  if (command == "openings" && args.size() == 4) {
    const std::uint64_t seed = std::strtoull(args[1].c_str(), nullptr, 10);
    for (const std::string& line :
         randomOpenings(seed, std::atoi(args[2].c_str()), std::atoi(args[3].c_str())))
      std::cout << line << '\n';
    return 0;
  }
  if (command == "extract" && args.size() <= 3) {
    ExtractionRules rules;
    // Arguments that are not given leave the defaults of the rules in place.
    if (args.size() >= 2) rules.skipPlies = std::atoi(args[1].c_str());
    if (args.size() == 3) rules.resolve = args[2] == "resolve";
    const ExtractionCounts c = extractPositions(std::cin, std::cout, rules);
    std::cerr << "games " << c.games << ", positions " << c.positions << " (" << c.resolved
              << " the ends of capture lines), skipped " << c.notQuiet << ", bad games " << c.badGames
              << '\n';
    // One bad game is enough for status 1, although the output has gone to stdout by then; a
    // script should not take 1 to mean that nothing was written.
    return c.badGames ? 1 : 0;
  }
  if ((command == "error" || command == "tune") && args.size() >= 2) {
    std::string start, out, note, only, except;
    double holdout = 0;
    TuningRun tuning;
    // Options begin at index 2, after the command and the positions file. One that takes a value
    // consumes it with ++i, and `more` guards that read, so an option left without its value falls
    // through to the usage text.
    for (std::size_t i = 2; i < args.size(); ++i) {
      const std::string& a = args[i];
      const bool more = i + 1 < args.size();
      // Only "error" takes its record as a bare argument, and only directly after the positions
      // file. The remaining options are shared, so "error" obeys --holdout too: with 0.2 it
      // measures the first 80 percent of the lines.
      if (command == "error" && i == 2 && !a.starts_with("--"))
        start = a;
      else if (a == "--threads" && more)
        tuning.threads = std::max(1, std::atoi(args[++i].c_str()));
      else if (a == "--start" && more)
        start = args[++i];
      else if (a == "--iterations" && more)
        tuning.iterations = std::atoi(args[++i].c_str());
      else if (a == "--rate" && more)
        tuning.rate = std::atof(args[++i].c_str());
      else if (a == "--l2" && more)
        tuning.l2 = std::atof(args[++i].c_str());
      else if (a == "--holdout" && more)
        holdout = std::clamp(std::atof(args[++i].c_str()), 0.0, 0.5);
      else if (a == "--only" && more)
        only = args[++i];
      else if (a == "--except" && more)
        except = args[++i];
      else if (a == "--out" && more)
        out = args[++i];
      else if (a == "--note" && more)
        note = args[++i];
      else {
        std::cerr << USAGE;
        return 2;
      }
    }
    FullWeights weights;
    // The record comes before the positions because tracing them needs one; a wrong name also
    // fails here before a long file is read.
    if (!startRecord(start, weights)) return 1;
    TuningSet set, validation;
    if (!loadPositions(args[1], weights, tuning.threads, holdout, set, validation)) return 1;
    // The tuner works on real numbers so that steps smaller than one centipawn add up instead of
    // being rounded away.
    std::vector<double> params = parametersOf(weights);
    if (command == "error") {
      const double k = fitK(set, params, tuning.threads);
      std::cout << "K " << k << ", error " << set.error(k, params, tuning.threads) << '\n';
      return 0;
    }
    // If both lists are given, --only decides and --except is ignored. The second argument is true
    // just when the names come from --except.
    if (!only.empty() || !except.empty()) {
      std::string unknown;
      tuning.tunable = parametersOfFields(splitList(only.empty() ? except : only), only.empty(), unknown);
      // An empty choice must stop the run here: tune() reads an empty `tunable` as leave to change
      // every parameter.
      if (tuning.tunable.empty()) {
        std::cerr << "no field " << unknown << '\n';
        return 2;
      }
    }
    const auto begin = std::chrono::steady_clock::now();
    // tune() changes `params` in place, so the tuned record can be taken from it only after this
    // call.
    const TuningOutcome outcome =
        tune(set, params, tuning, &std::cerr, validation.size() ? &validation : nullptr);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The errors in the provenance were measured before this rounding, so measuring the written
    // record again can give a slightly different figure.
    const FullWeights tuned = weightsOf(params);
    std::ostringstream provenance;
    // Only the file name is recorded: "data/set.txt" becomes "set.txt". Without a slash rfind
    // gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    provenance << "Tuned on " << set.size() << " positions (" << args[1].substr(args[1].rfind('/') + 1)
               << "), " << outcome.iterations << " iterations of rate " << tuning.rate;
    if (tuning.l2 > 0) provenance << ", L2 " << tuning.l2;
    provenance << ", K " << outcome.k << ": error " << outcome.errorBefore << " before, "
               << outcome.errorAfter << " after";
    if (validation.size())
      provenance << "\n(validation on the last " << validation.size()
                 << " positions: " << outcome.validationBefore << " before, " << outcome.validationAfter
                 << " after)";
    provenance << '.';
    if (!note.empty()) provenance << '\n' << note;
    // Progress and summary go to stderr, so that stdout carries nothing but the record when no
    // --out is given.
    std::cerr << provenance.str() << " (" << seconds << " s)\n";
    if (out.empty()) {
      writeWeightsFile(std::cout, tuned, provenance.str());
    } else {
      std::ofstream file(out);
      writeWeightsFile(file, tuned, provenance.str());
      // A file that could not be opened shows up here as well, since the stream stays in its
      // failed state through the writing.
      if (!file) {
        std::cerr << "cannot write " << out << '\n';
        return 1;
      }
    }
    return 0;
  }
  std::cerr << USAGE;
  return 2;
}

}  // namespace
}  // namespace kest

int main(int argc, char** argv) { return kest::run(argc, argv); }
