#pragma once
// Openings for the games the positions come from: lines of random legal
// moves from the initial position, drawn from a seed, kept only when they
// end in a quiet position with the material even.

#include <cstdint>
#include <string>
#include <vector>

namespace kest {

// `count` lines of `plies` moves each in coordinate form separated by
// blanks; the same seed gives the same lines.
std::vector<std::string> randomOpenings(std::uint64_t seed, int count, int plies);

}  // namespace kest
