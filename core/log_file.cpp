#include "core/log_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace kest {

bool LogFile::open(const std::string& path) {
  file_.reset();
  // Opened without blocking and kept only when it is a regular file: a pipe
  // of that name would otherwise hold the program at the open until a
  // reader came, and a directory or a device is no record of games.
  const int fd =
      keepIfRegular(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666));
  if (fd >= 0) {
    file_.reset(::fdopen(fd, "a"));
    if (!file_) ::close(fd);
  }
  if (!file_) std::fprintf(stderr, "cannot open %s for appending; nothing is recorded there\n", path.c_str());
  return file_ != nullptr;
}

void LogFile::write(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace kest
