#pragma once
// Polyglot opening books, the format most chess programs read and write:
// a file of 16-byte entries - key, move, weight and a learning field, each
// stored highest byte first - sorted by key, one entry per move of a
// position. A book is looked up on the disk with a binary search over the
// entries; nothing of it is kept in memory, however large it is.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "book/checked_file.h"
#include "core/result.h"
#include "core/types.h"

namespace kest {

inline constexpr std::int64_t POLYGLOT_ENTRY_SIZE = 16;

// At most this many entries of one key are read: a position has fewer legal
// moves, so only a damaged book could hold more.
inline constexpr std::size_t MAX_POLYGLOT_ENTRIES_READ = 256;

struct PolyglotEntry {
  Key key = 0;
  std::uint16_t move = 0;
  std::uint16_t weight = 0;
  std::uint32_t learn = 0;

  friend bool operator==(const PolyglotEntry&, const PolyglotEntry&) = default;
};

PolyglotEntry decodePolyglotEntry(const unsigned char* bytes);
void encodePolyglotEntry(const PolyglotEntry& entry, unsigned char* bytes);

// Whether a file of `size` bytes open as `fd` reads as a polyglot book: it
// holds at least one whole entry (a part of one at its end is no entry),
// and the entries looked at - the first 64, the last 64 and 64 spread over
// the rest - have moves the format can hold (a promotion only from the
// seventh row to the eighth or from the second to the first) and keys that
// do not decrease from one to the next.
bool looksLikePolyglotBook(int fd, std::int64_t size);

// An open polyglot book file; the descriptor belongs to the caller.
class PolyglotFile {
 public:
  PolyglotFile(int fd, std::int64_t size) : fd_(fd), entries_(size / POLYGLOT_ENTRY_SIZE) {}

  std::int64_t entries() const { return entries_; }

  // The entries of `key` in the order of the file, found by a binary
  // search; none when the file cannot be read.
  std::vector<PolyglotEntry> entriesOf(Key key) const;

 private:
  bool readKey(std::int64_t index, Key& key) const;

  int fd_;
  std::int64_t entries_;
};

// Writes a new polyglot book, the entries handed over in the order of the
// file, beside the book's file; the new file takes the book's place only
// when it is complete.
class PolyglotBookWriter {
 public:
  explicit PolyglotBookWriter(std::string bookFileName);
  ~PolyglotBookWriter();  // an unfinished new file is removed

  // Creates the new file; fails with "Kest> error opening file: " and its
  // name.
  Result<> start();
  void add(const PolyglotEntry& entry);
  // Puts the new file in the book's place; fails ("Kest> error writing
  // book file: " and the book's name), with the new file removed, when a
  // write or the renaming failed.
  Result<> finish();

  std::int64_t entries() const { return entries_; }

 private:
  std::string bookFileName_;
  ReplacingFile file_;
  std::unique_ptr<PositionedWriter> writer_;
  std::int64_t entries_ = 0;
};

}  // namespace kest
