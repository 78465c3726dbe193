#pragma once
// The record the tuning starts from: the terms the full edition's
// evaluation has, re-weighted by hand for a blend of middle game and end
// game, and the terms it lacks at zero.

#include "search/full_evaluation_layout.h"

namespace kest {

FullWeights handSetWeights();

}  // namespace kest
