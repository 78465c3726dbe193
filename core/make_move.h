#pragma once
// Making and taking back moves, and the game history they keep. Making a
// move updates every field of the position incrementally; taking it back
// moves the men back and restores the fields that making it looked up in
// the key, piece-square and rotation tables from the move's record.
//
// Whether makeMove also hands the move to the other side (else its callers
// do, with switchSide), which signature the move's record keeps, and
// whether the side key enters the pawn signature are the edition's board
// rules (core/board_rules.h).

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
    t[p] = {MATERIAL_VALUE[p], MATERIAL_INDEX_WEIGHT[p], MINOR_COUNT[p], MAJOR_UNITS[p],
            PIECE_TOTAL_WEIGHT[p]};
  return t;
}();

// Rook squares of a castling move, by the king's destination.
struct CastleRook {
  Square from, to;
};
inline CastleRook castleRook(Square kingTo) {
  switch (kingTo) {
    case G1:
      return {H1, F1};
    case C1:
      return {A1, D1};
    case G8:
      return {H8, F8};
    default:
      return {A8, D8};
  }
}

inline Square enPassantVictim(Move m) { return m.to() + (colourOf(m.piece()) == WHITE_SIDE ? -8 : 8); }

}  // namespace detail

// The only code of make and unmake that changes men on the board: square
// array, bitboards, material counters, king locations and castled flags,
// and while a move is made (`Collect`) the changes of the signatures,
// piece-square sums and occupancies. A writer serves one move of one side
// (the mover); every man it moves, puts or removes is the mover's or the
// opponent's, which the call says, so that each side's piece-square change
// is a plain number. The square array, the piece bitboards and the side
// unions change as the men move; the looked-up fields collect their changes
// and are written once, by commit(), so that each of them is read and
// written a single time per move. Taking a move back collects nothing: the
// record of the move restores those fields.
template <Edition E, bool Collect>
class BoardWriter {
 public:
  enum Whose { MOVER, OPPONENT };

  [[gnu::always_inline]] BoardWriter(Board& pos, int mover)
      : p_(pos), keys_(pos.keys()), pst_(pieceSquareTables<E>()), mover_(mover) {}

  template <Whose W>
  [[gnu::always_inline]] void remove(Piece pc, Square s) {
    leaveOrEnter<W>(pc, s, EMPTY);
    if constexpr (Collect) addPieceSquare<W>(-pst_[pc][s]);
  }

  template <Whose W>
  [[gnu::always_inline]] void put(Piece pc, Square s) {
    leaveOrEnter<W>(pc, s, pc);
    if constexpr (Collect) addPieceSquare<W>(pst_[pc][s]);
    if (kindOf(pc) == KING) p_.kingLocation_[side<W>()] = s;
  }

  // Material bookkeeping of a man leaving (sign -1) or entering (+1) the board.
  template <Whose W>
  [[gnu::always_inline]] void count(Piece pc, int sign) {
    const int c = side<W>();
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
    if constexpr (Collect) {
      const RotatedBits& r = ROTATED_BITS[s];
      occ000_ ^= r.b000;
      occ045_ ^= r.b045;
      occ090_ ^= r.b090;
      occ315_ ^= r.b315;
    }
  }

  // Moves one of the mover's men between two squares; the occupancies are
  // left to the caller.
  [[gnu::always_inline]] void relocate(Piece pc, Square from, Square to) {
    const Bitboard both = bit(from) | bit(to);
    p_.square_[from] = EMPTY;
    p_.square_[to] = pc;
    p_.pieces_[pc] ^= both;
    p_.sidePieces_[mover_] ^= both;
    if constexpr (Collect) {
      const Key k = keys_.KEY[from][pc] ^ keys_.KEY[to][pc];
      signature_ ^= k;
      psignature_ ^= k & detail::PSIGNATURE_MASK[pc];
      moverPos_ += pst_[pc][to] - pst_[pc][from];
    }
    if (kindOf(pc) == KING) p_.kingLocation_[mover_] = to;
  }

