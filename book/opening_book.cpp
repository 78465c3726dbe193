#include "book/opening_book.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace kest {
namespace {

bool readBytes(std::FILE* f, unsigned char* buf, std::size_t n) { return std::fread(buf, 1, n, f) == n; }

std::uint32_t littleEndian32(const unsigned char* b) {
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint64_t littleEndian64(const unsigned char* b) {
  return static_cast<std::uint64_t>(littleEndian32(b)) | (static_cast<std::uint64_t>(littleEndian32(b + 4)) << 32);
}

bool readInt32(std::FILE* f, std::int32_t& v) {
  unsigned char b[4];
  if (!readBytes(f, b, 4)) return false;
  v = static_cast<std::int32_t>(littleEndian32(b));
  return true;
}

bool readUint32At(std::FILE* f, std::int64_t offset, std::uint32_t& v) {
  unsigned char b[4];
  if (fseeko(f, offset, SEEK_SET) != 0 || !readBytes(f, b, 4)) return false;
  v = littleEndian32(b);
  return true;
}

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
  std::sort(used.begin(), used.end());
  return used.front() != 0 && std::adjacent_find(used.begin(), used.end()) == used.end();
}

}  // namespace

void OpeningBook::close() {
  file_.reset();
  open_ = false;
}

bool OpeningBook::openForReading(std::ostream& out, HashKeys& keys) {
  close();
  const std::string& name = bookFileName;
  file_ = openRegularFileForReading(name, "rb");
  if (!file_) {
    out << "warning: opening book (" << name << ") not found\n";
    return false;
  }
  std::FILE* f = file_.get();
  out << "Opening book: " << name << '\n';
  auto foreign = [&] {
    out << "\nwarning: opening book (" << name << ") is not created by Kest\n";
    return false;
  };
  std::int32_t id = 0;
  if (!readInt32(f, id) || id != BOOK_ID) return foreign();
  std::int32_t v = 0;
  if (!readInt32(f, v)) return foreign();
  version = v;
  if (v != BOOK_VERSION) {
    out << "warning: opening book (" << name << ") version = " << v << '\n';
    out << "expected version is " << BOOK_VERSION << ", this book is not supported.\n";
    return false;
  }

  // Header and keys go into temporaries; they are taken over only when the
  // whole file agrees with them.
  std::int32_t h[6];
  for (std::int32_t& x : h)
    if (!readInt32(f, x)) return foreign();
  auto stored = std::make_unique<HashKeys>();
  std::array<unsigned char, 8> kb{};
  for (auto& square : stored->KEY)
    for (Key& k : square) {
      if (!readBytes(f, kb.data(), 8)) return foreign();
      k = littleEndian64(kb.data());
    }
  if (!readBytes(f, kb.data(), 8)) return foreign();
  stored->KEY_BLACK_TO_MOVE = littleEndian64(kb.data());
  if (!usableKeys(*stored)) return foreign();

  const std::int64_t n = h[0];
  struct stat st{};
  if (fstat(fileno(f), &st) != 0) return foreign();
  const std::int64_t fileSize = st.st_size;
  if (n < 0 || h[1] != 8 * n || h[2] != 4 * n + 4 || h[3] < 0 || h[3] % 9 != 0 || h[4] != BOOK_HEADER_SIZE ||
      h[5] != BOOK_HEADER_SIZE + 8 * n || BOOK_HEADER_SIZE + 12 * n + 4 > fileSize ||
      BOOK_HEADER_SIZE + 12 * n + 4 + h[3] != fileSize)
    return foreign();
  std::uint32_t first = 0, last = 0;
  if (!readUint32At(f, h[5], first) || !readUint32At(f, h[5] + 4 * n, last)) return foreign();
  if (first != BOOK_HEADER_SIZE + 12 * n + 4 || last != fileSize) return foreign();

  positions = h[0];
  section2Size = h[1];
  section3Size = h[2];
  section4Size = h[3];
  section2Offset = h[4];
  section3Offset = h[5];
  keys = *stored;
  const std::int64_t kb_total = (static_cast<std::int64_t>(section2Size) + section3Size + section4Size + BOOK_HEADER_SIZE) / 1024;
  out << '(' << kb_total << " KB)\n";
  open_ = true;
  return true;
}

}  // namespace kest
