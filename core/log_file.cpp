#include "core/log_file.h"

namespace kest {

bool LogFile::open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "a"));
  if (!file_) std::fprintf(stderr, "cannot open %s for appending; nothing is recorded there\n", path.c_str());
  return file_ != nullptr;
}

void LogFile::write(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace kest
