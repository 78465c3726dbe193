#pragma once
// The moves collected from PGN games while a book is built: one record per
// recorded move (the signature of the position before it and the move
// word), kept in memory, sorted and saved to the temporary file, then read
// back and counted into book positions with their frequencies.

#include <cstddef>
#include <cstdint>
#include <ostream>

#include "book/opening_positions.h"
#include "core/types.h"

namespace kest {

// The temporary file of book creation and pruning, in the current
// directory. It is never handed to a shell.
inline constexpr const char* TEMPORARY_FILE_NAME = "~$kestx.tmp";

// Prints the failure of any step with the temporary file.
void reportTemporaryFileError(std::ostream& out);

// Prints the line for a record of the temporary file that breaks its order.
void reportRecordOutOfOrder(std::ostream& out);

// One recorded move, 12 bytes in memory as in the temporary file.
struct GameMoveRecord {
  std::uint32_t signatureLow = 0;
  std::uint32_t signatureHigh = 0;
  std::uint32_t move = 0;  // low 24 bits of the Move

  static GameMoveRecord of(Key signature, std::uint32_t move) {
    return {static_cast<std::uint32_t>(signature), static_cast<std::uint32_t>(signature >> 32),
            move & 0xFFFFFF};
  }
  Key signature() const { return (static_cast<Key>(signatureHigh) << 32) | signatureLow; }
};
static_assert(sizeof(GameMoveRecord) == 12, "a game move record is 12 bytes");

// The records of one book creation. They live in one block that is
// resized in place (the C library remaps a large block rather than copying
// it), so that the list costs 12 bytes per record and no more while it
// grows.
class GameRecordList {
 public:
  GameRecordList() = default;
  ~GameRecordList() { clear(); }
  GameRecordList(const GameRecordList&) = delete;
  GameRecordList& operator=(const GameRecordList&) = delete;

  // Appends a record; false when no memory can be had for it.
  bool push_back(const GameMoveRecord& r) {
    if (size_ == capacity_ && !grow()) return false;
    data_[size_++] = r;
    return true;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const GameMoveRecord* begin() const { return data_; }
  const GameMoveRecord* end() const { return data_ + size_; }
  const GameMoveRecord& operator[](std::size_t i) const { return data_[i]; }

  // Ascending signature (unsigned), and ascending move word within one
  // signature. Equal keys are equal records, so any sort gives this order.
  void sort();

  // Empties the list and gives its memory back.
  void clear();

 private:
  bool grow();

  GameMoveRecord* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Sorts the list and rewrites the temporary file with every record of it,
// printing the progress. False, with the error line printed, when the file
// cannot be written.
bool flushGameRecords(GameRecordList& records, std::ostream& out);

// Counts the sorted records of the temporary file into positions with their
// moves and frequencies, empties the file and orders each position's moves
// by frequency. A record out of order is reported and dropped. False, with
// the error line printed and `positions` empty, when the file cannot be
// read.
bool readGameRecords(OpeningPositions& positions, std::ostream& out);

// Orders the moves of every position by descending frequency with the
// Shell sort whose handling of equal frequencies fixes the book's bytes.
void sortMovesByFrequency(OpeningPositions& positions);

}  // namespace kest
