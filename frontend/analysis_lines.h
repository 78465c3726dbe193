#pragma once
// The full program's thinking output: the header and the analysis and
// ponder lines, in console form or in the xboard form.

#include "search/search_reporter.h"

namespace kest {

// The reporter of the full program: prints to `out` in the form the
// settings ask for (console or xboard, post on or off).
class AnalysisLines : public PrintingReporter {
 public:
  AnalysisLines(std::ostream& out, const SearchSettings& settings) : PrintingReporter(out, settings) {}

  void searchStarted() override;
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;
};

}  // namespace kest
