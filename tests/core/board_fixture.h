/*
 * Supplies the core tests with boards and a way to compare them. The free functions build a board
 * from a FEN line or the initial position around one shared key set, while BoardFixture sets up a
 * board and keys for each test. Positions are written by the engine's own setup functions, so a
 * fault there shows up in the tests that use these helpers.
 */
#pragma once
// A fresh board with the generated keys, for the core tests.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/board.h"
#include "core/fen.h"
#include "core/libc_random.h"

namespace kest::testing {

inline const HashKeys& generatedKeys() {
  // The static is filled on the first call and then shared, so boards built from it in one process
  // have comparable signatures.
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
  // Fields the line leaves out keep these defaults: "4k3/8/8/8/8/8/8/4K3 b" changes the first two
  // and leaves castling and en passant at "-". Move counters after the fourth field are not read.
  std::string fields[4] = {"", "w", "-", "-"};
  std::size_t pos = 0;
  for (std::string& f : fields) {
    std::size_t b = fen.find_first_not_of(' ', pos);
    if (b == std::string::npos) break;
    std::size_t e = fen.find(' ', b);
    f = fen.substr(b, e == std::string::npos ? std::string::npos : e - b);
    pos = e == std::string::npos ? fen.size() : e;
  }
  const Result<> set = setupFEN<E>(board, fields[0], fields[1], fields[2], fields[3]);
  // A failed assertion returns from this function only; boardFromFen still hands back its board,
  // and the test goes on with a recorded failure.
  ASSERT_TRUE(set.ok()) << set.message() << " in " << fen;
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

// Every field of the board record that make/unmake must give back.
inline void expectSameBoard(const Board& a, const Board& b) {
  for (Square s = 0; s < 64; ++s) EXPECT_EQ(a.square(s), b.square(s)) << "square " << s;
  for (Piece p = 0; p < 16; ++p) EXPECT_EQ(a.pieces(p), b.pieces(p)) << "piece " << p;
  for (int c = 0; c < 2; ++c) EXPECT_EQ(a.sidePieces(c), b.sidePieces(c)) << "side " << c;
  EXPECT_EQ(a.occupiedSquares000(), b.occupiedSquares000());
  EXPECT_EQ(a.occupiedSquares045(), b.occupiedSquares045());
  EXPECT_EQ(a.occupiedSquares090(), b.occupiedSquares090());
  EXPECT_EQ(a.occupiedSquares315(), b.occupiedSquares315());
  EXPECT_EQ(a.signature(), b.signature());
  EXPECT_EQ(a.psignature(), b.psignature());
  EXPECT_EQ(a.sideToMove(), b.sideToMove());
  for (Piece p = 0; p < 16; ++p) EXPECT_EQ(a.pieceCount(p), b.pieceCount(p)) << "count of " << p;
  for (int c = 0; c < 2; ++c) {
    EXPECT_EQ(a.kingLocation(c), b.kingLocation(c));
    EXPECT_EQ(a.valMat(c), b.valMat(c));
    EXPECT_EQ(a.valPos(c), b.valPos(c));
    EXPECT_EQ(a.minors(c), b.minors(c));
    EXPECT_EQ(a.majors(c), b.majors(c));
    EXPECT_EQ(a.totalPieces(c), b.totalPieces(c));
    EXPECT_EQ(a.matIndex(c), b.matIndex(c));
    EXPECT_EQ(a.castled(c), b.castled(c));
  }
  EXPECT_EQ(a.plyCount(), b.plyCount());
}

}  // namespace kest::testing

namespace kest {

// A fresh board in the initial position with its own keys.
class BoardFixture : public ::testing::Test {
 protected:
  // Members are constructed in declaration order, so keys must stay declared before board, whose
  // constructor receives it.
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
