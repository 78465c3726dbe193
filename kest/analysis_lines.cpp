#include "kest/analysis_lines.h"

#include "core/text_format.h"
#include "notation/move_text.h"

namespace kest {

void KestAnalysisLines::searchStarted() {
  out_ << "ply  score knodes   t  knps best line\n";
  out_.flush();
}

void KestAnalysisLines::lineFound(const MoveList& line, int depth, Score score, const SearchProgress& p) {
  if (p.pondering) return;
  const long long elapsed = p.elapsedMs;
  const unsigned long long nodes = p.nodes;
  if (!settings_.xboardMode) {
    out_ << format("%2d %+6.2f %6llu %4.1fs %4llu ", depth, score / 100.0, nodes / 1000, elapsed / 1000.0,
                   static_cast<unsigned long long>(p.knps()));
    for (Move m : line) out_ << shortMoveText(m) << ' ';
    out_ << '\n';
    out_.flush();
    return;
  }
  if (!settings_.postEnabled) return;
  out_ << format("%d %d %lld %llu ", depth, score, elapsed / 10, nodes);
  printMoveList<Edition::Kest>(out_, line, MoveListLayout::OneLine);
  // The move list leaves the line open; an interface reads whole lines, and
  // a "move" glued to the end of a thinking line would be lost.
  out_ << '\n';
  out_.flush();
}

}  // namespace kest
