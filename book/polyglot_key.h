#pragma once
// How the polyglot book format names a position and a move. The key of a
// position is the exclusive or of the format's random numbers for each man
// on its square, for each castling right left, for the en-passant file
// when a pawn of the side to move stands beside the pawn that has just
// made a double step (whether or not taking it would be legal), and for
// white to move. A move is 16 bits: to file, to row, from file, from row
// (3 bits each, from the lowest), then the promotion (knight 1, bishop 2,
// rook 3, queen 4); castling is written as the king's move onto its own
// rook (e1h1, e1a1, e8h8, e8a8).

#include <cstdint>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"

namespace kest {

// The polyglot key of the board's position.
Key polyglotKey(const Board& board);

// The polyglot form of a move of the generator.
std::uint16_t polyglotMove(Move m);

// The legal move of the board's position that `move` names, or a null move
// (the move 0, a word that fits no legal move).
Move legalMoveOfPolyglot(Board& board, std::uint16_t move);

}  // namespace kest