  // Moves one of the mover's men to an empty square: both squares change
  // their occupancy.
  [[gnu::always_inline]] void shift(Piece pc, Square from, Square to) {
    relocate(pc, from, to);
    toggle(from);
    toggle(to);
  }

  // The castled flag of the mover.
  [[gnu::always_inline]] void setCastled(int castled) { p_.castled_[mover_] = castled; }

  // Writes the collected changes of the signatures, the piece-square sums
  // and the occupancies; `sideKey` joins the signature (the side key when
  // the side to move changes with the move, else 0).
  [[gnu::always_inline]] void commit(Key sideKey) requires Collect {
    RestoredFields& f = p_.restored_;
    f.signature ^= signature_ ^ sideKey;
    f.psignature ^= psignature_;
    f.valPos[mover_] += moverPos_;
    f.valPos[mover_ ^ 1] += opponentPos_;
    f.occupiedSquares000 ^= occ000_;
    f.occupiedSquares045 ^= occ045_;
    f.occupiedSquares090 ^= occ090_;
    f.occupiedSquares315 ^= occ315_;
  }

 private:
  template <Whose W>
  [[gnu::always_inline]] int side() const {
    return W == MOVER ? mover_ : mover_ ^ 1;
  }

  template <Whose W>
  [[gnu::always_inline]] void addPieceSquare(int delta) {
    (W == MOVER ? moverPos_ : opponentPos_) += delta;
  }

  // A man of side W leaves s (`now` EMPTY) or enters it (`now` = pc).
  template <Whose W>
  [[gnu::always_inline]] void leaveOrEnter(Piece pc, Square s, Piece now) {
    p_.square_[s] = now;
    p_.pieces_[pc] ^= bit(s);
    p_.sidePieces_[side<W>()] ^= bit(s);
    if constexpr (Collect) {
      const Key k = keys_.KEY[s][pc];
      signature_ ^= k;
      psignature_ ^= k & detail::PSIGNATURE_MASK[pc];
    }
  }

  Board& p_;
  const HashKeys& keys_;
  const PieceSquareTables& pst_;
  const int mover_;
  Key signature_ = 0;
  Key psignature_ = 0;
  // Piece-square changes of the two sides: scalars, never an array indexed
  // by the side, which would live in memory and be read back as a whole
  // right after a narrow store.
  int moverPos_ = 0;
  int opponentPos_ = 0;
  Bitboard occ000_ = 0, occ045_ = 0, occ090_ = 0, occ315_ = 0;
};

