/*
 * Builds the text of a progress line and keeps it up to date in place on a terminal. The reader
 * reports games and offset through reading(), which limits how often the line is redrawn; stage()
 * draws at once, and clear() erases what is there.
 */
#include "book/build_progress.h"

#include <cstdio>

#include "core/stopwatch.h"

namespace kest {
namespace {

constexpr std::int64_t REDRAW_MS = 250;

}  // namespace

std::string readingProgressLine(std::int64_t games, std::int64_t done, std::int64_t total,
                                std::int64_t elapsedMs) {
  // A build less than a millisecond old counts as 1 ms, which keeps the division below from
  // failing.
  const std::int64_t ms = elapsedMs > 0 ? elapsedMs : 1;
  const long long perSecond = static_cast<long long>(games * 1000 / ms);
  char left[32] = "-";
  // The time left assumes a steady speed: 25 of 100 MB in 10000 ms gives 30 seconds, shown as
  // 0:30. With nothing read, or an offset beyond the total, the dash stays.
  if (done > 0 && total >= done) {
    const long long seconds = static_cast<long long>(
        static_cast<double>(ms) * static_cast<double>(total - done) / static_cast<double>(done) / 1000.0 +
        0.5);
    std::snprintf(left, sizeof left, "%lld:%02lld", seconds / 60, seconds % 60);
  }
  char line[160];
  std::snprintf(line, sizeof line, "%lld games, %.1f of %.1f MB, %lld games/s, %s left",
                static_cast<long long>(games), static_cast<double>(done) / 1048576.0,
                static_cast<double>(total) / 1048576.0, perSecond, left);
  return line;
}

BuildProgress::BuildProgress(std::ostream& terminal, bool shown, std::int64_t fileBytes)
    : terminal_(terminal), shown_(shown), fileBytes_(fileBytes), start_(monotonicMs()) {}

bool BuildProgress::reading(std::int64_t games, std::int64_t offset) {
  // Stored before the early returns, so stage() shows the latest count even if no redraw took
  // place.
  games_ = games;
  if (!shown_) return false;
  const std::int64_t now = monotonicMs();
  if (now - lastDrawn_ < REDRAW_MS) return false;
  lastDrawn_ = now;
  draw(readingProgressLine(games, offset, fileBytes_, now - start_));
  return true;
}

void BuildProgress::stage(const std::string& what) {
  if (shown_) draw(std::to_string(games_) + " games read; " + what + " ...");
}

void BuildProgress::draw(const std::string& line) {
  // Back to the left edge, the line, and the rest of an older line erased.
  terminal_ << '\r' << line << "\x1b[K" << std::flush;
  drawn_ = true;
}

void BuildProgress::clear() {
  if (!drawn_) return;
  terminal_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

}  // namespace kest
