#pragma once
// The 64-bit keys from which position signatures are computed.

#include "core/types.h"

namespace kest {

class LibcRandom;

// KEY[square][piece code]; entries for EMPTY and the codes 4, 8 and 12 exist
// but are never used. An opening book carries its own copy, which replaces
// the generated keys when the book is opened.
struct HashKeys {
  Key KEY[64][16] = {};
  Key KEY_BLACK_TO_MOVE = 0;
};

// Fills the keys from the random sequence: KEY_BLACK_TO_MOVE first, then KEY
// square by square, piece codes 0 to 15 within each square; every key
// combines five draws.
void generateKeys(HashKeys& keys, LibcRandom& random);

}  // namespace kest
