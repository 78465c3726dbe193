#pragma once
// The opening book file: a header with the signature keys, the sorted
// position signatures, their move addresses and the book moves. This file
// owns the open book and its header, reading one entry at a time from the
// file, writing a whole new book, and reading one back whole. The file
// named may also be a polyglot book (book/polyglot_book.h), which is told
// apart by its contents and looked up in its own way.

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "book/book_file_writer.h"
#include "book/opening_positions.h"
#include "book/polyglot_book.h"
#include "core/file_handle.h"
#include "core/hash_keys.h"
#include "core/result.h"

namespace kest {

// A book move as the file stores it in BOOK_MOVE_SIZE bytes: the move
// word and the frequency (little-endian), then the reserved byte.
BookMove decodeBookMove(const unsigned char* bytes);

// Where a position's moves lie in the file.
struct BookAddress {
  std::uint32_t address = 0;  // file offset of the first move
  std::int64_t count = 0;     // number of moves
};

// The header fields of a book file: the version, the number of positions,
// the sizes of sections 2 to 4 and the offsets of sections 2 and 3.
struct BookHeader {
  std::int32_t version = 0;
  std::int32_t positions = 0;
  std::int32_t section2Size = 0;
  std::int32_t section3Size = 0;
  std::int32_t section4Size = 0;
  std::int32_t section2Offset = 0;
  std::int32_t section3Offset = 0;
};

// The book file and its settings: the name, the threshold and selectivity
// of the choice, and the header of the book last opened or written.
class OpeningBook {
 public:
  std::string bookFileName = "book.bk";
  int bookThreshold = 5;
  int bookSelectivity = 50;
  // A polyglot book plays its move of the highest weight instead of one
  // chosen at random in proportion to the weights.
  bool bestBookMove = false;

  // The header of the book last opened (the version alone when that book
  // was refused for its version) or written.
  const BookHeader& header() const { return header_; }

  // True when the last open found a valid book of this program (the book
  // menu and the header work on such a book only).
  bool isOpen() const { return open_; }

  // True when the last open found a polyglot book.
  bool isPolyglot() const { return polyglot_.has_value(); }

  // Opens bookFileName for reading and checks it. A valid book replaces
  // `keys` with the copy it stores and gives the lines to show ("Opening
  // book: " and the name, then the size, the last without its line end);
  // a polyglot book leaves them as they are and gives the name and its
  // number of entries; a missing, foreign, damaged or truncated file leaves
  // them unchanged and the book closed, and fails with the lines of the
  // warning.
  Result<std::string> open(HashKeys& keys);

  // The entries of `key` in the open polyglot book, in the order of the
  // file; none without a polyglot book.
  std::vector<PolyglotEntry> polyglotEntriesOf(Key key) const;

  void close();

  // Signature i of section 2 (0 <= i < positions); false when it cannot
  // be read.
  bool readBookSignature(std::int64_t i, Key& signature) const;

  // Address i and the number of moves of position i. False when the two
  // addresses cannot be read or do not describe moves inside section 4.
  bool readBookAddress(std::int64_t i, BookAddress& where) const;

  // Empties `moves` and appends the moves stored there; stops early when
  // the file ends.
  void readBookMoves(const BookAddress& where, std::vector<BookMove>& moves) const;

  // File size in KB as the header gives it.
  std::int64_t sizeInKilobytes() const;

  // Number of book moves: from the addresses of the first and last
  // positions; 0 without positions or when they cannot be read.
  std::int64_t totalBookMoves() const;

  // Writes a complete book of `book` with `keys`, printing the size of
  // each section on `out` once the new file is there. The new file is
  // written beside the old one and renamed over it only when every write,
  // the flush and the close succeeded; on failure it is removed and the
  // old file is left as it was. After success the old file is closed;
  // callers open the new one.
  Result<> writeBook(std::ostream& out, const OpeningPositions& book, const HashKeys& keys);

  // The same for a book of n positions and m moves that `fill` hands to
  // the writer in order; nothing is put in place when `fill` fails either.
  Result<> writeBook(std::ostream& out, std::int64_t n, std::int64_t m, const HashKeys& keys,
                     const std::function<Result<>(BookFileWriter&)>& fill);

  // Opens the book for reading again (which takes its keys over) and reads
  // all of it into `book`; gives the lines the opening shows. Fails, with
  // `book` empty, when the book does not open or its addresses do not
  // describe its moves; the failure then holds what the opening showed and
  // "Kest> error opening file: " with the name.
  Result<std::string> loadBook(HashKeys& keys, OpeningPositions& book);

 private:
  // Reads n bytes at an absolute offset; false on a short read.
  bool readAt(std::int64_t offset, unsigned char* buffer, std::size_t n) const;
  // Reads `count` records of `size` bytes from `offset` on and hands each to
  // `each`; false on a short read.
  bool readRecords(std::int64_t offset, std::int64_t count, std::int64_t size,
                   const std::function<void(const unsigned char*)>& each) const;

  FileHandle file_;
  std::int64_t fileSize_ = 0;
  bool open_ = false;
  BookHeader header_;
  std::optional<PolyglotFile> polyglot_;
};

// Prints what an opening found, the lines of the book or of the warning,
// and flushes; true when the book opened.
bool showOpening(std::ostream& out, const Result<std::string>& opening);

// The statistics of the open book: name, version, moves, positions and
// file size.
void printBookStatistics(const OpeningBook& book, std::ostream& out);

}  // namespace kest
