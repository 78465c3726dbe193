#include "book/book_build_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <utility>

namespace kest {

// The disposition of SIGXFSZ before the lock was taken.
struct BookBuildLock::Disposition {
  struct sigaction before {};
};

namespace {

// "a/book" gives "a", "/book" gives "/" and a bare "book" gives ".".
std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The directory as the user would name it in full.
std::string fullName(const std::string& dir) {
  char resolved[PATH_MAX];
  return ::realpath(dir.c_str(), resolved) ? std::string(resolved) : dir;
}

}  // namespace

Result<std::unique_ptr<BookBuildLock>> BookBuildLock::acquire(const std::string& bookFileName) {
  std::unique_ptr<BookBuildLock> lock(new BookBuildLock);
  // Each directory once, in the order of their identities, so that two
  // runs that want the same two never hold one each.
  struct Dir {
    std::string name;
    int fd;
    dev_t dev;
    ino_t ino;
  };
  std::vector<Dir> dirs;
  for (const std::string& name : {std::string("."), directoryOf(bookFileName)}) {
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) continue;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      continue;
    }
    bool seen = false;
    for (const Dir& d : dirs) seen = seen || (d.dev == st.st_dev && d.ino == st.st_ino);
    if (seen) {
      ::close(fd);
      continue;
    }
    dirs.push_back({name, fd, st.st_dev, st.st_ino});
  }
  std::sort(dirs.begin(), dirs.end(),
            [](const Dir& a, const Dir& b) { return std::pair(a.dev, a.ino) < std::pair(b.dev, b.ino); });
  std::string busy;
  for (const Dir& d : dirs) {
    if (!busy.empty()) {
      ::close(d.fd);
      continue;
    }
    int r;
    while ((r = ::flock(d.fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (r == 0) {
      lock->locked_.push_back(d.fd);
    } else {
      if (errno == EWOULDBLOCK) busy = fullName(d.name);
      ::close(d.fd);
    }
  }
  if (!busy.empty())
    return failure("Kest> a book is being built in " + busy +
                   " by another run; try again when it has finished");
  lock->fileSizeSignal_ = std::make_unique<Disposition>();
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  lock->signalIgnored_ = ::sigaction(SIGXFSZ, &ignore, &lock->fileSizeSignal_->before) == 0;
  return lock;
}

BookBuildLock::~BookBuildLock() {
  if (signalIgnored_) ::sigaction(SIGXFSZ, &fileSizeSignal_->before, nullptr);
  for (int fd : locked_) ::close(fd);  // closing the directory gives its lock back
}

}  // namespace kest
