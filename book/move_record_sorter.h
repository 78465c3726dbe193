#pragma once
// Sorting the moves recorded from PGN games in bounded memory. Each record
// is the signature of the position before a move and the move word. The
// records go into one buffer; when it is full it is sorted (on several
// threads) and equal records are merged into one with a count. A buffer
// that stays more than half full is written to the temporary file as a
// sorted run and emptied. At the end the runs are merged, and the records
// come out once in ascending order of signature and move word, each with
// the number of times it was recorded - as often as the caller asks.
//
// Every record is sorted O(log n) times at most and written to the
// temporary file once, unless there are more runs than can be merged at
// once (thousands), which costs one more pass over them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "book/temporary_file.h"
#include "core/types.h"

namespace kest {

// One record as the buffer and the temporary file hold it, 12 bytes: the
// signature and, in `word`, the move word shifted up by 8 bits above the
// count less one (1 to 256). Equal positions and moves sort next to each
// other whatever their counts.
struct GameMoveRecord {
  std::uint32_t signatureLow = 0;
  std::uint32_t signatureHigh = 0;
  std::uint32_t word = 0;

  static GameMoveRecord of(Key signature, std::uint32_t move, std::uint32_t count = 1) {
    return {static_cast<std::uint32_t>(signature), static_cast<std::uint32_t>(signature >> 32),
            ((move & 0xFFFFFF) << 8) | ((count - 1) & 0xFF)};
  }
  Key signature() const { return (static_cast<Key>(signatureHigh) << 32) | signatureLow; }
  std::uint32_t move() const { return word >> 8; }
  std::uint32_t count() const { return (word & 0xFF) + 1; }
};
static_assert(sizeof(GameMoveRecord) == 12, "a game move record is 12 bytes");

class MoveRecordSorter {
 public:
  // Holds at most `memoryBytes` (at least a few thousand records' worth)
  // and sorts on `threads` threads. The runs go to `temporary`, which is
  // opened when the first run is written unless it is open already.
  // `mergeWidth` limits how many runs are merged at once (0: as many as
  // the memory allows).
  MoveRecordSorter(std::size_t memoryBytes, unsigned threads, TemporaryFile& temporary,
                   std::size_t mergeWidth = 0);

  // Adds one record. False when a run had to be written and the temporary
  // file failed; `failure()` then says how.
  bool add(Key signature, std::uint32_t move);

  // Sorts what is in the buffer and, when there are runs on the disk,
  // writes it as the last one and merges the runs down to one pass.
  bool finish();

  // Hands every distinct (signature, move word) in ascending order with
  // its count to `each`. May be called again after finish(). False when
  // the temporary file could not be read.
  bool forEach(const std::function<void(Key signature, std::uint32_t move, std::uint64_t count)>& each);

  std::uint64_t recorded() const { return recorded_; }
  std::size_t runs() const { return runs_.size(); }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  TemporaryFileFailure failure() const { return failure_; }

 private:
  struct Run {
    std::int64_t offset = 0;
    std::uint64_t records = 0;
  };

  void compact();
  bool spill();
  bool mergeRuns(const std::vector<Run>& from, const std::function<bool(const GameMoveRecord&)>& each);
  bool mergeDownTo(std::size_t width);
  std::size_t readBufferRecords(std::size_t runs) const;

  std::size_t memoryBytes_;
  unsigned threads_;
  TemporaryFile& temporary_;
  std::size_t mergeWidth_;
  std::vector<GameMoveRecord> buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::vector<Run> runs_;
  std::int64_t fileEnd_ = 0;
  std::uint64_t recorded_ = 0;
  std::uint64_t bytesWritten_ = 0;
  TemporaryFileFailure failure_ = TemporaryFileFailure::Writing;
};

}  // namespace kest
