#pragma once
// Basic vocabulary of the engine: squares, bitboards, piece codes, sides and
// the edition tag that selects the behaviour of the earlier edition.

#include <cstdint>

namespace kest {

using Bitboard = std::uint64_t;
using Square = int;  // 0 = a1, 7 = h1, 56 = a8, 63 = h8
using Piece = int;   // 4-bit piece code, bit 3 = colour
using Key = std::uint64_t;

// The two programs built from this tree. The board core is shared; where the
// earlier edition behaves differently the routine takes the edition as a
// template argument.
enum class Edition { Kestx, Kest };

constexpr int WHITE_SIDE = 0;
constexpr int BLACK_SIDE = 1;
constexpr int NO_SIDE = 2;  // the side an engine plays when it plays neither

// The side to move in the search, kept apart from the plies, depths and
// scores it is passed with. The board's tables take its index.
enum class Side : std::uint8_t { White = WHITE_SIDE, Black = BLACK_SIDE };
constexpr int indexOf(Side s) { return static_cast<int>(s); }
constexpr Side sideOf(int index) { return static_cast<Side>(index); }  // WHITE_SIDE or BLACK_SIDE
constexpr Side opponentOf(Side s) { return static_cast<Side>(static_cast<int>(s) ^ 1); }

constexpr Piece WHITE = 0;
constexpr Piece BLACK = 8;

constexpr Piece KNIGHT = 1;
constexpr Piece PAWN = 2;
constexpr Piece KING = 3;
constexpr Piece BISHOP = 5;
constexpr Piece ROOK = 6;
constexpr Piece QUEEN = 7;

constexpr Piece EMPTY = 0;
constexpr Piece WHITE_KNIGHT = WHITE | KNIGHT;
constexpr Piece WHITE_PAWN = WHITE | PAWN;
constexpr Piece WHITE_KING = WHITE | KING;
constexpr Piece WHITE_BISHOP = WHITE | BISHOP;
constexpr Piece WHITE_ROOK = WHITE | ROOK;
constexpr Piece WHITE_QUEEN = WHITE | QUEEN;
constexpr Piece BLACK_KNIGHT = BLACK | KNIGHT;
constexpr Piece BLACK_PAWN = BLACK | PAWN;
constexpr Piece BLACK_KING = BLACK | KING;
constexpr Piece BLACK_BISHOP = BLACK | BISHOP;
constexpr Piece BLACK_ROOK = BLACK | ROOK;
constexpr Piece BLACK_QUEEN = BLACK | QUEEN;

// Letters by piece code, the same upper-case letter for both colours.
constexpr const char* PIECE_LETTERS = " NPK BRQ NPK BRQ";

constexpr int kindOf(Piece p) { return p & 7; }
constexpr int colourOf(Piece p) { return p >> 3; }  // 0 white, 1 black
constexpr bool isPiece(Piece p) { return (p & 7) != 0 && (p & 7) != 4; }
constexpr Piece makePiece(int side, int kind) { return (side << 3) | kind; }

// Square helpers: files and ranks 1-based as the tables use them.
constexpr int fileOf(Square s) { return (s & 7) + 1; }
constexpr int rankOf(Square s) { return (s >> 3) + 1; }
constexpr Square squareAt(int file, int rank) { return 8 * (rank - 1) + file - 1; }
constexpr Bitboard bit(Square s) { return Bitboard{1} << s; }

// The one "no square": no en-passant square, no king of that colour.
constexpr Square NO_SQUARE = -1;
constexpr bool isSquare(Square s) { return s >= 0 && s < 64; }

enum SquareName : int {
  A1,
  B1,
  C1,
  D1,
  E1,
  F1,
  G1,
  H1,
  A2,
  B2,
  C2,
  D2,
  E2,
  F2,
  G2,
  H2,
  A3,
  B3,
  C3,
  D3,
  E3,
  F3,
  G3,
  H3,
  A4,
  B4,
  C4,
  D4,
  E4,
  F4,
  G4,
  H4,
  A5,
  B5,
  C5,
  D5,
  E5,
  F5,
  G5,
  H5,
  A6,
  B6,
  C6,
  D6,
  E6,
  F6,
  G6,
  H6,
  A7,
  B7,
  C7,
  D7,
  E7,
  F7,
  G7,
  H7,
  A8,
  B8,
  C8,
  D8,
  E8,
  F8,
  G8,
  H8
};

// Scores in centipawns and depths in quarter plies get names of their own so
// that signatures of search routines say what they take.
using Score = int;
using Depth = int;

}  // namespace kest