namespace detail {

// The men of a move, moved forwards by a writer that collects the changes
// of the looked-up fields, or backwards by one that does not. `Special` is
// false for ordinary moves and captures, true for castling, en passant and
// promotions, which are rare enough to be played out of line, so that the
// common case stays small.
template <Edition E, bool Forward, bool Special>
[[gnu::always_inline]] inline void moveMen(BoardWriter<E, Forward>& w, Move m) {
  using W = BoardWriter<E, Forward>;
  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  if constexpr (!Special) {
    if constexpr (Forward) {
      if (capture != EMPTY) {
        w.template remove<W::OPPONENT>(capture, to);
        w.template count<W::OPPONENT>(capture, -1);
        w.relocate(piece, from, to);
        w.toggle(from);
        return;
      }
      w.shift(piece, from, to);
    } else {
      w.relocate(piece, to, from);
      if (capture != EMPTY) {
        w.template put<W::OPPONENT>(capture, to);
        w.template count<W::OPPONENT>(capture, +1);
      }
    }
  } else if (kindOf(promote) == KING) {
    const CastleRook rook = castleRook(to);
    const Piece rookPiece = makePiece(colourOf(piece), ROOK);
    if constexpr (Forward) {
      w.shift(piece, from, to);
      w.shift(rookPiece, rook.from, rook.to);
    } else {
      w.relocate(rookPiece, rook.to, rook.from);
      w.relocate(piece, to, from);
    }
    w.setCastled(Forward ? 1 : 0);
  } else if (kindOf(promote) == PAWN) {
    const Square victim = enPassantVictim(m);
    if constexpr (Forward) {
      w.template remove<W::OPPONENT>(capture, victim);
      w.template count<W::OPPONENT>(capture, -1);
      w.toggle(victim);
      w.shift(piece, from, to);
    } else {
      w.relocate(piece, to, from);
      w.template put<W::OPPONENT>(capture, victim);
      w.template count<W::OPPONENT>(capture, +1);
    }
  } else {
    if constexpr (Forward) {
      if (capture != EMPTY) {
        w.template remove<W::OPPONENT>(capture, to);
        w.template count<W::OPPONENT>(capture, -1);
      } else {
        w.toggle(to);
      }
      w.template remove<W::MOVER>(piece, from);
      w.template count<W::MOVER>(piece, -1);
      w.template put<W::MOVER>(promote, to);
      w.template count<W::MOVER>(promote, +1);
      w.toggle(from);
    } else {
      w.template remove<W::MOVER>(promote, to);
      w.template count<W::MOVER>(promote, -1);
      w.template put<W::MOVER>(piece, from);
      w.template count<W::MOVER>(piece, +1);
      if (capture != EMPTY) {
        w.template put<W::OPPONENT>(capture, to);
        w.template count<W::OPPONENT>(capture, +1);
      }
    }
  }
}

// Plays the move; with `SwitchSide` the side to move changes too (always
// where makeMove switches it).
template <Edition E, bool SwitchSide, bool Special>
[[gnu::always_inline]] inline void playKind(Board& pos, Move m) {
  using Rules = BoardRules<E>;
  // The record first, so that what it needs of the move is done with
  // before the men move.
  const GameHistory& h = pos.history_;
  std::int32_t lastIrreversibleBefore = 0;
  if constexpr (Rules::HISTORY_KEEPS_LAST_IRREVERSIBLE)
    if (!h.empty()) lastIrreversibleBefore = h.back().lastIrreversible;
  PlyRecord& r = pos.history_.push();
  r.move = m;
  r.reversible = Special ? kindOf(m.promote()) == KING : m.capture() == EMPTY && kindOf(m.piece()) != PAWN;
  const int castling = pos.restored_.castling & CASTLE_KEEP[m.from()] & CASTLE_KEEP[m.to()];
  r.castling = static_cast<std::uint16_t>(castling);
  [[maybe_unused]] const bool irreversible = m.capture() != EMPTY || kindOf(m.piece()) == PAWN;
  if constexpr (Rules::HISTORY_SIGNATURE == RecordedSignature::BeforeMove)
    r.signature = pos.restored_.signature;
  if constexpr (Rules::HISTORY_KEEPS_LAST_IRREVERSIBLE)
    r.lastIrreversible = irreversible ? static_cast<std::int32_t>(h.size() - 1) : lastIrreversibleBefore;
  r.sideToMoveBefore = pos.sideToMove_;
  r.before = pos.restored_;
  pos.restored_.castling = castling;

  BoardWriter<E, true> w(pos, colourOf(m.piece()));
  moveMen<E, true, Special>(w, m);
  Key sideKey = 0;
  if constexpr (SwitchSide) {
    pos.sideToMove_ ^= 1;
    sideKey = pos.keys_->KEY_BLACK_TO_MOVE;
  }
  w.commit(sideKey);
  if constexpr (Rules::PAWN_SIGNATURE_HAS_SIDE_KEY && SwitchSide) pos.restored_.psignature ^= sideKey;
  if constexpr (Rules::HISTORY_SIGNATURE == RecordedSignature::AfterMove)
    r.signature = pos.restored_.signature;
}

// Takes the move back; with `SwitchSide` the side to move changes back too.
// The looked-up fields come back from the record. Only the side key is
// worked out again: it is in the signatures when the side to move now
// differs from the side before the move, so that a side switched between
// make and unmake (a null move, a side handed over at the console) stays
// switched, as it would with incremental updates.
template <Edition E, bool SwitchSide, bool Special>
[[gnu::always_inline]] inline void takeBackKind(Board& pos, Move m) {
  const PlyRecord& r = pos.history_.back();
  BoardWriter<E, false> w(pos, colourOf(m.piece()));
  moveMen<E, false, Special>(w, m);
  if constexpr (SwitchSide) pos.sideToMove_ ^= 1;
  pos.restored_ = r.before;
  if (pos.sideToMove_ != r.sideToMoveBefore) {
    pos.restored_.signature ^= pos.keys_->KEY_BLACK_TO_MOVE;
    if constexpr (BoardRules<E>::PAWN_SIGNATURE_HAS_SIDE_KEY)
      pos.restored_.psignature ^= pos.keys_->KEY_BLACK_TO_MOVE;
  }
  pos.history_.pop();
}

template <Edition E, bool SwitchSide>
[[gnu::noinline]] void playSpecial(Board& pos, Move m) {
  playKind<E, SwitchSide, true>(pos, m);
}

template <Edition E, bool SwitchSide>
[[gnu::noinline]] void takeBackSpecial(Board& pos, Move m) {
  takeBackKind<E, SwitchSide, true>(pos, m);
}

template <Edition E, bool SwitchSide>
[[gnu::always_inline]] inline void play(Board& pos, Move m) {
  if (m.promote() == EMPTY) [[likely]]
    playKind<E, SwitchSide, false>(pos, m);
  else
    playSpecial<E, SwitchSide>(pos, m);
}

template <Edition E, bool SwitchSide>
[[gnu::always_inline]] inline void takeBack(Board& pos, Move m) {
  if (m.promote() == EMPTY) [[likely]]
    takeBackKind<E, SwitchSide, false>(pos, m);
  else
    takeBackSpecial<E, SwitchSide>(pos, m);
}

}  // namespace detail

