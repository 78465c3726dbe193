#pragma once
// What the tests of both programs read and write alike: the placement of
// the initial position, and how often a text occurs in a program's output.

#include <cstddef>
#include <string>

namespace kest::testing {

inline const std::string START_PLACEMENT = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR";

// Number of times `needle` occurs in `hay`, occurrences not overlapping.
inline int occurrences(const std::string& hay, const std::string& needle) {
  int n = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size()))
    ++n;
  return n;
}

}  // namespace kest::testing
