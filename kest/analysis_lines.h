#pragma once
// The earlier program's thinking output: its column header and analysis
// lines in console form or in the xboard form. Nothing is shown while it
// ponders.

#include "search/search_reporter.h"

namespace kest {

// The reporter of the earlier program: prints to `out` in the form the
// settings ask for (console, or xboard with post on).
class KestAnalysisLines : public PrintingReporter {
 public:
  KestAnalysisLines(std::ostream& out, const SearchSettings& settings) : PrintingReporter(out, settings) {}

  void searchStarted() override;
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;
};

}  // namespace kest
