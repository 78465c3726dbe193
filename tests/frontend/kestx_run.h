#pragma once
// Helpers for tests that run the real kestx program.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/display.h"
#include "core/fen.h"
#include "tests/support/program_driver.h"

namespace kest::testing {

inline const std::string KESTX = KESTX_PATH;

// A temporary working directory and a one-shot run of kestx in it.
class KestxTest : public ::testing::Test {
 protected:
  RunResult run(const std::string& input, const std::vector<std::string>& args = {}) {
    return ProgramDriver::run(KESTX, args, dir.path(), input);
  }

  // A run with a small main table, so that start-up is quick.
  RunResult runSmall(const std::string& input) { return run(input, {"m=6"}); }

  TempDirectory dir;
};

// The board diagram of a FEN position, as "d" prints it.
inline std::string diagramOf(const std::string& placement, const std::string& side = "w", bool rotated = false) {
  static HashKeys keys;
  Board b(keys);
  auto problem = setupFEN<Edition::Kestx>(b, placement, side, "-", "-");
  EXPECT_FALSE(problem.has_value());
  b.boardRotated = rotated;
  std::ostringstream out;
  displayBoard(out, b);
  return out.str();
}

inline const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Number of times `needle` occurs in `hay`.
inline int occurrences(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
  return n;
}

}  // namespace kest::testing
