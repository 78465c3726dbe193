#pragma once
// A log kept in a text file: opened once for appending, never truncated,
// every write flushed at once. When the file cannot be opened every write
// is skipped and the program goes on.

#include <string>
#include <string_view>

#include "core/file_handle.h"

namespace kest {

// The open log file, or nothing when it could not be opened.
class LogFile {
 public:
  // Opens the file for appending; false (and a note on stderr) on failure.
  bool open(const std::string& path);

  // Writes the text as it stands and flushes.
  void write(std::string_view text);

  bool isOpen() const { return file_ != nullptr; }

 private:
  FileHandle file_;
};

}  // namespace kest
