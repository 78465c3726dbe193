#include <gtest/gtest.h>

#include "core/perft.h"

namespace kest {
namespace {

TEST(PerftSmoke, StartPosition) {
  HashKeys keys;
  LibcRandom rnd;
  generateKeys(keys, rnd);
  Board pos(keys);
  initBoard<Edition::Kestx>(pos);
  resetGameLine(pos, StartRights{});
  Perft<Edition::Kestx> perft;
  EXPECT_EQ(perft.count(pos, 4), 197281u);
  Perft<Edition::Kest> perftK;
  Board posK(keys);
  initBoard<Edition::Kest>(posK);
  resetGameLine(posK, StartRights{});
  EXPECT_EQ(perftK.count(posK, 4), 197281u);
}

}  // namespace
}  // namespace kest
