#pragma once
// The position record: the square array, the piece bitboards and rotated
// occupancies, both signatures, the incremental counters, and the game
// history from which castling and en-passant rights follow.

#include <cstdint>
#include <vector>

#include "core/game_history.h"
#include "core/hash_keys.h"
#include "core/move.h"
#include "core/types.h"

namespace kest {

// Castling rights as four bits.
constexpr int CASTLE_WHITE_OO = 1;
constexpr int CASTLE_WHITE_OOO = 2;
constexpr int CASTLE_BLACK_OO = 4;
constexpr int CASTLE_BLACK_OOO = 8;
constexpr int CASTLE_ALL = 15;

constexpr Square NO_SQUARE = -1;

// Rights of the position a game line starts from: a new game has all four
// castling rights and no en-passant square; a FEN brings its own fields.
struct StartRights {
  int castling = CASTLE_ALL;
  Square epSquare = NO_SQUARE;  // the square a pawn passed over, or NO_SQUARE
};

// One chess position with its game line. Piece bitboards and per-colour
// counters are indexed by piece code and by side (0 white, 1 black).
struct Board {
  explicit Board(const HashKeys& k) : keys(&k) {}

  Piece square[64] = {};  // not a character type, so that writes to it do not alias the rest
  Bitboard pieces[16] = {};     // men by piece code
  Bitboard sidePieces[2] = {};  // whitePieces, blackPieces
  Bitboard occupiedSquares000 = 0;
  Bitboard occupiedSquares045 = 0;
  Bitboard occupiedSquares090 = 0;
  Bitboard occupiedSquares315 = 0;
  Key signature = 0;
  Key psignature = 0;
  int sideToMove = WHITE_SIDE;
  int pieceCount[16] = {};
  Square kingLocation[2] = {127, 127};
  int valMat[2] = {};       // material: P 100, N 300, B 300, R 500, Q 900
  int valPos[2] = {};       // sum of piece-square values
  int minors[2] = {};       // knights + bishops
  int majors[2] = {};       // rooks + 2 x queens
  int totalPieces[2] = {};  // 3 N + 3 B + 5 R + 9 Q
  int matIndex[2] = {};     // pawns + totalPieces
  int castled[2] = {};      // 1 once castled, or when set up with the king off its home square

  GameHistory history;  // one record per move of the game line
  StartRights startRights;
  const HashKeys* keys;

  // Names of the position record.
  Bitboard whiteKing() const { return pieces[WHITE_KING]; }
  Bitboard whiteQueens() const { return pieces[WHITE_QUEEN]; }
  Bitboard whiteRooks() const { return pieces[WHITE_ROOK]; }
  Bitboard whiteBishops() const { return pieces[WHITE_BISHOP]; }
  Bitboard whiteKnights() const { return pieces[WHITE_KNIGHT]; }
  Bitboard whitePawns() const { return pieces[WHITE_PAWN]; }
  Bitboard blackKing() const { return pieces[BLACK_KING]; }
  Bitboard blackQueens() const { return pieces[BLACK_QUEEN]; }
  Bitboard blackRooks() const { return pieces[BLACK_ROOK]; }
  Bitboard blackBishops() const { return pieces[BLACK_BISHOP]; }
  Bitboard blackKnights() const { return pieces[BLACK_KNIGHT]; }
  Bitboard blackPawns() const { return pieces[BLACK_PAWN]; }
  Bitboard whitePieces() const { return sidePieces[WHITE_SIDE]; }
  Bitboard blackPieces() const { return sidePieces[BLACK_SIDE]; }
  Square whiteKingLocation() const { return kingLocation[WHITE_SIDE]; }
  Square blackKingLocation() const { return kingLocation[BLACK_SIDE]; }

  int plyCount() const { return static_cast<int>(history.size()); }
  Move lastMove() const { return history.empty() ? Move{} : history.back().move; }

  // Castling rights of the current position (start rights less those lost
  // by moves from or to the king and rook home squares).
  int castlingRights() const { return history.empty() ? startRights.castling : history.back().castling; }

  // True when the last move was a double step of side c's pawn to q, or, on
  // an empty game line, when the start en-passant square lies behind q.
  bool lastMoveWasDoubleStep(Square q, int c) const {
    if (history.empty()) return startRights.epSquare != NO_SQUARE && startRights.epSquare == q + (c == WHITE_SIDE ? -8 : 8);
    Move m = history.back().move;
    return m.piece() == makePiece(c, PAWN) && m.to() == q && m.from() == q + (c == WHITE_SIDE ? -16 : 16);
  }

  // The moves of the game line, oldest first.
  MoveList gameLine() const;
};

// Recomputes bitboards, occupancies, signatures and counters from the square
// array and sideToMove. The game line is not touched.
template <Edition E>
void initBoardFromSquares(Board& pos);

// The initial chess position, white to move, display not rotated.
template <Edition E>
void initBoard(Board& pos);

// Empties the game line and sets the rights it starts from.
void resetGameLine(Board& pos, const StartRights& rights);

// Castling rights kept when a move leaves or enters a square.
extern const int CASTLE_KEEP[64];

// Drops the rights whose king or rook does not stand on its home square.
int castlingRightsOnBoard(const Board& pos, int rights);

}  // namespace kest
