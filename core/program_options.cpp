/*
 * Turns the command line into an exit status, or into nothing when the program should start.
 */
#include "core/program_options.h"

namespace kest {

std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramDescription& program,
                                        std::ostream& out, std::ostream& err) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // A bare "--" passes this test too and is refused below as an unknown option.
    if (!arg.starts_with("--")) continue;
    if (arg == "--help") {
      out << program.usage << std::flush;
      return 0;
    }
    if (arg == "--version") {
      out << program.version << std::flush;
      return 0;
    }
    err << program.name << ": unknown option " << arg << '\n' << program.usage << std::flush;
    return 2;
  }
  return std::nullopt;
}

}  // namespace kest
