/*
 * Wraps POSIX file calls so that short transfers, interrupted calls and failures end in one plain
 * result. PositionedWriter gathers small writes and passes them to writeFully() at a running
 * offset. ReplacingFile goes from create() through writing on fd() to commit(), or to abandon()
 * when the work is dropped. CheckedReader refills its buffer from the descriptor it owns and
 * remembers an end or an error.
 */
#include "book/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "book/little_endian.h"
#include "core/file_handle.h"

namespace kest {
namespace {

constexpr std::size_t BUFFER_SIZE = 1 << 20;

}  // namespace

int openFileForRewriting(const std::string& path, bool alsoForReading) {
  // Not truncated on opening: a link or a second name must be refused
  // before anything of the file it points to is lost.
  const int access = alsoForReading ? O_RDWR : O_WRONLY;
  int fd =
      keepIfRegular(::open(path.c_str(), access | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600), true);
  if (fd >= 0 && ftruncate(fd, 0) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int createFreshFile(const std::string& path) {
  ::unlink(path.c_str());
  // O_EXCL makes the open fail if the name still exists or has come back since the unlink, so an
  // existing file is never reused.
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

int openFileForReading(const std::string& path) {
  return keepIfRegular(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC), false);
}

bool writeFully(int fd, const unsigned char* data, std::size_t n, std::int64_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t w =
        ::pwrite(fd, data + done, n - done, static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
    if (w < 0 && errno == EINTR) continue;
    // A write of nothing counts as failure; otherwise the loop could spin without progress.
    if (w <= 0) return false;
    done += static_cast<std::size_t>(w);
  }
  return true;
}

bool readFully(int fd, unsigned char* data, std::size_t n, std::int64_t offset) {
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r =
        ::pread(fd, data + got, n - got, static_cast<off_t>(offset + static_cast<std::int64_t>(got)));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

// At least one byte of buffer is needed: with none, write() would flush and copy nothing forever.
PositionedWriter::PositionedWriter(int fd, std::int64_t offset, std::size_t bufferSize)
    : fd_(fd), offset_(offset), ok_(fd >= 0 && offset >= 0), buffer_(bufferSize > 0 ? bufferSize : 1) {}

// Nothing flushes on destruction, so the owner must call this after the last write and check the
// result. After a failure ok_ stays false and the buffered bytes are dropped.
bool PositionedWriter::flush() {
  if (ok_ && used_ > 0) ok_ = writeFully(fd_, buffer_.data(), used_, offset_);
  offset_ += static_cast<std::int64_t>(used_);
  used_ = 0;
  return ok_;
}

void PositionedWriter::write(const void* data, std::size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  while (ok_ && n > 0) {
    // A full buffer is flushed only when more bytes follow. With 8 bytes of buffer, writing 12
    // sends 8 and leaves 4 waiting.
    if (used_ == buffer_.size() && !flush()) return;
    const std::size_t part = std::min(n, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, bytes, part);
    used_ += part;
    bytes += part;
    n -= part;
  }
}

void PositionedWriter::put32(std::uint32_t v) {
  unsigned char b[4];
  writeLittleEndian32(b, v);
  write(b, 4);
}

void PositionedWriter::put64(std::uint64_t v) {
  unsigned char b[8];
  writeLittleEndian64(b, v);
  write(b, 8);
}

namespace {

// Makes a rename in the directory of `path` last through a crash; a
// directory that cannot be synced changes nothing about the result.
void syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "book" gives ".", "/book" gives "/" and "a/b/book" gives "a/b".
  const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// A file left from an earlier create() is dropped first. When nothing stands at the path, lstat()
// fails and the path is accepted.
bool ReplacingFile::create() {
  abandon();
  struct stat st {};
  // A directory stays as it is without this: the renaming fails.
  targetRefused_ = ::lstat(path_.c_str(), &st) == 0 && (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ||
                                                        S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
  if (targetRefused_) return false;
  fd_ = createFreshFile(newName_);
  return fd_ >= 0;
}

// Any PositionedWriter on fd() must be flushed before this. The data is synced before the rename,
// so that the final name does not come to stand for contents that a crash could still lose.
bool ReplacingFile::commit() {
  if (fd_ < 0) return false;
  bool ok = ::fsync(fd_) == 0;
  // The close comes first in the expression so that it runs even after a failed sync.
  ok = ::close(fd_) == 0 && ok;
  fd_ = -1;
  ok = ok && std::rename(newName_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(newName_.c_str());
    return false;
  }
  syncDirectoryOf(path_);
  return true;
}

void ReplacingFile::abandon() {
  // After commit() the descriptor is -1, so the destructor's call removes nothing.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(newName_.c_str());
}

CheckedReader::CheckedReader(int fd) : fd_(fd) {
  if (fd_ >= 0) buffer_.resize(BUFFER_SIZE);
}

CheckedReader::~CheckedReader() {
  if (fd_ >= 0) ::close(fd_);
}

// Overwrites the buffer, so it may run only once all of it has been consumed. An end or an error
// is final: later calls do not try the descriptor again.
bool CheckedReader::refill() {
  if (failed_ || ended_ || fd_ < 0) return false;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed_ = true;
    if (n == 0) ended_ = true;
    if (n <= 0) return false;
    pos_ = 0;
    end_ = static_cast<std::size_t>(n);
    return true;
  }
}

// For records of 12 bytes in a file of 30, the results are Full, Full, Partial (6 bytes copied)
// and then End. Asking for 0 bytes gives Full.
CheckedReader::Result CheckedReader::read(unsigned char* data, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (pos_ == end_ && !refill()) {
      // Tested before the end of the file, so an error in the middle of a record is not taken for
      // a short file.
      if (failed_ || fd_ < 0) return Result::Failed;
      return got == 0 ? Result::End : Result::Partial;
    }
    const std::size_t part = std::min(n - got, end_ - pos_);
    std::memcpy(data + got, buffer_.data() + pos_, part);
    pos_ += part;
    got += part;
  }
  return Result::Full;
}

}  // namespace kest