// Plays a move generated for the current position. No legality test.
template <Edition E>
[[gnu::always_inline]] inline void makeMove(Board& pos, Move m) {
  detail::play<E, BoardRules<E>::MAKE_SWITCHES_SIDE>(pos, m);
  KEST_CHECK_CONSISTENCY(E, pos);
}

// Takes back the last move made, which must be m.
template <Edition E>
[[gnu::always_inline]] inline void unmakeMove(Board& pos, Move m) {
  detail::takeBack<E, BoardRules<E>::MAKE_SWITCHES_SIDE>(pos, m);
  KEST_CHECK_CONSISTENCY(E, pos);
}

// The signature the position will have once m is played and the other side
// is to move (playMove in either edition), worked out without playing it:
// for a prefetch of the table record of the position after the move.
inline Key signatureAfter(const Board& pos, Move m) {
  const HashKeys& k = pos.keys();
  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  Key s = pos.signature() ^ k.KEY_BLACK_TO_MOVE ^ k.KEY[from][piece];
  if (promote == EMPTY) [[likely]] {
    s ^= k.KEY[to][piece];
    if (capture != EMPTY) s ^= k.KEY[to][capture];
  } else if (kindOf(promote) == KING) {
    const detail::CastleRook rook = detail::castleRook(to);
    const Piece rookPiece = makePiece(colourOf(piece), ROOK);
    s ^= k.KEY[to][piece] ^ k.KEY[rook.from][rookPiece] ^ k.KEY[rook.to][rookPiece];
  } else if (kindOf(promote) == PAWN) {
    s ^= k.KEY[to][piece] ^ k.KEY[detail::enPassantVictim(m)][capture];
  } else {
    s ^= k.KEY[to][promote];
    if (capture != EMPTY) s ^= k.KEY[to][capture];
  }
  return s;
}

// Where makeMove leaves the side switch to its callers, they switch sides
// around every move; these do both for code that serves either edition.
template <Edition E>
[[gnu::always_inline]] inline void playMove(Board& pos, Move m) {
  detail::play<E, true>(pos, m);
  KEST_CHECK_CONSISTENCY(E, pos);
}

template <Edition E>
[[gnu::always_inline]] inline void takeBack(Board& pos, Move m) {
  detail::takeBack<E, true>(pos, m);
  KEST_CHECK_CONSISTENCY(E, pos);
}

}  // namespace kest
