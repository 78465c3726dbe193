/*
 * Prints the progress of a search in one of two layouts chosen by xboardMode: a console table in
 * pawns, thousands of nodes and seconds, or a bare line with the unscaled score and node count.
 */
#include "frontend/analysis_lines.h"

#include <algorithm>

#include "core/text_format.h"
#include "notation/move_text.h"

namespace kest {

void AnalysisLines::searchStarted() {
  out_ << "ply score knodes   t  knps best line\n";
  out_.flush();
}

void AnalysisLines::lineFound(const MoveList& line, int depth, Score score, const SearchProgress& p) {
  const long long elapsed = p.elapsedMs;
  const unsigned long long nodes = p.nodes;
  if (!settings_.xboardMode) {
    // A score of 35 after 1500 ms prints as 0.35 and 1.5.
    out_ << format("%2d %6.2f %6llu %4.1f %4llu ", depth, score / 100.0, nodes / 1000, elapsed / 1000.0,
                   static_cast<unsigned long long>(p.knps()));
    if (p.pondering) {
      printMoveList<Edition::Kestx>(out_, line, MoveListLayout::OneLine);
    } else {
      for (Move m : line) out_ << shortMoveText(m) << ' ';
      out_ << '\n';
    }
    // Numbers printed through the stream from now on show one decimal.
    out_.precision(1);
    out_.flush();
    return;
  }
  // Only the xboard form heeds postEnabled; the console form has already returned.
  if (!settings_.postEnabled) return;
  // A depth of 6 with a line of 9 moves is shown as 9.
  const int shown = std::max(depth, static_cast<int>(line.size()));
  // Time goes out in hundredths of a second: 1500 ms becomes 150.
  out_ << format("%d %d %lld %llu", shown, score, elapsed / 10, nodes);
  if (p.pondering)
    out_ << "(... " << (p.ponderMove.isNull() ? std::string("???") : moveToShortSan(p.ponderMove)) << ' ';
  else
    out_ << ' ';
  printMoveList<Edition::Kestx>(out_, line, MoveListLayout::OneLine);
}

}  // namespace kest
