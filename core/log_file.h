#pragma once
// A log kept in a text file: opened once for appending, never truncated,
// every write flushed at once. Only a regular file (or one not there yet,
// which is then made) is kept; when there is none every write is skipped
// and the program goes on.

#include <string>
#include <string_view>

#include "core/file_handle.h"

namespace kest {

// The open log file, or nothing when it could not be opened.
class LogFile {
 public:
  // Opens the file for appending, without ever waiting at the open; false
  // (and a note on stderr) when it cannot be opened or is no regular file.
  bool open(const std::string& path);

  // Writes the text as it stands and flushes.
  void write(std::string_view text);

  bool isOpen() const { return file_ != nullptr; }

 private:
  FileHandle file_;
};

}  // namespace kest
