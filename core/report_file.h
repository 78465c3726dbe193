#pragma once
// A report file that a command writes from scratch: truncated when it is
// opened, closed when the report is done. When it cannot be opened the
// command says so and its writes are skipped.

#include <ostream>
#include <string>

#include "core/file_handle.h"

namespace kest {

// The report being written, or nothing when the file could not be opened.
class ReportFile {
 public:
  // Opens `name` for writing, a regular file or a new one; on failure, or
  // when the name is a directory, a pipe or a device, prints
  // "Kest> error opening file: <name>" to `out`.
  ReportFile(const std::string& name, std::ostream& out);

  bool isOpen() const { return file_ != nullptr; }

  // Writes the text as it stands.
  void write(const std::string& text);

  // Writes what has been written so far through to the file.
  void flush();

  // Closes the file; later writes are skipped.
  void close() { file_.reset(); }

 private:
  FileHandle file_;
};

}  // namespace kest
