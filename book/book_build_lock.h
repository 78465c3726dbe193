#pragma once
// What a run holds while it builds or prunes the book: an advisory lock on
// the current directory, where the temporary file lives, and on the book's
// directory, where the new book is written beside the old one, so that a
// second run there stops instead of mixing its files with this run's.
// While the lock is held a file-size limit makes a write fail (and the
// build report it) instead of ending the program.

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"

namespace kest {

class BookBuildLock {
 public:
  // Locks the directories for a build of `bookFileName`. Fails with "Kest>
  // a book is being built in <directory> by another run; try again when it
  // has finished" when another run holds one of them. A directory that
  // cannot be locked for any other reason (one that does not exist, a file
  // system without locks) is not locked.
  static Result<std::unique_ptr<BookBuildLock>> acquire(const std::string& bookFileName);

  ~BookBuildLock();
  BookBuildLock(const BookBuildLock&) = delete;
  BookBuildLock& operator=(const BookBuildLock&) = delete;

 private:
  BookBuildLock() = default;

  std::vector<int> locked_;
  bool signalIgnored_ = false;
  struct Disposition;
  std::unique_ptr<Disposition> fileSizeSignal_;
};

}  // namespace kest
