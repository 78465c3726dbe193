#include "book/temporary_file.h"

#include <unistd.h>

#include "book/checked_file.h"

namespace kest {

std::string temporaryFileError(TemporaryFileFailure what) {
  const char* verb = what == TemporaryFileFailure::Opening   ? "opening"
                     : what == TemporaryFileFailure::Writing ? "writing"
                                                             : "reading";
  return std::string("Kest> error ") + verb + " file: " + TEMPORARY_FILE_NAME;
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
}

bool TemporaryFile::open() {
  if (!tried_) {
    tried_ = true;
    fd_ = openFileForRewriting(TEMPORARY_FILE_NAME, true);
  }
  return fd_ >= 0;
}

bool TemporaryFile::emptyAndClose() {
  if (fd_ < 0) return false;
  const bool emptied = ::ftruncate(fd_, 0) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  return emptied && closed;
}

void TemporaryFile::remove() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  ::unlink(TEMPORARY_FILE_NAME);
}

}  // namespace kest
