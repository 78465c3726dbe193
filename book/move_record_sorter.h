#pragma once
// Sorting the moves recorded from PGN games in bounded memory
// (book/run_sorter.h). Each record is the signature of the position before
// a move and the move word; equal records are merged into one with a
// count, and they come out once in ascending order of signature and move
// word, each with the number of times it was recorded.
//
// Every record is sorted O(log n) times at most and written to the
// temporary file once, unless there are more runs than can be merged at
// once (thousands), which costs one more pass over them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "book/run_sorter.h"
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

inline bool sameMove(const GameMoveRecord& a, const GameMoveRecord& b) {
  return a.signatureLow == b.signatureLow && a.signatureHigh == b.signatureHigh && a.move() == b.move();
}

// Writes `count` of one record as records of at most 256 each, at `out`;
// returns how many were written.
inline std::size_t emitCounted(GameMoveRecord* out, GameMoveRecord r, std::uint64_t count) {
  std::size_t n = 0;
  while (count > 0) {
    const std::uint32_t part = count > 256 ? 256 : static_cast<std::uint32_t>(count);
    out[n++] = GameMoveRecord::of(r.signature(), r.move(), part);
    count -= part;
  }
  return n;
}

// How the records of this program's books are sorted: by signature, then
// by move word, equal positions and moves merged into counted records.
struct GameMoveRecords {
  using Record = GameMoveRecord;
  static bool before(const GameMoveRecord& a, const GameMoveRecord& b) {
    if (a.signatureHigh != b.signatureHigh) return a.signatureHigh < b.signatureHigh;
    if (a.signatureLow != b.signatureLow) return a.signatureLow < b.signatureLow;
    return a.word < b.word;
  }
  static unsigned bucketOf(const GameMoveRecord& r) { return r.signatureHigh >> 24; }
  static std::size_t settle(GameMoveRecord* records, std::size_t n);
  // Merges equal positions and moves as runs are merged, into records of
  // up to 256 each.
  struct Merger {
    template <class Emit>
    void put(const GameMoveRecord& r, Emit& emit) {
      if (count > 0 && sameMove(r, last) && count + r.count() <= 256 * 8) {
        count += r.count();
        return;
      }
      flush(emit);
      last = r;
      count = r.count();
    }
    template <class Emit>
    void flush(Emit& emit) {
      if (count == 0) return;
      GameMoveRecord out[8];
      const std::size_t k = emitCounted(out, last, count);
      for (std::size_t i = 0; i < k; ++i) emit(out[i]);
      count = 0;
    }
    GameMoveRecord last{};
    std::uint64_t count = 0;
  };
};

class MoveRecordSorter {
 public:
  // Holds at most `memoryBytes` (at least a few thousand records' worth)
  // and sorts on `threads` threads. The runs go to `temporary`, which is
  // opened when the first run is written unless it is open already.
  // `mergeWidth` limits how many runs are merged at once (0: as many as
  // the memory allows); a raised `cancel` flag ends the work early.
  MoveRecordSorter(std::size_t memoryBytes, unsigned threads, TemporaryFile& temporary,
                   std::size_t mergeWidth = 0, const std::atomic<bool>* cancel = nullptr)
      : sorter_(memoryBytes, threads, temporary, mergeWidth, cancel) {}

  // The memory the sorting holds at most (0: none could be had).
  std::size_t memoryBytes() const { return sorter_.memoryBytes(); }
  double memoryShare() const { return sorter_.memoryShare(); }

  // Adds one record. False when a run had to be written and the temporary
  // file failed; `failure()` then says how.
  bool add(Key signature, std::uint32_t move) { return sorter_.add(GameMoveRecord::of(signature, move)); }

  // Sorts what is in the buffer and, when there are runs on the disk,
  // writes it as the last one and merges the runs down to one pass.
  bool finish() { return sorter_.finish(); }

  // Hands every distinct (signature, move word) in ascending order with
  // its count to `each`. May be called again after finish(). False when
  // the temporary file could not be read.
  bool forEach(const std::function<void(Key signature, std::uint32_t move, std::uint64_t count)>& each);

  std::uint64_t recorded() const { return sorter_.recorded(); }
  std::size_t runs() const { return sorter_.runs(); }
  std::uint64_t bytesWritten() const { return sorter_.bytesWritten(); }
  TemporaryFileFailure failure() const { return sorter_.failure(); }

 private:
  RunSorter<GameMoveRecords> sorter_;
};

}  // namespace kest
