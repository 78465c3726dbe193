/*
 * Wraps a C stream so that one failed open turns each later write and flush into a no-op.
 */
#include "core/report_file.h"

namespace kest {

ReportFile::ReportFile(const std::string& name, std::ostream& out) : file_(std::fopen(name.c_str(), "w")) {
  if (!file_) out << "Kest> error opening file: " << name << '\n' << std::flush;
}

void ReportFile::write(const std::string& text) {
  if (file_) std::fputs(text.c_str(), file_.get());
}

void ReportFile::flush() {
  if (file_) std::fflush(file_.get());
}

}  // namespace kest
