/*
 * Provides a scratch file that lives on through its descriptor alone, since any name it has is
 * unlinked once it is open. The constructor only settles the directory and name; open() creates
 * the file on its first call, in one of two ways depending on TMPDIR, and close() or the
 * destructor gives the descriptor back.
 */
#include "book/temporary_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "book/checked_file.h"

namespace kest {
namespace {

// "books/a.bk" gives "books", "/a.bk" gives "/" rather than an empty string, and "a.bk" gives ".".
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string inDirectory(const std::string& directory, const std::string& file) {
  if (directory == ".") return file;
  return directory + (directory.back() == '/' ? "" : "/") + file;
}

// A new file in `directory` that no other run can open: one without a name
// where the file system allows it, else one of a name made unique for it,
// which is removed at once.
int createNamelessFile(const std::string& directory) {
  int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string name = inDirectory(directory, std::string(TEMPORARY_FILE_NAME) + ".XXXXXX");
  // mkostemp overwrites the six X in the string's own buffer, so name then holds the real name
  // that unlink needs.
  fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(name.c_str());
  return fd;
}

}  // namespace

std::string temporaryFileError(TemporaryFileFailure what, const std::string& name) {
  const char* verb = what == TemporaryFileFailure::Opening   ? "opening"
                     : what == TemporaryFileFailure::Writing ? "writing"
                                                             : "reading";
  return std::string("Kest> error ") + verb + " file: " + name;
}

TemporaryFile::TemporaryFile(const std::string& bookFileName) {
  const char* tmpdir = std::getenv("TMPDIR");
  inTemporaryDirectory_ = tmpdir != nullptr && *tmpdir != '\0';
  directory_ = inTemporaryDirectory_ ? std::string(tmpdir) : directoryOf(bookFileName);
  name_ = inDirectory(directory_, TEMPORARY_FILE_NAME);
}

TemporaryFile::~TemporaryFile() { close(); }

bool TemporaryFile::open() {
  if (!tried_) {
    // Set before the attempt and never cleared, so neither a failure nor a close() leads to a
    // second file.
    tried_ = true;
    if (inTemporaryDirectory_) {
      fd_ = createNamelessFile(directory_);
    } else {
      fd_ = openFileForRewriting(name_, true);
      if (fd_ >= 0) ::unlink(name_.c_str());
    }
  }
  return fd_ >= 0;
}

void TemporaryFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace kest
