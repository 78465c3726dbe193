#pragma once
// A fresh board in the initial position with its own keys, for the tests of
// the board core.

#include <gtest/gtest.h>

#include "core/board.h"
#include "core/hash_keys.h"
#include "core/libc_random.h"

namespace kest {

class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() : board(keys) {
    LibcRandom random;
    generateKeys(keys, random);
    initBoard<Edition::Kestx>(board);
    resetGameLine(board, StartRights{});
  }

  HashKeys keys;
  Board board;
};

}  // namespace kest
