#pragma once
// Making and taking back moves with incremental updates of every field of
// the position, and the game history they keep.
//
// The full edition's makeMove also hands the move to the other side and
// records the signature after the move; the earlier edition's leaves the
// side to its callers (switchSide) and records the signature before it.

#include <array>

#include "core/attacks.h"
#include "core/board.h"
#include "core/consistency.h"
#include "core/move.h"
#include "core/piece_square.h"
#include "core/piece_tables.h"

namespace kest {

namespace detail {

// All ones for the men that enter the pawn signature, else zero.
inline constexpr std::array<Key, 16> PSIGNATURE_MASK = [] {
  std::array<Key, 16> m{};
  for (int p = 0; p < 16; ++p) m[p] = PAWN_OR_KING[p] ? ~Key{0} : 0;
  return m;
}();

// The only code of make and unmake that changes men on the board: square
// array, bitboards, signatures, piece-square sums, material counters and
// occupancies.
template <Edition E>
class BoardWriter {
 public:
  explicit BoardWriter(Board& pos) : p_(pos), keys_(*pos.keys), pst_(pieceSquareTables<E>()) {}

  void remove(Piece pc, Square s) {
    int c = colourOf(pc);
    p_.square[s] = EMPTY;
    p_.pieces[pc] ^= bit(s);
    p_.sidePieces[c] ^= bit(s);
    const Key k = keys_.KEY[s][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] -= pst_[pc][s];
  }

  void put(Piece pc, Square s) {
    int c = colourOf(pc);
    p_.square[s] = pc;
    p_.pieces[pc] ^= bit(s);
    p_.sidePieces[c] ^= bit(s);
    const Key k = keys_.KEY[s][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] += pst_[pc][s];
    if (kindOf(pc) == KING) p_.kingLocation[c] = s;
  }

  // Material bookkeeping of a man leaving (sign -1) or entering (+1) the board.
  void count(Piece pc, int sign) {
    int c = colourOf(pc);
    p_.valMat[c] += sign * MATERIAL_VALUE[pc];
    p_.matIndex[c] += sign * MATERIAL_INDEX_WEIGHT[pc];
    p_.pieceCount[pc] += sign;
    p_.minors[c] += sign * MINOR_COUNT[pc];
    p_.majors[c] += sign * MAJOR_UNITS[pc];
    p_.totalPieces[c] += sign * PIECE_TOTAL_WEIGHT[pc];
  }

  // Flips the occupancy of one square in all four orientations.
  void toggle(Square s) {
    p_.occupiedSquares000 ^= bit(s);
    p_.occupiedSquares045 ^= SQUARE_BIT_045[s];
    p_.occupiedSquares090 ^= SQUARE_BIT_090[s];
    p_.occupiedSquares315 ^= SQUARE_BIT_315[s];
  }

  // Moves a man between two squares; the occupancies are left to the caller.
  void relocate(Piece pc, Square from, Square to) {
    const int c = colourOf(pc);
    const Bitboard both = bit(from) | bit(to);
    p_.square[from] = EMPTY;
    p_.square[to] = pc;
    p_.pieces[pc] ^= both;
    p_.sidePieces[c] ^= both;
    const Key k = keys_.KEY[from][pc] ^ keys_.KEY[to][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] += pst_[pc][to] - pst_[pc][from];
    if (kindOf(pc) == KING) p_.kingLocation[c] = to;
  }

  // Moves a man to an empty square. Both squares go into each occupancy
  // with one exclusive-or: this runs at every move of the search.
  void shift(Piece pc, Square from, Square to) {
    relocate(pc, from, to);
    p_.occupiedSquares000 ^= bit(from) | bit(to);
    p_.occupiedSquares045 ^= SQUARE_BIT_045[from] | SQUARE_BIT_045[to];
    p_.occupiedSquares090 ^= SQUARE_BIT_090[from] | SQUARE_BIT_090[to];
    p_.occupiedSquares315 ^= SQUARE_BIT_315[from] | SQUARE_BIT_315[to];
  }

