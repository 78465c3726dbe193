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

// Material bookkeeping of one man by piece code, so that a man leaving or
// entering the board costs one table row.
struct MaterialRow {
  int value, index, minors, majors, total;
};
inline constexpr std::array<MaterialRow, 16> MATERIAL_ROWS = [] {
  std::array<MaterialRow, 16> t{};
  for (int p = 0; p < 16; ++p)
    t[p] = {MATERIAL_VALUE[p], MATERIAL_INDEX_WEIGHT[p], MINOR_COUNT[p], MAJOR_UNITS[p], PIECE_TOTAL_WEIGHT[p]};
  return t;
}();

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

// The only code of make and unmake that changes men on the board: square
// array, bitboards, signatures, piece-square sums, material counters and
// occupancies. The square array, the piece bitboards and the side unions
// change as the men move; the signatures, the piece-square sums and the
// four occupancies collect their changes and are written once, by
// commit(), so that each of those fields is read and written a single time
// per move.
template <Edition E>
class BoardWriter {
 public:
  [[gnu::always_inline]] explicit BoardWriter(Board& pos)
      : p_(pos), keys_(pos.keys()), pst_(pieceSquareTables<E>()) {}

  [[gnu::always_inline]] void remove(Piece pc, Square s) { leaveOrEnter(pc, s, -1); }

  [[gnu::always_inline]] void put(Piece pc, Square s) {
    leaveOrEnter(pc, s, +1);
    if (kindOf(pc) == KING) p_.kingLocation_[colourOf(pc)] = s;
  }

  // Material bookkeeping of a man leaving (sign -1) or entering (+1) the board.
  [[gnu::always_inline]] void count(Piece pc, int sign) {
    const int c = colourOf(pc);
    const detail::MaterialRow& row = detail::MATERIAL_ROWS[pc];
    p_.valMat_[c] += sign * row.value;
    p_.matIndex_[c] += sign * row.index;
    p_.pieceCount_[pc] += sign;
    p_.minors_[c] += sign * row.minors;
    p_.majors_[c] += sign * row.majors;
    p_.totalPieces_[c] += sign * row.total;
  }

  // Flips the occupancy of one square in all four orientations.
  [[gnu::always_inline]] void toggle(Square s) {
    const RotatedBits& r = ROTATED_BITS[s];
    occ000_ ^= bit(s);
    occ045_ ^= r.b045;
    occ090_ ^= r.b090;
    occ315_ ^= r.b315;
  }

  // Moves a man between two squares; the occupancies are left to the caller.
  [[gnu::always_inline]] void relocate(Piece pc, Square from, Square to) {
    const int c = colourOf(pc);
    const Bitboard both = bit(from) | bit(to);
    p_.square_[from] = EMPTY;
    p_.square_[to] = pc;
    p_.pieces_[pc] ^= both;
    p_.sidePieces_[c] ^= both;
    const Key k = keys_.KEY[from][pc] ^ keys_.KEY[to][pc];
    signature_ ^= k;
    psignature_ ^= k & detail::PSIGNATURE_MASK[pc];
    valPos_[c] += pst_[pc][to] - pst_[pc][from];
    if (kindOf(pc) == KING) p_.kingLocation_[c] = to;
  }

  // Moves a man to an empty square: both squares change their occupancy.
  [[gnu::always_inline]] void shift(Piece pc, Square from, Square to) {
    relocate(pc, from, to);
    toggle(from);
    toggle(to);
  }

  // The castled flag of a side.
  [[gnu::always_inline]] void setCastled(int side, int castled) { p_.castled_[side] = castled; }

  // The record of a move made, written in place, and its removal.
  [[gnu::always_inline]] void record(const PlyRecord& r) { p_.history_.push() = r; }
  [[gnu::always_inline]] void forgetLastRecord() { p_.history_.pop(); }

  // Writes the collected changes of the signatures, the piece-square sums
  // and the occupancies.
  [[gnu::always_inline]] void commit() {
    p_.signature_ ^= signature_;
    p_.psignature_ ^= psignature_;
    p_.valPos_[WHITE_SIDE] += valPos_[WHITE_SIDE];
    p_.valPos_[BLACK_SIDE] += valPos_[BLACK_SIDE];
    p_.occupiedSquares000_ ^= occ000_;
    p_.occupiedSquares045_ ^= occ045_;
    p_.occupiedSquares090_ ^= occ090_;
    p_.occupiedSquares315_ ^= occ315_;
  }

 private:
  [[gnu::always_inline]] void leaveOrEnter(Piece pc, Square s, int sign) {
    const int c = colourOf(pc);
    p_.square_[s] = sign > 0 ? pc : EMPTY;
    p_.pieces_[pc] ^= bit(s);
    p_.sidePieces_[c] ^= bit(s);
    const Key k = keys_.KEY[s][pc];
    signature_ ^= k;
    psignature_ ^= k & detail::PSIGNATURE_MASK[pc];
    valPos_[c] += sign * pst_[pc][s];
  }

  Board& p_;
  const HashKeys& keys_;
  const PieceSquareTables& pst_;
  Key signature_ = 0;
  Key psignature_ = 0;
  int valPos_[2] = {0, 0};
  Bitboard occ000_ = 0, occ045_ = 0, occ090_ = 0, occ315_ = 0;
};

// Plays a move generated for the current position. No legality test.
template <Edition E>
[[gnu::always_inline]] inline void makeMove(Board& pos, Move m) {
  BoardWriter<E> w(pos);
  const int castlingBefore = pos.castlingRights();
  std::int32_t lastIrreversibleBefore = 0;
  if constexpr (E == Edition::Kest)
    if (!pos.history().empty()) lastIrreversibleBefore = pos.history().back().lastIrreversible;
  const Key signatureBefore = pos.signature();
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
    w.setCastled(c, 1);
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
    w.commit();
    switchSide<E>(pos);
    w.record(PlyRecord{m, reversible, castling, pos.signature(), 0});
  } else {
    w.commit();
    const bool irreversible = capture != EMPTY || kindOf(piece) == PAWN;
    const auto index = static_cast<std::int32_t>(pos.history().size());
    w.record(PlyRecord{m, reversible, castling, signatureBefore, irreversible ? index : lastIrreversibleBefore});
  }
  KEST_CHECK_CONSISTENCY(E, pos);
}

// Takes back the last move made, which must be m.
template <Edition E>
[[gnu::always_inline]] inline void unmakeMove(Board& pos, Move m) {
  BoardWriter<E> w(pos);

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
    w.setCastled(c, 0);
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
  w.commit();
  if constexpr (E == Edition::Kestx) switchSide<E>(pos);
  w.forgetLastRecord();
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
