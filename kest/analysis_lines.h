#pragma once
// The earlier program's thinking output: its column header and analysis
// lines in console form or in the xboard form. Nothing is shown while it
// ponders.

#include <ostream>

#include "search/search_reporter.h"
#include "search/search_settings.h"

namespace kest {

// The reporter of the earlier program: prints to `out` in the form the
// settings ask for (console, or xboard with post on).
class KestAnalysisLines : public SearchReporter {
 public:
  KestAnalysisLines(std::ostream& out, const SearchSettings& settings) : out_(out), settings_(settings) {}

  void searchStarted() override;
  void lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) override;

 private:
  std::ostream& out_;
  const SearchSettings& settings_;
};

}  // namespace kest