 private:
  Board& p_;
  const HashKeys& keys_;
  const PieceSquareTables& pst_;
};

// Rook squares of a castling move, by the king's destination.
struct CastleRook {
  Square from, to;
};
inline CastleRook castleRook(Square kingTo) {
  switch (kingTo) {
    case G1: return {H1, F1};
    case C1: return {A1, D1};
    case G8: return {H8, F8};
    default: return {A8, D8};
  }
}

inline Square enPassantVictim(Move m) { return m.to() + (colourOf(m.piece()) == WHITE_SIDE ? -8 : 8); }

}  // namespace detail

// Hands the move to the other side: the side to move and its key in the
// signature (in the earlier edition also in the pawn signature).
template <Edition E>
inline void switchSide(Board& pos) {
  pos.sideToMove ^= 1;
  pos.signature ^= pos.keys->KEY_BLACK_TO_MOVE;
  if constexpr (E == Edition::Kest) pos.psignature ^= pos.keys->KEY_BLACK_TO_MOVE;
}

// Plays a move generated for the current position. No legality test.
template <Edition E>
[[gnu::always_inline]] inline void makeMove(Board& pos, Move m) {
  detail::BoardWriter<E> w(pos);
  const int castlingBefore = pos.castlingRights();
  std::int32_t lastIrreversibleBefore = 0;
  if constexpr (E == Edition::Kest)
    if (!pos.history.empty()) lastIrreversibleBefore = pos.history.back().lastIrreversible;
  const Key signatureBefore = pos.signature;
  std::uint16_t reversible = 0;

  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  const int c = colourOf(piece);

  if (promote == EMPTY) {
    if (capture != EMPTY) {
      w.remove(capture, to);
      w.count(capture, -1);
      w.relocate(piece, from, to);
      w.toggle(from);
    } else {
      w.shift(piece, from, to);
      reversible = kindOf(piece) != PAWN;
    }
  } else if (kindOf(promote) == KING) {
    detail::CastleRook rook = detail::castleRook(to);
    w.shift(piece, from, to);
    w.shift(makePiece(c, ROOK), rook.from, rook.to);
    pos.castled[c] = 1;
    reversible = 1;
  } else if (kindOf(promote) == PAWN) {
    Square victim = detail::enPassantVictim(m);
    w.remove(capture, victim);
    w.count(capture, -1);
    w.toggle(victim);
    w.shift(piece, from, to);
  } else {
    if (capture != EMPTY) {
      w.remove(capture, to);
      w.count(capture, -1);
    } else {
      w.toggle(to);
    }
    w.remove(piece, from);
    w.count(piece, -1);
    w.put(promote, to);
    w.count(promote, +1);
    w.toggle(from);
  }

  const auto castling = static_cast<std::uint16_t>(castlingBefore & CASTLE_KEEP[from] & CASTLE_KEEP[to]);
  if constexpr (E == Edition::Kestx) {
    switchSide<E>(pos);
    pos.history.push() = PlyRecord{m, reversible, castling, pos.signature, 0};
  } else {
    const bool irreversible = capture != EMPTY || kindOf(piece) == PAWN;
    const auto index = static_cast<std::int32_t>(pos.history.size());
    pos.history.push() =
        PlyRecord{m, reversible, castling, signatureBefore, irreversible ? index : lastIrreversibleBefore};
  }
  KEST_CHECK_CONSISTENCY(E, pos);
}

// Takes back the last move made, which must be m.
template <Edition E>
[[gnu::always_inline]] inline void unmakeMove(Board& pos, Move m) {
  detail::BoardWriter<E> w(pos);
  if constexpr (E == Edition::Kestx) switchSide<E>(pos);

  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  const int c = colourOf(piece);

  if (promote == EMPTY) {
    if (capture != EMPTY) {
      w.relocate(piece, to, from);
      w.put(capture, to);
      w.count(capture, +1);
      w.toggle(from);
    } else {
      w.shift(piece, to, from);
    }
  } else if (kindOf(promote) == KING) {
    detail::CastleRook rook = detail::castleRook(to);
    w.shift(makePiece(c, ROOK), rook.to, rook.from);
    w.shift(piece, to, from);
    pos.castled[c] = 0;
  } else if (kindOf(promote) == PAWN) {
    w.shift(piece, to, from);
    Square victim = detail::enPassantVictim(m);
    w.put(capture, victim);
    w.count(capture, +1);
    w.toggle(victim);
  } else {
    w.remove(promote, to);
    w.count(promote, -1);
    w.put(piece, from);
    w.count(piece, +1);
    w.toggle(from);
    if (capture != EMPTY) {
      w.put(capture, to);
      w.count(capture, +1);
    } else {
      w.toggle(to);
    }
  }
  pos.history.pop();
  KEST_CHECK_CONSISTENCY(E, pos);
}

// The earlier edition's callers switch sides around every move; these do
// both for code that serves either edition.
template <Edition E>
[[gnu::always_inline]] inline void playMove(Board& pos, Move m) {
  makeMove<E>(pos, m);
  if constexpr (E == Edition::Kest) switchSide<E>(pos);
}

template <Edition E>
[[gnu::always_inline]] inline void takeBack(Board& pos, Move m) {
  if constexpr (E == Edition::Kest) switchSide<E>(pos);
  unmakeMove<E>(pos, m);
}

}  // namespace kest
