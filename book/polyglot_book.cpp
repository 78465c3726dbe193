/*
 * Converts between polyglot entries in memory and their 16 bytes on disk, and builds three things
 * on that: a test by samples whether a file is such a book, a lookup by key, and a writer. The
 * lookup relies on entries sorted by key, and the writer does not sort, so its caller must add
 * them in that order. For writing, start() comes first, then add() for each entry, then finish(),
 * which puts the new file in place.
 */
#include "book/polyglot_book.h"

#include <algorithm>

#include "book/checked_file.h"

namespace kest {
namespace {

constexpr std::int64_t SAMPLED = 64;    // entries looked at in each of three places
constexpr std::size_t READ_BLOCK = 16;  // entries read at once after the search
constexpr std::size_t WRITE_BUFFER = 1 << 18;

std::uint64_t readBigEndian(const unsigned char* b, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | b[i];
  return v;
}

// Fills from the last byte back, taking the low eight bits each time: 258 in two bytes gives 2 in
// b[1], then 1 in b[0].
void writeBigEndian(unsigned char* b, std::uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    b[i] = static_cast<unsigned char>(v);
    v >>= 8;
  }
}

// A move the format can hold: bit 15 clear, a promotion code from 0 to 4,
// and a promotion only onto the last row from the row before it. The move
// 0 (a1a1) stands for none and may be there.
bool plausibleMove(std::uint16_t m) {
  if (m == 0) return true;
  // Six bits each for the two squares, three for the promotion. From 52 to 60 with code 4 is
  // 19772, and its rows 6 and 7 make the promotion plausible.
  const int to = m & 63, from = (m >> 6) & 63, promotion = (m >> 12) & 7;
  if ((m & 0x8000) != 0 || promotion > 4 || from == to) return false;
  const int fromRow = from >> 3, toRow = to >> 3;
  return promotion == 0 || (fromRow == 6 && toRow == 7) || (fromRow == 1 && toRow == 0);
}

// Entries [first, first + count) are plausible and in order.
bool plausibleRun(int fd, std::int64_t first, std::int64_t count) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count * POLYGLOT_ENTRY_SIZE));
  if (!readFully(fd, bytes.data(), bytes.size(), first * POLYGLOT_ENTRY_SIZE)) return false;
  Key previous = 0;
  for (std::int64_t i = 0; i < count; ++i) {
    const PolyglotEntry e = decodePolyglotEntry(bytes.data() + i * POLYGLOT_ENTRY_SIZE);
    // Equal keys are allowed, since a position has one entry for each of its moves.
    if (!plausibleMove(e.move) || (i > 0 && e.key < previous)) return false;
    previous = e.key;
  }
  return true;
}

}  // namespace

PolyglotEntry decodePolyglotEntry(const unsigned char* b) {
  return {readBigEndian(b, 8), static_cast<std::uint16_t>(readBigEndian(b + 8, 2)),
          static_cast<std::uint16_t>(readBigEndian(b + 10, 2)),
          static_cast<std::uint32_t>(readBigEndian(b + 12, 4))};
}

void encodePolyglotEntry(const PolyglotEntry& e, unsigned char* b) {
  writeBigEndian(b, e.key, 8);
  writeBigEndian(b + 8, e.move, 2);
  writeBigEndian(b + 10, e.weight, 2);
  writeBigEndian(b + 12, e.learn, 4);
}

bool looksLikePolyglotBook(int fd, std::int64_t size) {
  const std::int64_t n = size / POLYGLOT_ENTRY_SIZE;
  if (n < 1) return false;
  // In a book of fewer than 64 entries both runs cover the whole file.
  const std::int64_t run = std::min(n, SAMPLED);
  if (!plausibleRun(fd, 0, run) || !plausibleRun(fd, n - run, run)) return false;
  // Up to 128 entries the two runs have already covered everything. For 1000 entries the single
  // probes go from index 15 to 983; a run of one entry tests its move alone.
  for (std::int64_t i = 1; i <= SAMPLED && n > 2 * SAMPLED; ++i)
    if (!plausibleRun(fd, i * (n - 1) / (SAMPLED + 1), 1)) return false;
  return true;
}

bool PolyglotFile::readKey(std::int64_t index, Key& key) const {
  unsigned char b[8];
  if (!readFully(fd_, b, sizeof b, index * POLYGLOT_ENTRY_SIZE)) return false;
  key = readBigEndian(b, 8);
  return true;
}

std::vector<PolyglotEntry> PolyglotFile::entriesOf(Key key) const {
  // The first entry whose key is not below `key`.
  std::int64_t lo = 0, hi = entries_;
  // Entries before lo have smaller keys, and those from hi on do not. With keys 3, 5, 5, 9 and 5
  // sought, hi goes to 2 and 1, then lo to 1, the first 5. For a key that is absent, lo ends at
  // the next larger one or at entries_, and nothing is collected.
  while (lo < hi) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    Key k = 0;
    if (!readKey(mid, k)) return {};
    if (k < key)
      lo = mid + 1;
    else
      hi = mid;
  }
  std::vector<PolyglotEntry> found;
  unsigned char bytes[READ_BLOCK * POLYGLOT_ENTRY_SIZE];
  for (std::int64_t at = lo; at < entries_;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(READ_BLOCK, entries_ - at));
    // A failed read drops the entries already found, so the caller gets no partial list.
    if (!readFully(fd_, bytes, n * POLYGLOT_ENTRY_SIZE, at * POLYGLOT_ENTRY_SIZE)) return {};
    for (std::size_t i = 0; i < n; ++i) {
      const PolyglotEntry e = decodePolyglotEntry(bytes + i * POLYGLOT_ENTRY_SIZE);
      if (e.key != key || found.size() == MAX_POLYGLOT_ENTRIES_READ) return found;
      found.push_back(e);
    }
    at += static_cast<std::int64_t>(n);
  }
  return found;
}

// file_ is built from the member, not the parameter, which has been moved from by then; this needs
// bookFileName_ declared before file_.
PolyglotBookWriter::PolyglotBookWriter(std::string bookFileName)
    : bookFileName_(std::move(bookFileName)), file_(bookFileName_) {}

PolyglotBookWriter::~PolyglotBookWriter() = default;

Result<> PolyglotBookWriter::start() {
  // The old writer goes before its file is created anew. If that fails, writer_ stays null, which
  // makes add() do nothing and finish() fail.
  writer_.reset();
  if (!file_.create()) return failure("Kest> error opening file: " + file_.failedName());
  writer_ = std::make_unique<PositionedWriter>(file_.fd(), 0, WRITE_BUFFER);
  entries_ = 0;
  return {};
}

void PolyglotBookWriter::add(const PolyglotEntry& entry) {
  if (!writer_) return;
  unsigned char bytes[POLYGLOT_ENTRY_SIZE];
  encodePolyglotEntry(entry, bytes);
  writer_->write(bytes, sizeof bytes);
  ++entries_;
}

Result<> PolyglotBookWriter::finish() {
  const bool written = writer_ && writer_->flush();
  // Dropped after the flush but before the file is committed or abandoned, because the writer
  // works on that file's descriptor.
  writer_.reset();
  if (!written) {
    file_.abandon();
    return failure("Kest> error writing book file: " + bookFileName_);
  }
  if (!file_.commit()) return failure("Kest> error writing book file: " + bookFileName_);
  return {};
}

}  // namespace kest
