#pragma once
// The game file "games.pgn": a log of results and xboard game data,
// appended to and flushed line by line. When it cannot be opened every
// write is skipped.

#include <string>
#include <string_view>

#include "core/file_handle.h"

namespace kest {

// The open game file, or nothing when it could not be opened.
class GameFile {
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
