#pragma once
// Text displays of the position for the console: the board diagram in its
// normal and rotated views, a bitboard in binary and as a square picture,
// the diamond picture of the diagonal rotations, and the signatures.

#include <ostream>

#include "core/board.h"

namespace kest {

// How the console shows the board: normal (rank 8 at the top) or rotated
// (rank 1 at the top, read from h to a). A new game shows it normal again.
struct BoardOrientation {
  bool rotated = false;
};

// The board diagram in the given orientation. Black men are marked with a
// star.
void displayBoard(std::ostream& out, const Board& board, const BoardOrientation& orientation);

// Switches the display between the normal and the rotated view.
void toggleRotation(BoardOrientation& orientation);

// One bitboard: its 64 bits as a binary integer, its first and last set bit
// and its population count, and a square picture (seen from black's side
// when rotated).
void displayBitmap(std::ostream& out, Bitboard b, bool rotated);

// displayBitmap followed by the bits laid out as a diamond of 15 rows, so
// that each diagonal of the 045 and 315 rotations shows as one row.
void displayDiagonalBitmap(std::ostream& out, Bitboard b, bool rotated);

// The position signature and the pawn signature. The full edition writes
// each 64-bit value as its two 32-bit halves side by side; the earlier
// edition writes plain 64-bit decimals.
template <Edition E>
void displaySignatures(std::ostream& out, const Board& board);

// The same display for two given values.
template <Edition E>
void writeSignatures(std::ostream& out, Key signature, Key psignature);

}  // namespace kest
