#pragma once
// The weights record as the source file the engine compiles in
// (search/full_evaluation_weights.h): written by the tuner, read back to
// go on from a record.

#include <istream>
#include <ostream>
#include <string_view>

#include "core/result.h"
#include "search/full_evaluation_layout.h"

namespace kest {

// Writes `weights` as the header that defines FULL_WEIGHTS: every field
// under a comment line with its name, eight pairs to a line. `provenance`
// goes into the header's opening comment (how the record was made).
void writeWeightsFile(std::ostream& out, const FullWeights& weights, std::string_view provenance);

// Reads a record written by writeWeightsFile. Fails when a field is
// missing, out of order or of another size, or a pair is malformed.
Result<FullWeights> readWeightsFile(std::istream& in);

}  // namespace kest
