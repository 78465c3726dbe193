#pragma once
// The options a program answers about itself instead of starting:
// "--help" and "--version". Every other argument that begins with "--" is
// refused, so that a mistyped option does not start a game; arguments
// without "--" are left to the program.

#include <optional>
#include <ostream>
#include <string_view>

namespace kest {

// What a program prints about itself.
struct ProgramDescription {
  std::string_view name;     // the program's name in messages, "kestx"
  std::string_view usage;    // the usage text, each line ending in a line feed
  std::string_view version;  // the version text, each line ending in a line feed
};

// Looks at the arguments after the program's name; the first that begins
// with "--" decides. "--help" prints the usage on `out`, "--version" the
// version, and the status is 0; any other such argument prints one line
// naming it and then the usage on `err`, and the status is 2. Nothing, and
// nothing printed, when no argument begins with "--": the program then
// starts as usual.
std::optional<int> answerProgramOptions(int argc, const char* const* argv, const ProgramDescription& program,
                                        std::ostream& out, std::ostream& err);

}  // namespace kest
