#pragma once
// The position record: the square array, the piece bitboards and rotated
// occupancies, both signatures, the incremental counters, and the game
// history from which castling and en-passant rights follow.

#include <cstdint>
#include <vector>

#include "core/board_rules.h"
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

// Rights of the position a game line starts from: a new game has all four
// castling rights and no en-passant square; a FEN brings its own fields.
struct StartRights {
  int castling = CASTLE_ALL;
  Square epSquare = NO_SQUARE;  // the square a pawn passed over, or NO_SQUARE
};

template <Edition E, bool Collect>
class BoardWriter;
class Board;
namespace detail {
template <Edition E, bool SwitchSide, bool Special>
void playKind(Board& pos, Move m);
template <Edition E, bool SwitchSide, bool Special>
void takeBackKind(Board& pos, Move m);
}  // namespace detail

// One chess position with its game line. Piece bitboards and per-colour
// counters are indexed by piece code and by side (0 white, 1 black).
//
// Everything can be read; only a few places write: the board writer of
// make and unmake (core/make_move.h), the set-up from a square array, the
// side switch, and the start of a game line (core/board.cpp). So the
// incremental fields can never drift from the square array unnoticed.
class Board {
 public:
  explicit Board(const HashKeys& k) : keys_(&k) { restored_.castling = startRights_.castling; }

  Piece square(Square s) const { return square_[s]; }
  const Piece* squares() const { return square_; }       // the 64 codes, a1 first
  Bitboard pieces(Piece p) const { return pieces_[p]; }  // men by piece code
  // The piece bitboards of one side, indexed by kind (the piece code is
  // 8 x side + kind).
  const Bitboard* piecesOf(int side) const { return &pieces_[8 * side]; }
  Bitboard sidePieces(int side) const { return sidePieces_[side]; }
  Bitboard occupiedSquares000() const { return restored_.occupiedSquares000; }
  Bitboard occupiedSquares045() const { return restored_.occupiedSquares045; }
  Bitboard occupiedSquares090() const { return restored_.occupiedSquares090; }
  Bitboard occupiedSquares315() const { return restored_.occupiedSquares315; }
  Key signature() const { return restored_.signature; }
  Key psignature() const { return restored_.psignature; }
  int sideToMove() const { return sideToMove_; }
  int pieceCount(Piece p) const { return pieceCount_[p]; }
  Square kingLocation(int side) const { return kingLocation_[side]; }
  int valMat(int side) const { return valMat_[side]; }  // material: P 100, N 300, B 300, R 500, Q 900
  int valPos(int side) const { return restored_.valPos[side]; }   // sum of piece-square values
  int minors(int side) const { return minors_[side]; }            // knights + bishops
  int majors(int side) const { return majors_[side]; }            // rooks + 2 x queens
  int totalPieces(int side) const { return totalPieces_[side]; }  // 3 N + 3 B + 5 R + 9 Q
  int matIndex(int side) const { return matIndex_[side]; }        // pawns + totalPieces
  // 1 once castled, or when set up with the king off its home square.
  int castled(int side) const { return castled_[side]; }
  const GameHistory& history() const { return history_; }  // one record per move of the game line
  // Memory for the records of a history of `records` moves, had now (for
  // the boards of the parallel search, whose copies should not allocate).
  void reserveHistory(std::size_t records) { history_.reserve(records); }
  const StartRights& startRights() const { return startRights_; }
  // How many game lines the board has started (a new game, a position set
  // up): tells a game from an earlier one that went the same way.
  std::uint64_t gameLineNumber() const { return gameLineNumber_; }
  const HashKeys& keys() const { return *keys_; }

