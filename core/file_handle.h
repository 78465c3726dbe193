#pragma once
// Owning handles of files opened with the C library.

#include <cstdio>
#include <memory>

namespace kest {

// Closes a file opened with std::fopen.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// A file opened with std::fopen, closed when the handle is reset or goes.
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace kest
