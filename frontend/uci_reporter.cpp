#include "frontend/uci_reporter.h"

#include <algorithm>
#include <cstdint>

#include "core/attack_test.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"
#include "search/editions.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;
constexpr Score MATE_FOUND = EditionPolicy<KX>::MATE_FOUND;

std::string mateText(int moves) { return "mate " + std::to_string(moves); }

}  // namespace

void infoString(std::ostream& out, std::string_view text) {
  out << "info string " << text << '\n';
  out.flush();
}

std::string uciScoreText(Score score) {
  if (score > MATE_FOUND) return mateText(std::max((MATE_SCORE - score + 1) / 2, 1));
  if (score < -MATE_FOUND) return mateText(std::min(-(MATE_SCORE + score) / 2, -1));
  return "cp " + std::to_string(score);
}

std::string uciScoreText(Score score, std::size_t linePlies, bool lineMates) {
  if (score >= -MATE_FOUND && score <= MATE_FOUND) return "cp " + std::to_string(score);
  const int length = static_cast<int>(std::min<std::size_t>(linePlies, 1000));
  // A line that ends in mate shows who mates and in how many plies: the
  // side to move when it made the last move.
  if (lineMates && length > 0) return mateText(length % 2 == 1 ? (length + 1) / 2 : -length / 2);
  if (score > 0) {
    // The side to move mates with an odd ply after the line's end.
    const int claimed = MATE_SCORE - score;
    const int least = length % 2 == 0 ? length + 1 : length + 2;
    return mateText((std::max(claimed, least) + 1) / 2);
  }
  // The side to move is mated on an even ply after the line's end.
  const int claimed = MATE_SCORE + score;
  const int least = length % 2 == 1 ? length + 1 : length + 2;
  return mateText(-std::max({claimed, least, 2}) / 2);
}

bool lineEndsInMate(const Board& position, const MoveList& line) {
  if (line.empty()) return false;
  Board board = position;
  MoveList scratch = makeMoveList();
  for (Move m : line) {
    const Move legal = findLegalMove<KX>(board, m, scratch);
    if (legal.isNull()) return false;
    makeMove<KX>(board, legal);
  }
  generateLegalMoves<KX>(board, scratch);
  return scratch.empty() && inCheck(board);
}

MoveList lineToMate(const Board& position, const MoveList& line, const TranspositionTable& table) {
  Board board = position;
  MoveList scratch = makeMoveList();
  MoveList extended = makeMoveList();
  for (Move m : line) {
    const Move legal = findLegalMove<KX>(board, m, scratch);
    if (legal.isNull()) return line;
    makeMove<KX>(board, legal);
    extended.push_back(legal);
  }
  for (std::size_t added = 0;; ++added) {
    generateLegalMoves<KX>(board, scratch);
    if (scratch.empty()) return inCheck(board) ? extended : line;
    if (added == MATE_LINE_EXTENSION) return line;
    const auto probe = table.probeEntry(board);
    if (!probe.found() || !probe.hasMove()) return line;
    const Move legal = findLegalMove<KX>(board, probe.move(), scratch);
    if (legal.isNull()) return line;
    makeMove<KX>(board, legal);
    extended.push_back(legal);
  }
}

MoveList lineCompleted(const Board& position, const MoveList& line, const TranspositionTable& table,
                       std::size_t plies) {
  if (line.size() >= plies) return line;
  Board board = position;
  MoveList scratch = makeMoveList();
  MoveList completed = makeMoveList();
  for (Move m : line) {
    const Move legal = findLegalMove<KX>(board, m, scratch);
    if (legal.isNull()) return line;
    makeMove<KX>(board, legal);
    completed.push_back(legal);
  }
  while (completed.size() < plies) {
    const auto probe = table.probeEntry(board);
    if (!probe.found() || !probe.hasMove()) break;
    const Move legal = findLegalMove<KX>(board, probe.move(), scratch);
    if (legal.isNull()) break;
    makeMove<KX>(board, legal);
    completed.push_back(legal);
  }
  return completed;
}

void UciReporter::lineFound(const MoveList& line, int depth, Score score, const SearchProgress& progress) {
  const std::int64_t ms = std::max<std::int64_t>(progress.elapsedMs, 0);
  const std::uint64_t nps = ms > 0 ? progress.nodes * 1000 / static_cast<std::uint64_t>(ms) : 0;
  // A mate is shown with the line that ends in it, when the table has the
  // rest of that line. Any other line goes as far as the depth when the
  // table has the rest; one that is still only the beginning of the line
  // shown last (the table lost the rest) is shown as that line.
  const bool mate = score > MATE_FOUND || score < -MATE_FOUND;
  MoveList shown = mate ? lineToMate(root_, line, table_)
                        : lineCompleted(root_, line, table_, static_cast<std::size_t>(std::max(depth, 0)));
  const std::size_t index = static_cast<std::size_t>(std::max(progress.pvIndex, 1)) - 1;
  if (lastShown_.size() <= index) lastShown_.resize(index + 1);
  MoveList& last = lastShown_[index];
  if (!mate && shown.size() < last.size() && std::equal(shown.begin(), shown.end(), last.begin()))
    shown = last;
  last = shown;
  out_ << "info depth " << depth << " seldepth " << std::max(progress.selDepth, depth);
  if (multiPv_ > 1) out_ << " multipv " << progress.pvIndex;
  out_ << " score " << uciScoreText(score, shown.size(), mate && lineEndsInMate(root_, shown)) << " nodes "
       << progress.nodes << " nps " << nps << " hashfull " << table_.permilleUsed() << " time " << ms;
  if (!shown.empty()) {
    out_ << " pv";
    for (Move m : shown) out_ << ' ' << coordinateText(m);
  }
  out_ << '\n';
  out_.flush();
}

void UciReporter::rootMoveStarted(Move m, int number, int depth, const SearchProgress& progress) {
  const std::int64_t ms = progress.elapsedMs;
  if (ms < CURRMOVE_FROM_MS) {
    lastCurrMoveMs_ = -1;  // a new search, or early in this one
    return;
  }
  if (lastCurrMoveMs_ >= 0 && ms - lastCurrMoveMs_ < CURRMOVE_EVERY_MS) return;
  lastCurrMoveMs_ = ms;
  out_ << "info depth " << depth << " currmove " << coordinateText(m) << " currmovenumber " << number << '\n';
  out_.flush();
}

}  // namespace kest
