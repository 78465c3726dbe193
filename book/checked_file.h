#pragma once
// Files the book code writes and reads in bulk: the new book file and the
// temporary record file. They are opened without following a symbolic
// link and only when they are regular files, written through a buffer
// with every write and flush checked, and read back
// through a buffer that tells a clean end from a short or failed read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kest {

// Opens an existing or new regular file for writing (and, when asked, for
// reading back) and empties it. A symbolic link, a file with a second
// name, a directory, a FIFO or a device is refused. Returns the
// descriptor, or -1.
int openFileForRewriting(const std::string& path, bool alsoForReading = false);

// Creates a fresh file for writing; a file or link of that name is
// removed first. Returns the descriptor, or -1.
int createFreshFile(const std::string& path);

// Opens a regular file for reading without following a symbolic link and
// without waiting on a FIFO. Returns the descriptor, or -1.
int openFileForReading(const std::string& path);

// Writes n bytes at `offset`,
// going on after short writes; false when the file takes no more.
bool writeFully(int fd, const unsigned char* data, std::size_t n, std::int64_t offset);

// Reads n bytes at `offset`; false on a short or failed read.
bool readFully(int fd, unsigned char* data, std::size_t n, std::int64_t offset);

// Writes into a file the caller keeps open, at increasing offsets from a
// given one, through a buffer of its own. The first failure is remembered;
// later writes do nothing.
class PositionedWriter {
 public:
  PositionedWriter(int fd, std::int64_t offset, std::size_t bufferSize);
  PositionedWriter(const PositionedWriter&) = delete;
  PositionedWriter& operator=(const PositionedWriter&) = delete;

  void write(const void* data, std::size_t n);
  void put8(std::uint8_t v) { write(&v, 1); }
  void put32(std::uint32_t v);
  void put64(std::uint64_t v);

  // Writes what is buffered; true when every write so far succeeded.
  bool flush();

 private:
  int fd_;
  std::int64_t offset_;
  bool ok_ = true;
  std::vector<unsigned char> buffer_;
  std::size_t used_ = 0;
};

// A new file written beside `path` as "<path>.new", which takes the place
// of `path` only when it is complete: commit() makes it last on the disk,
// closes it and renames it over `path`, so that a failure at any point
// leaves the file there was as it was. A new file that is not committed
// is removed. A device, a FIFO or a socket of that name (/dev/null, say)
// is refused: the renaming would turn it into a plain file.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path) : path_(std::move(path)), newName_(path_ + ".new") {}
  ~ReplacingFile() { abandon(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Creates the new file (a file or link of its name is removed first);
  // false when it cannot be created or `path` is a device, a FIFO or a
  // socket.
  bool create();
  int fd() const { return fd_; }
  const std::string& newName() const { return newName_; }
  // The name a failed create() could not open: `path` when it was refused,
  // else the new file's.
  const std::string& failedName() const { return targetRefused_ ? path_ : newName_; }

  // Puts the new file in place; false, with it removed, when it could not
  // be synced, closed or renamed.
  bool commit();
  // Removes the new file.
  void abandon();

 private:
  std::string path_;
  std::string newName_;
  int fd_ = -1;
  bool targetRefused_ = false;
};

// A file read through a buffer.
class CheckedReader {
 public:
  // End: nothing was left; Partial: the file ended inside the bytes asked
  // for; Failed: the file could not be read.
  enum class Result { Full, End, Partial, Failed };

  explicit CheckedReader(int fd);  // takes the descriptor over
  ~CheckedReader();
  CheckedReader(const CheckedReader&) = delete;
  CheckedReader& operator=(const CheckedReader&) = delete;

  // Reads exactly n bytes.
  Result read(unsigned char* data, std::size_t n);

 private:
  bool refill();

  int fd_;
  std::vector<unsigned char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool failed_ = false;
  bool ended_ = false;
};

}  // namespace kest
