/*
 * Lays out a book file from its counts of positions and moves and fills its four sections side by
 * side, each through its own buffered writer at a fixed offset. The counts must be known before
 * the first byte, since they fix every offset; start() takes them, addPosition() is then called
 * once per position, and finish() compares what arrived with what was announced before the new
 * file replaces the book. A null sections_ means no file is being written.
 */
#include "book/book_file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <limits>

#include "book/checked_file.h"

namespace kest {
namespace {

constexpr std::size_t SECTION_BUFFER = 1 << 18;

}  // namespace

// For n = 2 and m = 3 the sections take 16, 12 and 27 bytes after the 8232 of the header: section
// 3 starts at 8248, the moves at 8260, and the total is 8287.
bool layoutOf(std::int64_t n, std::int64_t m, BookLayout& layout) {
  constexpr std::int64_t MAX_SIZE = std::numeric_limits<std::int32_t>::max();
  // Dividing the limit keeps the products below from overflowing, and bounds sections 2 and 4 to
  // signed 32 bits.
  if (n < 0 || m < 0 || n > MAX_SIZE / BOOK_SIGNATURE_SIZE || m > MAX_SIZE / BOOK_MOVE_SIZE) return false;
  layout.positions = n;
  layout.moves = m;
  layout.section2Size = BOOK_SIGNATURE_SIZE * n;
  // One address more than there are positions, so that the last position's moves have an end too.
  layout.section3Size = BOOK_ADDRESS_SIZE * n + BOOK_ADDRESS_SIZE;
  layout.section4Size = BOOK_MOVE_SIZE * m;
  layout.section2Offset = BOOK_HEADER_SIZE;
  layout.section3Offset = BOOK_HEADER_SIZE + layout.section2Size;
  layout.total = BOOK_HEADER_SIZE + layout.section2Size + layout.section3Size + layout.section4Size;
  return layout.total <= std::numeric_limits<std::uint32_t>::max() && layout.section3Offset <= MAX_SIZE;
}

// The divisions truncate: 2047 bytes print as 1 KB.
void printBookTotal(std::ostream& out, std::int64_t t) {
  out << "total book = ";
  if (t < 1024)
    out << t << " bytes";
  else if (t > 1073741824)
    out << t / 1048576 << " MB";
  else
    out << t / 1024 << " KB";
  out << '\n';
}

// The four parts of the file, each written in order at its own offset.
struct BookFileWriter::Sections {
  Sections(int fd, const BookLayout& l)
      : header(fd, 0, static_cast<std::size_t>(BOOK_HEADER_SIZE)),
        signatures(fd, l.section2Offset, SECTION_BUFFER),
        addresses(fd, l.section3Offset, SECTION_BUFFER),
        moves(fd, l.section3Offset + l.section3Size, SECTION_BUFFER) {}

  bool flush() {
    // Each section is flushed even when an earlier one failed.
    const bool h = header.flush(), s = signatures.flush(), a = addresses.flush(), m = moves.flush();
    return h && s && a && m;
  }

  PositionedWriter header, signatures, addresses, moves;
};

BookFileWriter::BookFileWriter(std::string bookFileName)
    : bookFileName_(std::move(bookFileName)), file_(bookFileName_) {}

// Defined here because the unique_ptr needs the complete Sections type to delete it.
BookFileWriter::~BookFileWriter() = default;

void printBookLayout(std::ostream& out, const std::string& bookFileName, const BookLayout& layout) {
  out << "Opening book: " << bookFileName << '\n';
  out << "section 1 (header) = " << BOOK_HEADER_SIZE << " bytes\n";
  out << "section 2 (positions) = " << layout.section2Size << " bytes\n";
  out << "section 3 (addresses) = " << layout.section3Size << " bytes\n";
  out << "section 4 (moves) = " << layout.section4Size << " bytes\n";
  printBookTotal(out, layout.total);
  out.flush();
}

Result<> BookFileWriter::start(std::int64_t n, std::int64_t m, const HashKeys& keys) {
  // A repeated start drops the earlier unfinished file; the writers go first, as they were made on
  // its descriptor.
  sections_.reset();
  file_.abandon();
  if (!layoutOf(n, m, layout_))
    return failure("Kest> error writing book file: " + bookFileName_ + " (too many positions or moves)");
  if (!file_.create()) return failure("Kest> error opening file: " + file_.failedName());
  positionsAdded_ = movesAdded_ = 0;
  sections_ = std::make_unique<Sections>(file_.fd(), layout_);

  PositionedWriter& h = sections_->header;
  h.put32(static_cast<std::uint32_t>(BOOK_ID));
  h.put32(static_cast<std::uint32_t>(BOOK_VERSION));
  for (std::int64_t v : {n, layout_.section2Size, layout_.section3Size, layout_.section4Size,
                         layout_.section2Offset, layout_.section3Offset})
    h.put32(static_cast<std::uint32_t>(v));
  // The eight 32-bit words above take 32 bytes, which leaves 8200 of the header for 64-bit keys.
  for (const auto& square : keys.KEY)
    for (Key k : square) h.put64(k);
  h.put64(keys.KEY_BLACK_TO_MOVE);
  return {};
}

// The ascending order is not checked here, but findBookPosition narrows its range by comparing
// signatures and would miss positions stored out of order.
void BookFileWriter::addPosition(Key signature, std::span<const BookMove> moves) {
  if (!sections_) return;
  const std::int64_t movesStart = layout_.section3Offset + layout_.section3Size;
  sections_->signatures.put64(signature);
  // With moves starting at 8260, a position that follows two moves gets the address 8278.
  sections_->addresses.put32(static_cast<std::uint32_t>(movesStart + BOOK_MOVE_SIZE * movesAdded_));
  for (const BookMove& b : moves) {
    sections_->moves.put32(b.move & 0xFFFFFF);
    sections_->moves.put32(static_cast<std::uint32_t>(b.frequency));
    sections_->moves.put8(b.reserved);
  }
  ++positionsAdded_;
  movesAdded_ += static_cast<std::int64_t>(moves.size());
}

Result<> BookFileWriter::finish() {
  const Failure unwritten = failure("Kest> error writing book file: " + bookFileName_);
  if (!sections_) return unwritten;
  bool ok = positionsAdded_ == layout_.positions && movesAdded_ == layout_.moves;
  // The address after the last position's moves: the size of the file.
  sections_->addresses.put32(static_cast<std::uint32_t>(layout_.total));
  ok = sections_->flush() && ok;
  sections_.reset();
  if (!ok) {
    file_.abandon();
    return unwritten;
  }
  if (!file_.commit()) return unwritten;
  return {};
}

}  // namespace kest
