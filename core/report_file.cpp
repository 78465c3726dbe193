#include "core/report_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace kest {

ReportFile::ReportFile(const std::string& name, std::ostream& out) {
  // Only a regular file, or a new one: opening a pipe for writing would
  // hold the command until a reader came.
  const int fd =
      keepIfRegular(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666));
  if (fd >= 0) {
    file_.reset(::fdopen(fd, "w"));
    if (!file_) ::close(fd);
  }
  if (!file_) out << "Kest> error opening file: " << name << '\n' << std::flush;
}

void ReportFile::write(const std::string& text) {
  if (file_) std::fputs(text.c_str(), file_.get());
}

void ReportFile::flush() {
  if (file_) std::fflush(file_.get());
}

}  // namespace kest
