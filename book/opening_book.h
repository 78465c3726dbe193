#pragma once
// The opening book file: a header with the signature keys, the sorted
// position signatures, their move addresses and the book moves. This file
// owns the open book and its header.

#include <cstdint>
#include <ostream>
#include <string>

#include "core/file_handle.h"
#include "core/hash_keys.h"

namespace kest {

inline constexpr std::int32_t BOOK_ID = 10101;
inline constexpr std::int32_t BOOK_VERSION = 1;
inline constexpr std::int64_t BOOK_HEADER_SIZE = 8232;

// The book file and its settings: the name, the threshold and selectivity
// of the choice, and the header of the book last opened.
class OpeningBook {
 public:
  std::string bookFileName = "book.bk";
  int bookThreshold = 5;
  int bookSelectivity = 50;

  // Header fields of the open book.
  std::int32_t version = 0;
  std::int32_t positions = 0;
  std::int32_t section2Size = 0;
  std::int32_t section3Size = 0;
  std::int32_t section4Size = 0;
  std::int32_t section2Offset = 0;
  std::int32_t section3Offset = 0;

  // True when the last open found a valid book.
  bool isOpen() const { return open_; }

  // Opens bookFileName for reading and checks it. A valid book replaces
  // `keys` with the copy it stores; a missing, foreign, damaged or
  // truncated file leaves them unchanged and the book closed.
  bool openForReading(std::ostream& out, HashKeys& keys);

  void close();

 private:
  FileHandle file_;
  bool open_ = false;
};

}  // namespace kest
