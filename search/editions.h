#pragma once
// The editions built from this tree, each with its policy.

#include "search/edition_policy.h"
#include "search/full_strength_policy.h"
#include "search/kest_policy.h"
#include "search/kestx_policy.h"

namespace kest {

// The searches of the two editions.
using KestxPolicy = EditionPolicy<Edition::Kestx>;
using KestPolicy = EditionPolicy<Edition::Kest>;

}  // namespace kest
