#pragma once
// The temporary file of book creation and pruning, "~$kestx.tmp" in the
// current directory: opened only when it is a plain file of one name,
// never through a symbolic link, and never handed to a shell. Book
// creation writes its sorted runs of records there and reads them back;
// pruning writes the pruned moves there and reads them back.

#include <string>

namespace kest {

inline constexpr const char* TEMPORARY_FILE_NAME = "~$kestx.tmp";

// What went wrong with the temporary file.
enum class TemporaryFileFailure { Opening, Writing, Reading };

// The line for a failure of the temporary file: "Kest> error opening
// file: ~$kestx.tmp", "... error writing file: ...", "... error reading
// file: ...".
std::string temporaryFileError(TemporaryFileFailure what);

// The temporary file held open for writing and reading.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Opens the file and empties it, once; later calls tell whether that
  // worked.
  bool open();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Truncates the file to length 0 and closes it; false when it cannot be
  // truncated.
  bool emptyAndClose();

  // Closes the file and removes it, with whatever part of its records a
  // failure left in it. A file this run did not open stays.
  void remove();

 private:
  int fd_ = -1;
  bool tried_ = false;
};

}  // namespace kest
