#pragma once
// A fresh board with the generated keys, for the core tests.

#include <gtest/gtest.h>

#include <string>

#include "core/board.h"
#include "core/fen.h"

namespace kest::testing {

inline const HashKeys& generatedKeys() {
  static const HashKeys keys = [] {
    HashKeys k;
    LibcRandom r;
    generateKeys(k, r);
    return k;
  }();
  return keys;
}

// Sets the board from a whole FEN line; fails the test when it is refused.
template <Edition E = Edition::Kestx>
inline void loadFen(Board& board, const std::string& fen) {
  std::string fields[4] = {"", "w", "-", "-"};
  std::size_t pos = 0;
  for (std::string& f : fields) {
    std::size_t b = fen.find_first_not_of(' ', pos);
    if (b == std::string::npos) break;
    std::size_t e = fen.find(' ', b);
    f = fen.substr(b, e == std::string::npos ? std::string::npos : e - b);
    pos = e == std::string::npos ? fen.size() : e;
  }
  auto problem = setupFEN<E>(board, fields[0], fields[1], fields[2], fields[3]);
  ASSERT_FALSE(problem.has_value()) << *problem << " in " << fen;
}

template <Edition E = Edition::Kestx>
inline Board boardFromFen(const std::string& fen) {
  Board b(generatedKeys());
  loadFen<E>(b, fen);
  return b;
}

template <Edition E = Edition::Kestx>
inline Board startBoard() {
  Board b(generatedKeys());
  initBoard<E>(b);
  resetGameLine(b, StartRights{});
  return b;
}

}  // namespace kest::testing

namespace kest {

// A fresh board in the initial position with its own keys.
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
