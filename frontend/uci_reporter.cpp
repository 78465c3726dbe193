#include "frontend/uci_reporter.h"

#include <algorithm>
#include <cstdint>

#include "notation/move_text.h"
#include "search/searcher.h"

namespace kest {

void infoString(std::ostream& out, std::string_view text) {
  out << "info string " << text << '\n';
  out.flush();
}

std::string uciScoreText(Score score) {
  constexpr Score MATE_FOUND = EditionPolicy<Edition::Kestx>::MATE_FOUND;
  if (score > MATE_FOUND) return "mate " + std::to_string(std::max((MATE_SCORE - score + 1) / 2, 1));
  if (score < -MATE_FOUND) return "mate " + std::to_string(std::min(-(MATE_SCORE + score) / 2, -1));
  return "cp " + std::to_string(score);
}

void UciReporter::lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) {
  const std::int64_t ms = std::max<std::int64_t>(progress.elapsedMs, 0);
  const std::uint64_t nps = ms > 0 ? progress.nodes * 1000 / static_cast<std::uint64_t>(ms) : 0;
  out_ << "info depth " << depth << " score " << uciScoreText(score) << " nodes " << progress.nodes << " nps "
       << nps << " time " << ms;
  if (!line.empty()) {
    out_ << " pv";
    for (Move m : line) out_ << ' ' << coordinateText(m);
  }
  out_ << '\n';
  out_.flush();
}

}  // namespace kest
