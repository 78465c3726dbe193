#include "book/book_pruning.h"

#include <unistd.h>

#include <cstdint>

#include "book/checked_file.h"
#include "book/little_endian.h"
#include "book/opening_book.h"
#include "book/temporary_file.h"

namespace kest {
namespace {

// One pruned move in the temporary file: the signature of its position,
// then the move as the book file stores it.
constexpr std::size_t RECORD_BYTES = static_cast<std::size_t>(BOOK_SIGNATURE_SIZE + BOOK_MOVE_SIZE);

constexpr std::size_t WRITE_BUFFER = 1 << 20;

// Prints the line for a record of the temporary file that breaks its order.
void reportRecordOutOfOrder(std::ostream& out) { out << "ERROR FOUND WHILE READING THE TMP FILE!!\n"; }

// The moves that survive and the positions that keep them, written to the
// temporary file in book order.
Result<> writePrunedRecords(const OpeningPositions& book, std::int64_t positionThreshold,
                            TemporaryFile& temporary) {
  if (!temporary.open()) return failure(temporaryFileError(TemporaryFileFailure::Opening, temporary.name()));
  PositionedWriter w(temporary.fd(), 0, WRITE_BUFFER);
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
  if (w.flush()) return {};
  return failure(temporaryFileError(TemporaryFileFailure::Writing, temporary.name()));
}

// A move word that repeats the move just appended to the same position.
void reportRepeatedMove(std::ostream& out, std::size_t i, Key read, Key stored, std::uint32_t moveRead,
                        std::uint32_t moveStored) {
  out << "i=" << i << '\n';
  out << "signRead=" << static_cast<std::int32_t>(static_cast<std::uint32_t>(read)) << '\n';
  out << "openingPositions[i].signature=" << static_cast<std::int32_t>(static_cast<std::uint32_t>(stored))
      << '\n';
  out << "moveRead=" << moveRead << '\n';
  out << "openingPositions[i].move[j].move.uInt=" << moveStored << '\n';
  reportRecordOutOfOrder(out);
}

// Rebuilds the book from the temporary file; a record that breaks the
// order is reported on `out` and left out.
Result<> readPrunedRecords(OpeningPositions& book, const TemporaryFile& temporary, std::ostream& out) {
  const int fd = ::dup(temporary.fd());
  if (fd >= 0) ::lseek(fd, 0, SEEK_SET);
  CheckedReader in(fd);
  unsigned char b[RECORD_BYTES];
  CheckedReader::Result got;
  while ((got = in.read(b, RECORD_BYTES)) == CheckedReader::Result::Full) {
    const Key signature = readLittleEndian64(b);
    const BookMove move = decodeBookMove(b + BOOK_SIGNATURE_SIZE);
    const std::size_t last = book.size() - 1;
    if (book.empty() || signature > book.signature(last)) {
      book.addPosition(signature);
      book.addMove(move);
    } else if (signature < book.signature(last)) {
      reportRecordOutOfOrder(out);
    } else if (move.move == book.lastMove().move) {
      reportRepeatedMove(out, last, signature, book.signature(last), move.move, book.lastMove().move);
    } else {
      book.addMove(move);
    }
  }
  if (got != CheckedReader::Result::Failed) return {};  // a piece of a record at the end ends the reading
  book.clear();
  return failure(temporaryFileError(TemporaryFileFailure::Reading, temporary.name()));
}

}  // namespace

Result<> pruneBook(BookContext& c, const BookBuildLock&, int positionThreshold, int moveThreshold) {
  std::ostream& out = c.out;
  OpeningPositions book;
  out << "reading book file ... " << std::flush;
  const Result<std::string> loaded = c.book.loadBook(c.keys, book);
  if (!loaded) return failure(loaded.message());
  out << *loaded << "\ndone\n";
  out << "pruning moves ... " << std::flush;
  book.keepMovesIf([&](const BookMove& m) { return m.frequency > moveThreshold; });
  out << "done\n";
  out << "pruning positions/writing temp file ... " << std::flush;
  // The temporary file goes when the pruning ends, however it ends.
  TemporaryFile temporary(c.book.bookFileName);
  const Result<> written = writePrunedRecords(book, positionThreshold, temporary);
  book.clear();
  if (!written) return written;
  out << "done\n";
  out << "reading temp file ... " << std::flush;
  if (Result<> read = readPrunedRecords(book, temporary, out); !read) return read;
  temporary.close();
  out << "done\n";
  out << "writing book file ... " << std::flush;
  if (Result<> rewritten = c.book.writeBook(out, book, c.keys); !rewritten) return rewritten;
  out << "done\n";
  return {};
}

}  // namespace kest
