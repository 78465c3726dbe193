/*
 * Rebuilds a position from its square array and compares the result with the fields that make and
 * unmake keep incrementally. consistencyProblems returns the names of the fields that differ, or
 * an empty string, and requireConsistent ends the program on any difference. The square array is
 * the reference and is not itself checked.
 */
#include "core/consistency.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace kest {

// E must be the edition the board is kept in, because piece-square values and the pawn signature
// depend on it.
template <Edition E>
std::string consistencyProblems(const Board& pos) {
  // Signatures can be compared only when both boards use the same keys.
  Board fresh(pos.keys());
  Piece squares[64];
  // setUpSquares takes a reference to an array of 64, which the pointer from squares() cannot bind
  // to.
  std::copy(pos.squares(), pos.squares() + 64, squares);
  setUpSquares<E>(fresh, squares, pos.sideToMove());
  std::string problems;
  auto check = [&](bool ok, const char* what) {
    if (!ok) problems += std::string(problems.empty() ? "" : ", ") + what;
  };
  bool piecesOk = true;
  for (int p = 0; p < 16; ++p) piecesOk = piecesOk && fresh.pieces(p) == pos.pieces(p);
  check(piecesOk, "piece bitboards");
  check(fresh.sidePieces(0) == pos.sidePieces(0) && fresh.sidePieces(1) == pos.sidePieces(1), "side unions");
  check(fresh.occupiedSquares000() == pos.occupiedSquares000(), "occupiedSquares000");
  check(fresh.occupiedSquares045() == pos.occupiedSquares045(), "occupiedSquares045");
  check(fresh.occupiedSquares090() == pos.occupiedSquares090(), "occupiedSquares090");
  check(fresh.occupiedSquares315() == pos.occupiedSquares315(), "occupiedSquares315");
  check(fresh.signature() == pos.signature(), "signature");
  check(fresh.psignature() == pos.psignature(), "psignature");
  bool countsOk = true;
  for (int p = 0; p < 16; ++p) countsOk = countsOk && fresh.pieceCount(p) == pos.pieceCount(p);
  check(countsOk, "pieceCount");
  for (int c = 0; c < 2; ++c) {
    // The names carry no side, so a fault on both sides is listed twice.
    check(fresh.valMat(c) == pos.valMat(c), "material");
    check(fresh.valPos(c) == pos.valPos(c), "piece-square sum");
    check(fresh.minors(c) == pos.minors(c), "minors");
    check(fresh.majors(c) == pos.majors(c), "majors");
    check(fresh.totalPieces(c) == pos.totalPieces(c), "piece totals");
    check(fresh.matIndex(c) == pos.matIndex(c), "material index");
    // Without a king the rebuilt location is NO_SQUARE, so whatever the board still holds is
    // accepted.
    check(pos.pieces(makePiece(c, KING)) == 0 || fresh.kingLocation(c) == pos.kingLocation(c),
          "king location");
  }
  const GameHistory& h = pos.history();
  // Rights cannot be derived from squares, so they are compared with the last record of the game
  // line instead of the rebuilt board.
  check(pos.castlingRights() == (h.empty() ? pos.startRights().castling : h.back().castling),
        "castling rights");
  return problems;
}

template <Edition E>
void requireConsistent(const Board& pos) {
  std::string problems = consistencyProblems<E>(pos);
  if (!problems.empty()) {
    std::fprintf(stderr, "position inconsistent after make/unmake: %s\n", problems.c_str());
    std::abort();
  }
}

template std::string consistencyProblems<Edition::Kestx>(const Board&);
template std::string consistencyProblems<Edition::Kest>(const Board&);
template void requireConsistent<Edition::Kestx>(const Board&);
template void requireConsistent<Edition::Kest>(const Board&);

}  // namespace kest
