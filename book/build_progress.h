#pragma once
// The progress line of a long book build on a terminal: games read, how
// much of the file, games per second and the time left, rewritten in
// place a few times a second, then the stage after the reading. Nothing is
// shown when the line is switched off (the output is no terminal).

#include <cstdint>
#include <ostream>
#include <string>

namespace kest {

// "12345 games, 35.2 of 812.4 MB, 23456 games/s, 0:34 left" for `games`
// games and `done` of `total` bytes read in `elapsedMs`.
std::string readingProgressLine(std::int64_t games, std::int64_t done, std::int64_t total,
                                std::int64_t elapsedMs);

class BuildProgress {
 public:
  // Shows the line on `terminal` when `shown`; `fileBytes` is the size of
  // the file read.
  BuildProgress(std::ostream& terminal, bool shown, std::int64_t fileBytes);
  ~BuildProgress() { clear(); }
  BuildProgress(const BuildProgress&) = delete;
  BuildProgress& operator=(const BuildProgress&) = delete;

  // The reading has come to this game and this offset; redrawn when the
  // last drawing is old enough. True when it was redrawn.
  bool reading(std::int64_t games, std::int64_t offset);
  // A later stage ("sorting", "writing the book").
  void stage(const std::string& what);
  // Removes the line, so that other output starts at the left edge.
  void clear();

 private:
  void draw(const std::string& line);

  std::ostream& terminal_;
  bool shown_;
  std::int64_t fileBytes_;
  std::int64_t start_;
  std::int64_t lastDrawn_ = -1000000;
  std::int64_t games_ = 0;
  bool drawn_ = false;
};

}  // namespace kest