  // Names of the position record.
  Bitboard whiteKing() const { return pieces_[WHITE_KING]; }
  Bitboard whiteQueens() const { return pieces_[WHITE_QUEEN]; }
  Bitboard whiteRooks() const { return pieces_[WHITE_ROOK]; }
  Bitboard whiteBishops() const { return pieces_[WHITE_BISHOP]; }
  Bitboard whiteKnights() const { return pieces_[WHITE_KNIGHT]; }
  Bitboard whitePawns() const { return pieces_[WHITE_PAWN]; }
  Bitboard blackKing() const { return pieces_[BLACK_KING]; }
  Bitboard blackQueens() const { return pieces_[BLACK_QUEEN]; }
  Bitboard blackRooks() const { return pieces_[BLACK_ROOK]; }
  Bitboard blackBishops() const { return pieces_[BLACK_BISHOP]; }
  Bitboard blackKnights() const { return pieces_[BLACK_KNIGHT]; }
  Bitboard blackPawns() const { return pieces_[BLACK_PAWN]; }
  Bitboard whitePieces() const { return sidePieces_[WHITE_SIDE]; }
  Bitboard blackPieces() const { return sidePieces_[BLACK_SIDE]; }

  int plyCount() const { return static_cast<int>(history_.size()); }
  Move lastMove() const { return history_.empty() ? Move{} : history_.back().move; }

  // Castling rights of the current position (start rights less those lost
  // by moves from or to the king and rook home squares).
  // Kept by make and unmake; always the rights of the last record, or the
  // start rights on an empty game line.
  int castlingRights() const { return restored_.castling; }

  // True when the last move was a double step of side c's pawn to q, or, on
  // an empty game line, when the start en-passant square lies behind q.
  bool lastMoveWasDoubleStep(Square q, int c) const {
    if (history_.empty())
      return startRights_.epSquare != NO_SQUARE && startRights_.epSquare == q + (c == WHITE_SIDE ? -8 : 8);
    Move m = history_.back().move;
    return m.piece() == makePiece(c, PAWN) && m.to() == q && m.from() == q + (c == WHITE_SIDE ? -16 : 16);
  }

  // The moves of the game line, oldest first.
  MoveList gameLine() const;

 private:
  template <Edition E, bool Collect>
  friend class BoardWriter;
  template <Edition E, bool SwitchSide, bool Special>
  friend void detail::playKind(Board& pos, Move m);
  template <Edition E, bool SwitchSide, bool Special>
  friend void detail::takeBackKind(Board& pos, Move m);
  template <Edition E>
  friend void setUpSquares(Board& pos, const Piece (&squares)[64], int sideToMove);
  template <Edition E>
  friend inline void switchSide(Board& pos);
  friend void resetGameLine(Board& pos, const StartRights& rights);

  Piece square_[64] = {};  // not a character type, so that writes to it do not alias the rest
  Bitboard pieces_[16] = {};
  Bitboard sidePieces_[2] = {};  // whitePieces, blackPieces
  RestoredFields restored_;      // occupancies, signatures, piece-square sums, castling rights
  int sideToMove_ = WHITE_SIDE;
  int pieceCount_[16] = {};
  Square kingLocation_[2] = {NO_SQUARE, NO_SQUARE};
  int valMat_[2] = {};
  int minors_[2] = {};
  int majors_[2] = {};
  int totalPieces_[2] = {};
  int matIndex_[2] = {};
  int castled_[2] = {};
  GameHistory history_;
  StartRights startRights_;
  std::uint64_t gameLineNumber_ = 0;
  const HashKeys* keys_;
};

// Sets the board to the 64 codes (a1 first) with `sideToMove` to move and
// recomputes bitboards, occupancies, signatures and counters from them.
// Codes that stand for no man leave their square empty. The game line is
// not touched.
template <Edition E>
void setUpSquares(Board& pos, const Piece (&squares)[64], int sideToMove);

// The side switch of both editions: the side to move and its key in the
// signature (and in the pawn signature where the edition's board rules put
// it there).
template <Edition E>
inline void switchSide(Board& pos) {
  pos.sideToMove_ ^= 1;
  pos.restored_.signature ^= pos.keys_->KEY_BLACK_TO_MOVE;
  if constexpr (BoardRules<E>::PAWN_SIGNATURE_HAS_SIDE_KEY)
    pos.restored_.psignature ^= pos.keys_->KEY_BLACK_TO_MOVE;
}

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
