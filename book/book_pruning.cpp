#include "book/book_pruning.h"

#include <cstdint>

#include "book/checked_file.h"
#include "book/game_records.h"
#include "book/little_endian.h"

namespace kest {
namespace {

constexpr std::size_t RECORD_BYTES = 17;

// The moves that survive and the positions that keep them, written to the
// temporary file in book order.
bool writePrunedRecords(const OpeningPositions& book, std::int64_t positionThreshold, std::ostream& out) {
  CheckedWriter w(openFileForRewriting(TEMPORARY_FILE_NAME));
  for (std::size_t i = 0; i < book.size(); ++i) {
    std::int64_t sum = 0;
    for (const BookMove& m : book.moves(i)) sum += m.frequency;
    if (sum <= positionThreshold || book.moves(i).empty()) continue;
    for (const BookMove& m : book.moves(i)) {
      w.put64(book.signature(i));
      w.put32(m.move);
      w.put32(static_cast<std::uint32_t>(m.frequency));
      w.put8(m.reserved);
    }
  }
  if (w.finish(false)) return true;
  reportTemporaryFileError(out);
  return false;
}

// A move word that repeats the move just appended to the same position.
void reportRepeatedMove(std::ostream& out, std::size_t i, Key read, Key stored, std::uint32_t moveRead,
                        std::uint32_t moveStored) {
  out << "i=" << i << '\n';
  out << "signRead=" << static_cast<std::int32_t>(static_cast<std::uint32_t>(read)) << '\n';
  out << "openingPositions[i].signature=" << static_cast<std::int32_t>(static_cast<std::uint32_t>(stored)) << '\n';
  out << "moveRead=" << moveRead << '\n';
  out << "openingPositions[i].move[j].move.uInt=" << moveStored << '\n';
  out << "ERROR FOUND WHILE READING THE TMP FILE!!\n";
}

// Rebuilds the book from the temporary file.
bool readPrunedRecords(OpeningPositions& book, std::ostream& out) {
  CheckedReader in(openFileForReading(TEMPORARY_FILE_NAME));
  unsigned char b[RECORD_BYTES];
  CheckedReader::Result got;
  while ((got = in.read(b, RECORD_BYTES)) == CheckedReader::Result::Full) {
    const PrunedMoveRecord r{readLittleEndian64(b),
                             {readLittleEndian32(b + 8), static_cast<std::int32_t>(readLittleEndian32(b + 12)), b[16]}};
    const std::size_t last = book.size() - 1;
    if (book.empty() || r.signature > book.signature(last)) {
      book.addPosition(r.signature);
      book.addMove(r.move);
    } else if (r.signature < book.signature(last)) {
      out << "ERROR FOUND WHILE READING THE TMP FILE!!\n";
    } else if (r.move.move == book.lastMove().move) {
      reportRepeatedMove(out, last, r.signature, book.signature(last), r.move.move, book.lastMove().move);
    } else {
      book.addMove(r.move);
    }
  }
  if (got != CheckedReader::Result::Failed) return true;  // a piece of a record at the end ends the reading
  book.clear();
  reportTemporaryFileError(out);
  return false;
}

}  // namespace

bool pruneBook(BookContext& c, int positionThreshold, int moveThreshold) {
  std::ostream& out = c.out;
  OpeningPositions book;
  out << "reading book file ... " << std::flush;
  if (!c.book.loadBook(out, c.keys, book)) {
    out << "Kest> error opening file: " << c.book.bookFileName << '\n';
    return false;
  }
  out << "done\n";
  out << "pruning moves ... " << std::flush;
  book.keepMovesIf([&](const BookMove& m) { return m.frequency > moveThreshold; });
  out << "done\n";
  out << "pruning positions/writing temp file ... " << std::flush;
  const bool written = writePrunedRecords(book, positionThreshold, out);
  book.clear();
  if (!written) return false;
  out << "done\n";
  out << "reading temp file ... " << std::flush;
  if (!readPrunedRecords(book, out)) return false;
  out << "done\n";
  out << "writing book file ... " << std::flush;
  if (!c.book.writeBook(out, book, c.keys)) return false;
  out << "done\n";
  return true;
}

}  // namespace kest
