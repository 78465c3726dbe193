#pragma once
// Owning handles of files opened with the C library.

#include <cstdio>
#include <memory>
#include <string>

namespace kest {

// Closes a file opened with std::fopen.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A file opened with std::fopen, closed when the handle is reset or goes.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Keeps an open descriptor only when it names a regular file (and, when
// `singleName` asks for it, one with no second name), with the
// non-blocking flag of its opening switched off again; otherwise closes it.
// Returns the descriptor or -1 (also for -1).
int keepIfRegular(int fd, bool singleName = false);

// Opens a regular file for reading ("r" or "rb"). Anything else of that
// name - a directory, a pipe that would block until a writer comes, a
// device such as /dev/zero that never ends - gives no handle, as a missing
// file does.
FileHandle openRegularFileForReading(const std::string& path, const char* mode);

}  // namespace kest
