/*
 * Collects recorded moves in one growable array and turns them into counted book positions by way
 * of a temporary file. The list is filled first, then flushGameRecords sorts it and writes each
 * record as 12 bytes, and readGameRecords reads the file back in one pass. That pass compares each
 * record only with the last position and move added, so it depends on the sort having put equal
 * records side by side. Once the counts are final, the moves of each position are ordered by
 * frequency.
 */
#include "book/game_records.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "book/checked_file.h"
#include "book/little_endian.h"

namespace kest {
namespace {

constexpr std::size_t FIRST_CAPACITY = 1 << 12;
constexpr std::size_t RECORD_BYTES = 12;

// Ascending signature as an unsigned number, then ascending move word. A
// function object, so that the sort can inline it.
struct RecordBefore {
  bool operator()(const GameMoveRecord& a, const GameMoveRecord& b) const {
    const Key sa = a.signature(), sb = b.signature();
    return sa != sb ? sa < sb : a.move < b.move;
  }
};

}  // namespace

void reportRecordOutOfOrder(std::ostream& out) { out << "ERROR FOUND WHILE READING THE TMP FILE!!\n"; }

void reportTemporaryFileError(std::ostream& out) {
  out << "Kest> error opening file: " << TEMPORARY_FILE_NAME << '\n';
  out.flush();
}

bool GameRecordList::grow() {
  // Doubling keeps the number of resizes small: 0 becomes 4096 records, then 8192, then 16384.
  const std::size_t wanted = capacity_ == 0 ? FIRST_CAPACITY : 2 * capacity_;
  // Without this test the byte count passed to realloc could wrap round and yield a block smaller
  // than capacity_ claims.
  if (wanted > SIZE_MAX / sizeof(GameMoveRecord)) return false;
  // The result goes into `p` first because a failed realloc leaves the old block allocated; data_
  // must go on owning it so that the records survive and clear() can free it.
  void* p = std::realloc(data_, wanted * sizeof(GameMoveRecord));
  if (p == nullptr) return false;
  data_ = static_cast<GameMoveRecord*>(p);
  capacity_ = wanted;
  return true;
}

void GameRecordList::sort() { std::sort(data_, data_ + size_, RecordBefore{}); }

// Also run by the destructor. Freeing a null pointer does nothing, so repeated calls are harmless,
// and the next push_back starts again from FIRST_CAPACITY.
void GameRecordList::clear() {
  std::free(data_);
  data_ = nullptr;
  size_ = capacity_ = 0;
}

bool flushGameRecords(GameRecordList& records, std::ostream& out) {
  out << "\nsorting tmp data ... " << std::flush;
  records.sort();
  out << "done \n";
  out << "saving tmp file ... " << std::flush;
  CheckedWriter w(openFileForRewriting(TEMPORARY_FILE_NAME));
  for (const GameMoveRecord& r : records) {
    unsigned char b[RECORD_BYTES];
    // With the low half first, the first eight bytes form one little-endian 64-bit number, which
    // readGameRecords reads in one go. Signature 0x0102030405060708 is stored as 08 07 06 05 04 03
    // 02 01.
    writeLittleEndian32(b, r.signatureLow);
    writeLittleEndian32(b + 4, r.signatureHigh);
    writeLittleEndian32(b + 8, r.move);
    w.write(b, RECORD_BYTES);
  }
  if (!w.finish(false)) {
    reportTemporaryFileError(out);
    return false;
  }
  out << "done\n";
  return true;
}

bool readGameRecords(OpeningPositions& positions, std::ostream& out) {
  out << "reading tmp file ... " << std::flush;
  positions.clear();
  CheckedReader in(openFileForReading(TEMPORARY_FILE_NAME));
  unsigned char b[RECORD_BYTES];
  CheckedReader::Result got;
  while ((got = in.read(b, RECORD_BYTES)) == CheckedReader::Result::Full) {
    const Key signature = readLittleEndian64(b);
    const std::uint32_t move = readLittleEndian32(b + 8);
    // The empty test must come first, since size() - 1 would wrap round with no positions. A new
    // position gets its first move at once, so lastMove() below has one to return.
    if (positions.empty() || signature > positions.signature(positions.size() - 1)) {
      positions.addPosition(signature);
      positions.addMove({move, 1, 0});
      continue;
    }
    BookMove& last = positions.lastMove();
    if (signature == positions.signature(positions.size() - 1) && move == last.move) {
      // The count stays at INT32_MAX once it gets there, as one more step would overflow a signed
      // integer.
      if (last.frequency < INT32_MAX) ++last.frequency;
    } else if (signature == positions.signature(positions.size() - 1) && move > last.move)
      positions.addMove({move, 1, 0});
    else
      reportRecordOutOfOrder(out);
  }
  // Any result but Full ends the loop, and only Failed rejects the data; the positions counted so
  // far are then dropped.
  if (got == CheckedReader::Result::Failed) {
    positions.clear();
    reportTemporaryFileError(out);
    return false;
  }
  out << "done\n";
  out << "emptying tmp file ... " << std::flush;
  // A failure here is printed but does not change the return value, because the records have
  // already been counted.
  if (CheckedWriter(openFileForRewriting(TEMPORARY_FILE_NAME)).finish(false))
    out << "done\n";
  else
    reportTemporaryFileError(out);
  out << "sorting moves ... " << std::flush;
  sortMovesByFrequency(positions);
  out << "done\n";
  return true;
}

// Equal frequencies are not kept in their incoming order. For moves a, b, c, d with frequencies 5,
// 5, 9, 5, the pass with gap 2 swaps a and c, giving c, b, a, d, and the pass with gap 1 leaves
// that alone, so b ends up before a. A stable sort would give c, a, b, d.
void sortMovesByFrequency(OpeningPositions& positions) {
  for (std::size_t i = 0; i < positions.size(); ++i) {
    std::span<BookMove> m = positions.moves(i);
    // Signed, because `k` steps below zero to end the inner loop; an unsigned index would wrap
    // round and read outside the span.
    const std::ptrdiff_t q = static_cast<std::ptrdiff_t>(m.size());
    for (std::ptrdiff_t gap = q / 2; gap > 0; gap /= 2)
      for (std::ptrdiff_t j = gap; j < q; ++j)
        for (std::ptrdiff_t k = j - gap; k >= 0 && m[k].frequency < m[k + gap].frequency; k -= gap)
          std::swap(m[k], m[k + gap]);
  }
}

}  // namespace kest
