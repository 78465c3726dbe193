/*
 * Keeps a C stream in append mode, so earlier records survive; the null handle after a failed open
 * is what write tests for.
 */
#include "frontend/game_file.h"


namespace kest {

bool GameFile::open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "a"));
  if (!file_) std::fprintf(stderr, "kestx: cannot open %s for appending; no game record is kept\n", path.c_str());
  return file_ != nullptr;
}

void GameFile::write(std::string_view text) {
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace kest
