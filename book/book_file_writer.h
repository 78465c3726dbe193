#pragma once
// Writing a new book file: the header with the signature keys, then the
// positions, their addresses and their moves, handed over one position at
// a time in ascending signature order. The file is written beside the book
// ("<book>.new") and takes the book's place only when every write, the
// flush to the disk and the close succeeded, so that a failure at any
// point leaves the old book as it was.

#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "book/checked_file.h"
#include "book/opening_positions.h"
#include "core/hash_keys.h"
#include "core/result.h"

namespace kest {

inline constexpr std::int32_t BOOK_ID = 10101;
inline constexpr std::int32_t BOOK_VERSION = 1;
inline constexpr std::int64_t BOOK_HEADER_SIZE = 8232;
inline constexpr std::int64_t BOOK_SIGNATURE_SIZE = 8;
inline constexpr std::int64_t BOOK_ADDRESS_SIZE = 4;
inline constexpr std::int64_t BOOK_MOVE_SIZE = 9;

// Sizes and offsets of a book of n positions and m moves, as its header
// stores them.
struct BookLayout {
  std::int64_t positions = 0, moves = 0;
  std::int64_t section2Size = 0, section3Size = 0, section4Size = 0, section2Offset = 0, section3Offset = 0;
  std::int64_t total = 0;  // the file size
};

// The layout of a book of n positions and m moves; false when the format
// cannot describe such a book (signed 32-bit sizes, unsigned 32-bit
// addresses).
bool layoutOf(std::int64_t n, std::int64_t m, BookLayout& layout);

// The line "total book = " with the size of a book file of t bytes: in
// bytes below 1024, in KB up to 1073741824 bytes, in MB above.
void printBookTotal(std::ostream& out, std::int64_t t);

// What the writing of a new book shows once its file is there: "Opening
// book: " with the book's name, the size of each section and the total.
void printBookLayout(std::ostream& out, const std::string& bookFileName, const BookLayout& layout);

class BookFileWriter {
 public:
  explicit BookFileWriter(std::string bookFileName);
  ~BookFileWriter();  // an unfinished new file is removed
  BookFileWriter(const BookFileWriter&) = delete;
  BookFileWriter& operator=(const BookFileWriter&) = delete;

  // Creates the new file for a book of n positions and m moves and writes
  // the header with `keys`. Fails when the file cannot be created ("Kest>
  // error opening file: " and its name) or the format cannot hold the book.
  Result<> start(std::int64_t n, std::int64_t m, const HashKeys& keys);

  // The next position (signatures ascending) with its moves in book order.
  void addPosition(Key signature, std::span<const BookMove> moves);

  // Puts the new file in the book's place. Fails ("Kest> error writing
  // book file: " and the book's name), with the new file removed, when
  // anything failed or the positions and moves handed over were not those
  // announced.
  Result<> finish();

  const BookLayout& layout() const { return layout_; }

 private:
  struct Sections;

  std::string bookFileName_;
  ReplacingFile file_;
  BookLayout layout_;
  std::int64_t positionsAdded_ = 0, movesAdded_ = 0;
  std::unique_ptr<Sections> sections_;
};

}  // namespace kest
