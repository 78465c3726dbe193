#pragma once
// The work file of book creation and pruning, "~$kestx.tmp": in the
// directory the environment's TMPDIR names when it names one, else in the
// directory of the book. Book creation writes its sorted runs of records
// there and reads them back; pruning writes the pruned moves there and
// reads them back. In the book's directory the file is opened only when it
// is a plain file of one name, never through a symbolic link; in TMPDIR it
// is a new file no other run can have. Either way its name is removed as
// soon as it is open, so that nothing of it is left in a directory when
// the build ends, however it ends; its room goes back when it is closed.

#include <string>

namespace kest {

inline constexpr const char* TEMPORARY_FILE_NAME = "~$kestx.tmp";

// What went wrong with the temporary file.
enum class TemporaryFileFailure { Opening, Writing, Reading };

// The line for a failure of the temporary file `name`: "Kest> error
// opening file: ~$kestx.tmp", "... error writing file: ...", "... error
// reading file: ...".
std::string temporaryFileError(TemporaryFileFailure what, const std::string& name = TEMPORARY_FILE_NAME);

// The temporary file held open for writing and reading.
class TemporaryFile {
 public:
  // The work file of a build of `bookFileName`.
  explicit TemporaryFile(const std::string& bookFileName = "book.bk");
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // The file as messages name it: "~$kestx.tmp" in the current directory,
  // else with its directory in front.
  const std::string& name() const { return name_; }

  // Creates the file, empty, once; later calls tell whether that worked.
  bool open();
  bool isOpen() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Closes the file, and the room it took goes back to the file system.
  void close();

 private:
  std::string directory_;
  std::string name_;
  bool inTemporaryDirectory_ = false;
  int fd_ = -1;
  bool tried_ = false;
};

}  // namespace kest
