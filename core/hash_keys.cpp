/*
 * Fills the signature keys from a random sequence; the drawing order decides which key gets which
 * value.
 */
#include "core/hash_keys.h"

#include "core/libc_random.h"

namespace kest {
namespace {

Key drawKey(LibcRandom& random) {
  Key k = 0;
  // Five draws, shifted by 0, 15, 30, 45 and 60.
  for (int shift = 0; shift <= 60; shift += 15) k ^= static_cast<Key>(random.next()) << shift;
  return k;
}

}  // namespace

void generateKeys(HashKeys& keys, LibcRandom& random) {
  keys.KEY_BLACK_TO_MOVE = drawKey(random);
  for (auto& square : keys.KEY)
    for (Key& k : square) k = drawKey(random);
}

}  // namespace kest
