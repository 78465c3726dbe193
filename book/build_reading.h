#pragma once
// What every book build from a PGN file does while it reads the games: it
// takes the games and their records from the reading (on several threads,
// handed over in the order of the file), shows the progress line on a
// terminal, flushes the output now and then, keeps the first failure, and
// stops the reading when it fails or is told to stop.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>

#include "book/build_progress.h"
#include "book/pgn_reader.h"
#include "core/display.h"
#include "core/hash_keys.h"
#include "core/result.h"

namespace kest {

// The memory a build holds at most unless told otherwise: records of 12
// bytes, so about 16 million of them sort in memory and most collections
// never need the temporary file, while any machine that runs the engine
// (whose default hash table takes 123 MB) has it to spare.
inline constexpr std::size_t DEFAULT_BUILD_MEMORY = std::size_t{256} << 20;

// The processor's threads (1 when it does not say).
unsigned defaultBuildThreads();

struct BookBuildOptions {
  unsigned threads = defaultBuildThreads();        // reading the PGN and sorting
  std::size_t memoryBytes = DEFAULT_BUILD_MEMORY;  // records, reading ahead and merging together
  std::size_t mergeWidth = 0;                      // runs merged at once; 0: as many as the memory allows
  std::ostream* progress = nullptr;                // where the progress line goes, if anywhere
  bool points = true;                              // a point per game and the lines every 10000 games
  const std::atomic<bool>* stop = nullptr;         // raised: the build ends as soon as it can
};

// How a build shares its memory: what the reading threads hold ahead of
// the calling thread takes a sixteenth, the sorting buffer eleven
// sixteenths (then, while the runs are merged, their read buffers), and
// the rest is left for the batches being filled, the book writer's
// buffers and the program itself.
inline std::size_t readAheadBytes(std::size_t memory) { return memory / 16; }
inline std::size_t sortingBytes(std::size_t memory) { return memory / 16 * 11; }

// The line of a build that was told to stop.
inline constexpr const char* BUILD_STOPPED = "Kest> book build stopped: the book is left as it was";

class BuildReading : public PgnRecorder {
 public:
  // Prints on `out`, shows the progress of reading a file of `fileBytes`.
  BuildReading(std::ostream& out, const BookBuildOptions& options, std::int64_t fileBytes);

  // Reads the games of the PGN file `fd` of `size` bytes as `how` says, on
  // the options' threads; the progress line is gone afterwards. The
  // reading threads run ahead by at most their share of the memory, less
  // in proportion when the sorting got only `memoryShare` of the memory it
  // asked for, which a line says first.
  void readGames(int fd, std::int64_t size, const HashKeys& keys, const BoardOrientation& orientation,
                 const PgnReading& how, double memoryShare);

  void gameBegins(std::int64_t offset) final;
  std::ostream& report() override { return out_; }
  bool stopped() const final { return failed() || stopRequested(); }

 protected:
  // Called as the game with this number (from 1) begins.
  virtual void onGame(std::int64_t /*games*/) {}

  bool failed() const { return !failure_.empty(); }
  // Keeps the first failure.
  void fail(const std::string& message) {
    if (!failed()) failure_ = message;
  }
  bool stopRequested() const { return options_.stop && options_.stop->load(std::memory_order_relaxed); }
  // Why the build cannot go on: the stop, or the first failure kept.
  Failure whyStopped() const { return failure(stopRequested() || !failed() ? BUILD_STOPPED : failure_); }

  std::ostream& out() { return out_; }
  BuildProgress& progress() { return progress_; }
  // True when the progress line stands on the terminal the output goes to
  // (its lines take the line's place, and a stage is not shown there).
  bool progressOnOutput() const { return options_.progress && !options_.points; }
  // Shows a stage after the reading on the progress line, where that does
  // not share the output's terminal.
  void stage(const std::string& what) {
    if (!progressOnOutput()) progress_.stage(what);
  }
  const BookBuildOptions& options() const { return options_; }
  std::int64_t games() const { return games_; }

 private:
  // Writes through to another stream buffer, first taking the progress
  // line off the terminal the text goes to.
  class ClearingBuffer : public std::streambuf {
   public:
    ClearingBuffer(std::streambuf* target, BuildProgress& progress) : target_(target), progress_(progress) {}

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* p, std::streamsize n) override;
    int sync() override { return target_->pubsync(); }

   private:
    std::streambuf* target_;
    BuildProgress& progress_;
  };

  void idle();

  const BookBuildOptions& options_;
  BuildProgress progress_;
  ClearingBuffer clearing_;
  std::ostream out_;
  std::int64_t games_ = 0;
  std::int64_t offset_ = 0;
  std::int64_t lastFlush_;
  std::string failure_;
};

}  // namespace kest
