#pragma once
// The full program's thinking output: the header and the analysis and
// ponder lines, in console form or in the xboard form.

#include <ostream>

#include "search/search_reporter.h"
#include "search/search_settings.h"

namespace kest {

// The reporter of the full program: prints to `out` in the form the
// settings ask for (console or xboard, post on or off).
class AnalysisLines : public SearchReporter {
 public:
  AnalysisLines(std::ostream& out, const SearchSettings& settings) : out_(out), settings_(settings) {}

  void searchStarted() override;
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;

 private:
  std::ostream& out_;
  const SearchSettings& settings_;
};

// A reporter that prints nothing, for measurements.
class SilentReporter : public SearchReporter {
 public:
  void searchStarted() override {}
  void lineFound(const MoveList&, int, Score, const SearchProgress&) override {}
};

}  // namespace kest
