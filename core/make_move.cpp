/*
 * Plays and takes back moves by changing the position in place. makeMove and unmakeMove branch
 * alike on the promote field to tell ordinary moves, castling, en passant and promotions apart,
 * and a BoardWriter keeps the square array, bitboards, signatures and sums in step for each man.
 * Its XORs and signed additions are their own way back, so no copy of the position is kept.
 * makeMove ends by pushing a ply record that unmakeMove pops, so moves must come back last first,
 * each with the same Move value.
 */
#include "core/make_move.h"

#include "core/attacks.h"
#include "core/consistency.h"
#include "core/piece_square.h"
#include "core/piece_tables.h"

namespace kest {
namespace {

// All ones for the men that enter the pawn signature, else zero.
constexpr std::array<Key, 16> PSIGNATURE_MASK = [] {
  std::array<Key, 16> m{};
  // ANDing a key with this mask gives the key or 0, so the pawn signature is updated without a
  // branch.
  for (int p = 0; p < 16; ++p) m[p] = PAWN_OR_KING[p] ? ~Key{0} : 0;
  return m;
}();

// The only code that changes men on the board: square array, bitboards,
// signatures, piece-square sums, material counters and occupancies.
template <Edition E>
class BoardWriter {
 public:
  explicit BoardWriter(Board& pos) : p_(pos), keys_(*pos.keys), pst_(pieceSquareTables<E>()) {}

  void remove(Piece pc, Square s) {
    int c = colourOf(pc);
    p_.square[s] = EMPTY;
    // XOR flips the bit, so pc must really stand on s: otherwise this would add a man. Occupancies
    // and material are left to toggle() and count().
    p_.pieces[pc] ^= bit(s);
    p_.sidePieces[c] ^= bit(s);
    const Key k = keys_.KEY[s][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] -= pst_[pc][s];
  }

  void put(Piece pc, Square s) {
    int c = colourOf(pc);
    p_.square[s] = static_cast<std::uint8_t>(pc);
    p_.pieces[pc] ^= bit(s);
    p_.sidePieces[c] ^= bit(s);
    const Key k = keys_.KEY[s][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] += pst_[pc][s];
    // remove() leaves the king's location alone, so it is right again only once the king is put
    // down or relocated.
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
    // One XOR with both bits clears from and sets to. The two squares must differ, and a captured
    // man must be gone from to beforehand.
    const Bitboard both = bit(from) | bit(to);
    p_.square[from] = EMPTY;
    p_.square[to] = static_cast<std::uint8_t>(pc);
    p_.pieces[pc] ^= both;
    p_.sidePieces[c] ^= both;
    const Key k = keys_.KEY[from][pc] ^ keys_.KEY[to][pc];
    p_.signature ^= k;
    p_.psignature ^= k & PSIGNATURE_MASK[pc];
    p_.valPos[c] += pst_[pc][to] - pst_[pc][from];
    if (kindOf(pc) == KING) p_.kingLocation[c] = to;
  }

  // Moves a man to an empty square.
  void shift(Piece pc, Square from, Square to) {
    relocate(pc, from, to);
    // Flipping both squares is right only when to was empty; on a capture it would mark the target
    // square as vacant.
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

// The captured pawn stands behind the target square: a white pawn going from e5 (36) to d6 (43)
// takes the pawn on d5 (43 - 8 = 35).
inline Square enPassantVictim(Move m) { return m.to() + (colourOf(m.piece()) == WHITE_SIDE ? -8 : 8); }

}  // namespace

template <Edition E>
void makeMove(Board& pos, Move m) {
  BoardWriter<E> w(pos);
  PlyRecord rec;
  rec.move = m;
  // Read before any man moves, because the writer changes pos.signature at once.
  if constexpr (E == Edition::Kest) rec.signature = pos.signature;

  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  const int c = colourOf(piece);

  if (promote == EMPTY) {
    if (capture != EMPTY) {
      // The captured man goes first, since remove() empties the square that relocate() then fills.
      // The target stays occupied throughout, so only from is toggled.
      w.remove(capture, to);
      w.count(capture, -1);
      w.relocate(piece, from, to);
      w.toggle(from);
    } else {
      w.shift(piece, from, to);
      rec.reversible = kindOf(piece) != PAWN;
    }
  } else if (kindOf(promote) == KING) {
    CastleRook rook = castleRook(to);
    w.shift(piece, from, to);
    w.shift(makePiece(c, ROOK), rook.from, rook.to);
    pos.castled[c] = 1;
    rec.reversible = 1;
  } else if (kindOf(promote) == PAWN) {
    Square victim = enPassantVictim(m);
    w.remove(capture, victim);
    w.count(capture, -1);
    w.toggle(victim);
    w.shift(piece, from, to);
  } else {
    // A captured man already marks the target as occupied; without one, the target's occupancy has
    // to be set here.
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

  // ANDing can only clear rights, never bring one back. Both squares count, so a capture on to can
  // cost a right as well as a departure from from.
  rec.castling = static_cast<std::uint8_t>(pos.castlingRights() & CASTLE_KEEP[from] & CASTLE_KEEP[to]);
  if constexpr (E == Edition::Kestx) {
    pos.signature ^= pos.keys->KEY_BLACK_TO_MOVE;
    rec.signature = pos.signature;
    pos.sideToMove ^= 1;
  } else {
    // The size before the push is the index this record will get. With 10 records, a pawn move
    // stores 10, and a quiet knight move after it copies that 10 from the last record.
    int index = static_cast<int>(pos.history.size());
    bool irreversible = capture != EMPTY || kindOf(piece) == PAWN;
    rec.lastIrreversible = irreversible ? index : (index == 0 ? 0 : pos.history.back().lastIrreversible);
  }
  pos.history.push_back(rec);
  KEST_CHECK_CONSISTENCY(E, pos);
}

// Needs m to be the last move made, with its record still at the end of the history.
template <Edition E>
void unmakeMove(Board& pos, Move m) {
  BoardWriter<E> w(pos);
  if constexpr (E == Edition::Kestx) {
    pos.signature ^= pos.keys->KEY_BLACK_TO_MOVE;
    pos.sideToMove ^= 1;
  }

  const Square from = m.from(), to = m.to();
  const Piece piece = m.piece(), capture = m.capture(), promote = m.promote();
  const int c = colourOf(piece);

  if (promote == EMPTY) {
    if (capture != EMPTY) {
      // The mover leaves first, because relocate() empties to, which would wipe out a captured man
      // already put back.
      w.relocate(piece, to, from);
      w.put(capture, to);
      w.count(capture, +1);
      w.toggle(from);
    } else {
      w.shift(piece, to, from);
    }
  } else if (kindOf(promote) == KING) {
    CastleRook rook = castleRook(to);
    w.shift(makePiece(c, ROOK), rook.to, rook.from);
    w.shift(piece, to, from);
    pos.castled[c] = 0;
  } else if (kindOf(promote) == PAWN) {
    w.shift(piece, to, from);
    Square victim = enPassantVictim(m);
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
  pos.history.pop_back();
  KEST_CHECK_CONSISTENCY(E, pos);
}

// The template bodies are defined in this source file, so both editions are instantiated
// explicitly for linking from elsewhere.
template void makeMove<Edition::Kestx>(Board&, Move);
template void makeMove<Edition::Kest>(Board&, Move);
template void unmakeMove<Edition::Kestx>(Board&, Move);
template void unmakeMove<Edition::Kest>(Board&, Move);

}  // namespace kest
