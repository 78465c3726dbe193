/*
 * Checks, reads and writes opening book files for OpeningBook. Opening tells a book of this
 * program from a polyglot book by its contents, and copies the keys out only once header, key
 * table and outer addresses agree with the file size. Lookups then go from a position's index to
 * its signature, its address pair and its moves, with file reads going through readAt. Signature
 * and address lookups need a successful open first, as open_ guards them. Writing goes through a
 * BookFileWriter and ends with the book closed, so it must be opened again before lookups.
 */
#include "book/opening_book.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <sstream>

#include "book/checked_file.h"
#include "book/little_endian.h"

namespace kest {
namespace {

// The id, the version and six more 32-bit fields take 4 + 4 + 24 = 32 bytes, and the keys follow
// directly.
constexpr std::int64_t KEY_TABLE_OFFSET = 32;
// 64 squares with 16 piece codes of 8 bytes each, then the side key: 8192 + 8 = 8200 bytes.
constexpr std::size_t KEY_TABLE_BYTES = 64 * 16 * 8 + 8;
constexpr std::size_t READ_CHUNK = 1 << 20;

// Keys that can tell positions apart: none of those the signatures use (the
// side key and the keys of the twelve men on every square) is zero, and no
// two of them are equal. A table of zeros, for instance, would give every
// position the same signature.
bool usableKeys(const HashKeys& keys) {
  std::vector<Key> used;
  used.reserve(64 * 12 + 1);
  used.push_back(keys.KEY_BLACK_TO_MOVE);
  for (const auto& square : keys.KEY)
    for (Piece p = 0; p < 16; ++p)
      if (isPiece(p)) used.push_back(square[p]);
  // Sorting puts equal keys side by side and the smallest first, so one look at the front and one
  // pass over neighbours settle both rules.
  std::sort(used.begin(), used.end());
  return used.front() != 0 && std::adjacent_find(used.begin(), used.end()) == used.end();
}

}  // namespace

// Reads bytes 0 to 8, so the caller must supply nine. The frequency is taken as a signed number.
BookMove decodeBookMove(const unsigned char* b) {
  return {readLittleEndian32(b), static_cast<std::int32_t>(readLittleEndian32(b + 4)), b[8]};
}

// Leaves header_ alone, so header() and sizeInKilobytes() still answer for the last book, while
// readBookSignature and readBookAddress refuse because open_ is false.
void OpeningBook::close() {
  file_.reset();
  open_ = false;
  polyglot_.reset();
  fileSize_ = 0;
}

// Uses pread, which neither uses nor moves the file position, so reads need no order among
// themselves. After a false return the buffer may be partly filled.
bool OpeningBook::readAt(std::int64_t offset, unsigned char* buffer, std::size_t n) const {
  if (!file_ || offset < 0) return false;
  const int fd = fileno(file_.get());
  std::size_t got = 0;
  // pread may give less than asked: if 5 of 8 bytes arrive, the next round asks for 3 at offset +
  // 5. An interrupted call is repeated, while end of file (0) or another error ends the read.
  while (got < n) {
    const ssize_t r =
        pread(fd, buffer + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

Result<std::string> OpeningBook::open(HashKeys& keys) {
  close();
  const std::string& name = bookFileName;
  file_ = openRegularFileForReading(name, "rb");
  if (!file_) return failure("warning: opening book (" + name + ") not found");
  const std::string opening = "Opening book: " + name + "\n";
  // Built once here because every refusal below, except the one for the version, gives this same
  // message.
  const Failure foreign = failure(opening + "\nwarning: opening book (" + name + ") is not created by Kest");
  struct stat st {};
  if (fstat(fileno(file_.get()), &st) != 0) return foreign;
  fileSize_ = st.st_size;

  unsigned char head[KEY_TABLE_OFFSET];
  // Only the id and version are read at first, so a book of another version is reported as such
  // even when it is shorter than this header.
  const bool ours = readAt(0, head, 8) && static_cast<std::int32_t>(readLittleEndian32(head)) == BOOK_ID;
  if (!ours) {
    if (!looksLikePolyglotBook(fileno(file_.get()), fileSize_)) return foreign;
    // open_ stays false on this path and `keys` is not touched; lookups go through
    // polyglotEntriesOf.
    polyglot_.emplace(fileno(file_.get()), fileSize_);
    return opening + "(polyglot book, " + std::to_string(polyglot_->entries()) + " entries, " +
           std::to_string(fileSize_ / 1024) + " KB)";
  }
  const auto v = static_cast<std::int32_t>(readLittleEndian32(head + 4));
  // Drops the counts of an earlier book, so that a refusal further down leaves positions at 0 and
  // totalBookMoves() gives 0.
  header_ = BookHeader{};
  header_.version = v;
  if (v != BOOK_VERSION)
    return failure(opening + "warning: opening book (" + name + ") version = " + std::to_string(v) +
                   "\nexpected version is " + std::to_string(BOOK_VERSION) + ", this book is not supported.");

  // Header and keys go into temporaries; they are taken over only when the
  // whole file agrees with them.
  if (!readAt(0, head, sizeof head)) return foreign;
  std::int32_t h[6];
  // h[0] is the number of positions, h[1] to h[3] the sizes of sections 2 to 4, h[4] and h[5] the
  // offsets of sections 2 and 3.
  for (int i = 0; i < 6; ++i) h[i] = static_cast<std::int32_t>(readLittleEndian32(head + 8 + 4 * i));
  std::vector<unsigned char> keyBytes(KEY_TABLE_BYTES);
  if (!readAt(KEY_TABLE_OFFSET, keyBytes.data(), keyBytes.size())) return foreign;
  auto stored = std::make_unique<HashKeys>();
  const unsigned char* k = keyBytes.data();
  for (auto& square : stored->KEY)
    for (Key& key : square) {
      key = readLittleEndian64(k);
      k += 8;
    }
  stored->KEY_BLACK_TO_MOVE = readLittleEndian64(k);
  if (!usableKeys(*stored)) return foreign;

  // The whole layout is computed again from two numbers, positions and moves, and every other
  // field must match it. The remainder test comes before the division: with 9-byte moves a section
  // 4 of 900 bytes means 100 moves, and one of 901 is refused.
  const std::int64_t n = h[0];
  BookLayout layout{};
  if (n < 0 || h[3] < 0 || h[3] % BOOK_MOVE_SIZE != 0 || !layoutOf(n, h[3] / BOOK_MOVE_SIZE, layout) ||
      h[1] != layout.section2Size || h[2] != layout.section3Size || h[4] != layout.section2Offset ||
      h[5] != layout.section3Offset || layout.total != fileSize_)
    return foreign;
  // Section 3 holds n + 1 addresses: the first must be where section 4 begins and the extra last
  // one must be the file size. Those between are not looked at here; readBookAddress checks them
  // pair by pair and loadBook checks them all.
  unsigned char a[4];
  if (!readAt(h[5], a, 4) || readLittleEndian32(a) != layout.section3Offset + layout.section3Size)
    return foreign;
  if (!readAt(h[5] + BOOK_ADDRESS_SIZE * n, a, 4) || readLittleEndian32(a) != fileSize_) return foreign;

  // Nothing can fail from here on, so header, keys and open_ change together.
  header_ = BookHeader{v, h[0], h[1], h[2], h[3], h[4], h[5]};
  keys = *stored;
  open_ = true;
  return opening + "(" + std::to_string(sizeInKilobytes()) + " KB)";
}

std::vector<PolyglotEntry> OpeningBook::polyglotEntriesOf(Key key) const {
  return polyglot_ ? polyglot_->entriesOf(key) : std::vector<PolyglotEntry>{};
}

bool showOpening(std::ostream& out, const Result<std::string>& opening) {
  out << (opening ? *opening : opening.message()) << '\n';
  out.flush();
  return opening.ok();
}

std::int64_t OpeningBook::sizeInKilobytes() const {
  const BookHeader& h = header_;
  // The cast on the first term makes the whole sum 64-bit; added as 32-bit numbers, large sections
  // could overflow. The division rounds down.
  return (static_cast<std::int64_t>(h.section2Size) + h.section3Size + h.section4Size + BOOK_HEADER_SIZE) /
         1024;
}

bool OpeningBook::readBookSignature(std::int64_t i, Key& signature) const {
  if (!open_ || i < 0 || i >= header_.positions) return false;
  unsigned char b[8];
  if (!readAt(header_.section2Offset + BOOK_SIGNATURE_SIZE * i, b, 8)) return false;
  signature = readLittleEndian64(b);
  return true;
}

bool OpeningBook::readBookAddress(std::int64_t i, BookAddress& where) const {
  if (!open_ || i < 0 || i >= header_.positions) return false;
  unsigned char b[8];
  // Takes addresses i and i + 1 in one read. The last position has a successor too, because of the
  // extra address at the end of section 3.
  if (!readAt(header_.section3Offset + BOOK_ADDRESS_SIZE * i, b, 8)) return false;
  const std::uint32_t first = readLittleEndian32(b), next = readLittleEndian32(b + 4);
  const std::int64_t movesStart = static_cast<std::int64_t>(header_.section3Offset) + header_.section3Size;
  // Equal addresses pass and mean a position without moves. With 9-byte moves, 20000 and 20027
  // give 3 moves. `where` is set only after this test.
  if (first < movesStart || next < first || next > fileSize_) return false;
  where.address = first;
  where.count = (next - first) / BOOK_MOVE_SIZE;
  return true;
}

void OpeningBook::readBookMoves(const BookAddress& where, std::vector<BookMove>& moves) const {
  moves.clear();
  if (where.count <= 0) return;
  // A failed read is not reported: `moves` then holds just the chunks read before it.
  readRecords(where.address, where.count, BOOK_MOVE_SIZE,
              [&](const unsigned char* b) { moves.push_back(decodeBookMove(b)); });
}

std::int64_t OpeningBook::totalBookMoves() const {
  BookAddress first, last;
  const std::int64_t n = header_.positions;
  if (n <= 0 || !readBookAddress(0, first) || !readBookAddress(n - 1, last)) return 0;
  // Moves lie without gaps in position order, so two address reads replace a scan. If the first
  // address is 20000 and the last position starts at 20090 with 2 moves, the total is 90 / 9 + 2 =
  // 12.
  return (static_cast<std::int64_t>(last.address) - first.address) / BOOK_MOVE_SIZE + last.count;
}

Result<> OpeningBook::writeBook(std::ostream& out, std::int64_t n, std::int64_t m, const HashKeys& keys,
                                const std::function<Result<>(BookFileWriter&)>& fill) {
  BookFileWriter writer(bookFileName);
  if (Result<> started = writer.start(n, m, keys); !started) return started;
  printBookLayout(out, bookFileName, writer.layout());
  // A book that could not be filled is never put in place; the new file
  // goes with the writer.
  if (Result<> filled = fill(writer); !filled) return filled;
  if (Result<> finished = writer.finish(); !finished) return finished;
  // The old file stays open until the new one is in place, so `fill` can still read the old book
  // through this object. The header is set after closing, so header() describes the new book while
  // isOpen() is false.
  close();
  const BookLayout& l = writer.layout();
  header_ = BookHeader{BOOK_VERSION,
                       static_cast<std::int32_t>(l.positions),
                       static_cast<std::int32_t>(l.section2Size),
                       static_cast<std::int32_t>(l.section3Size),
                       static_cast<std::int32_t>(l.section4Size),
                       static_cast<std::int32_t>(l.section2Offset),
                       static_cast<std::int32_t>(l.section3Offset)};
  return {};
}

Result<> OpeningBook::writeBook(std::ostream& out, const OpeningPositions& book, const HashKeys& keys) {
  return writeBook(out, static_cast<std::int64_t>(book.size()), static_cast<std::int64_t>(book.totalMoves()),
                   keys, [&](BookFileWriter& w) {
                     for (std::size_t i = 0; i < book.size(); ++i)
                       w.addPosition(book.signature(i), book.moves(i));
                     return Result<>{};
                   });
}

// `size` must be from 1 to READ_CHUNK, or the loop makes no progress. The pointer given to `each`
// is good only during the call, since the next chunk reuses the buffer.
bool OpeningBook::readRecords(std::int64_t offset, std::int64_t count, std::int64_t size,
                              const std::function<void(const unsigned char*)>& each) const {
  std::vector<unsigned char> bytes;
  while (count > 0) {
    // A chunk holds whole records only, so none is split between two reads: 250000 moves of 9
    // bytes are read as 116508, 116508 and 16984.
    const std::int64_t part = std::min<std::int64_t>(count, static_cast<std::int64_t>(READ_CHUNK) / size);
    bytes.resize(static_cast<std::size_t>(part * size));
    if (!readAt(offset, bytes.data(), bytes.size())) return false;
    for (std::int64_t j = 0; j < part; ++j) each(bytes.data() + j * size);
    offset += part * size;
    count -= part;
  }
  return true;
}

Result<std::string> OpeningBook::loadBook(HashKeys& keys, OpeningPositions& book) {
  book.clear();
  const Result<std::string> opening = open(keys);
  const Failure unread =
      failure((opening ? *opening : opening.message()) + "\nKest> error opening file: " + bookFileName);
  if (!opening) return unread;
  const BookHeader& h = header_;
  const std::int64_t n = h.positions;
  const std::int64_t movesStart = static_cast<std::int64_t>(h.section3Offset) + h.section3Size;
  std::vector<Key> signatures;
  signatures.reserve(static_cast<std::size_t>(n));
  if (!readRecords(h.section2Offset, n, BOOK_SIGNATURE_SIZE,
                   [&](const unsigned char* b) { signatures.push_back(readLittleEndian64(b)); }))
    return unread;
  // The addresses must run without gaps from the start of section 4 to the
  // end of the file.
  std::vector<std::uint32_t> counts;
  counts.reserve(static_cast<std::size_t>(n));
  // -1 marks that no address has been seen, so the first is compared with the start of section 4
  // and adds no count. If that start is 20000, addresses 20000, 20018, 20018, 20045 give the
  // counts 2, 0, 3. The callback cannot stop the reading, so `gapless` keeps the verdict until the
  // end.
  std::int64_t previous = -1;
  bool gapless = true;
  if (!readRecords(h.section3Offset, n + 1, BOOK_ADDRESS_SIZE,
                   [&](const unsigned char* b) {
                     const std::int64_t a = readLittleEndian32(b);
                     if (previous < 0)
                       gapless = gapless && a == movesStart;
                     else if (a < previous || (a - previous) % BOOK_MOVE_SIZE != 0)
                       gapless = false;
                     else
                       counts.push_back(static_cast<std::uint32_t>((a - previous) / BOOK_MOVE_SIZE));
                     previous = a;
                   }) ||
      !gapless || previous != fileSize_)
    return unread;
  book.reserve(signatures.size(), static_cast<std::size_t>(h.section4Size / BOOK_MOVE_SIZE));
  std::size_t i = 0;
  std::uint32_t left = 0;
  const bool read =
      readRecords(movesStart, h.section4Size / BOOK_MOVE_SIZE, BOOK_MOVE_SIZE, [&](const unsigned char* b) {
        // addMove appends to the last position, so the owner must be added first. A loop is needed
        // to pass positions without moves: with counts 2, 0, 3 the third move adds the second
        // position, finds it empty, and adds the third.
        while (left == 0 && i < signatures.size()) {
          book.addPosition(signatures[i]);
          left = counts[i++];
        }
        if (left == 0) return;  // cannot happen: the addresses add up to section 4
        book.addMove(decodeBookMove(b));
        --left;
      });
  // Positions after the last move have none of their own.
  while (read && i < signatures.size()) book.addPosition(signatures[i++]);
  // Moves of earlier chunks may already be in `book`, so it is emptied to keep a partial book from
  // the caller.
  if (!read) {
    book.clear();
    return unread;
  }
  return opening;
}

// The number of moves is read from the file and shows as 0 when the book is not open; the version,
// positions and size come from the header in memory.
void printBookStatistics(const OpeningBook& book, std::ostream& out) {
  out << "\nOpening book statistics:\n========================\n\n";
  out << "file     : " << book.bookFileName << '\n';
  out << "version  : " << book.header().version << '\n';
  out << "moves    : " << std::setw(10) << book.totalBookMoves() << '\n';
  out << "positions: " << std::setw(10) << book.header().positions << '\n';
  out << "file size: " << std::setw(10) << book.sizeInKilobytes() << " KB\n\n";
  out.flush();
}

}  // namespace kest
