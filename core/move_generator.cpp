#include "core/move_generator.h"

#include "core/attack_test.h"
#include "core/attacks.h"
#include "core/bitops.h"
#include "core/geometry.h"

namespace kest {
namespace {

// Castling squares of one flank of one side.
struct CastleFlank {
  int right;
  Square kingHome, rookHome, kingTo;
  Bitboard mustBeEmpty, mustNotBeAttacked;
};

constexpr CastleFlank CASTLE_FLANKS[2][2] = {
    {{CASTLE_WHITE_OO, E1, H1, G1, bit(F1) | bit(G1), bit(E1) | bit(F1) | bit(G1)},
     {CASTLE_WHITE_OOO, E1, A1, C1, bit(B1) | bit(C1) | bit(D1), bit(C1) | bit(D1) | bit(E1)}},
    {{CASTLE_BLACK_OO, E8, H8, G8, bit(F8) | bit(G8), bit(E8) | bit(F8) | bit(G8)},
     {CASTLE_BLACK_OOO, E8, A8, C8, bit(B8) | bit(C8) | bit(D8), bit(C8) | bit(D8) | bit(E8)}},
};

// Appends the moves of one side onto one target set to a list, one kind
// of man at a time.
class Generator {
 public:
  Generator(const Board& pos, int side, Bitboard target, MoveList& list)
      : pos_(pos), side_(side), base_(side == WHITE_SIDE ? WHITE : BLACK), target_(target), list_(list) {}

  // Single and double steps, captures and promotions (queen, rook, bishop,
  // knight), then en passant.
  void pawns() {
    const Piece pawn = base_ | PAWN;
    const bool white = side_ == WHITE_SIDE;
    const BitboardTable& moves = white ? WHITE_PAWN_MOVES : BLACK_PAWN_MOVES;
    const BitboardTable& doubles = white ? WHITE_PAWN_DOUBLE_MOVES : BLACK_PAWN_DOUBLE_MOVES;
    const BitboardTable& attacks = white ? WHITE_PAWN_ATTACKS : BLACK_PAWN_ATTACKS;
    const Bitboard empty = ~pos_.occupiedSquares000();
    const Bitboard enemies = pos_.sidePieces(side_ ^ 1);
    const int promotionRank = white ? 8 : 1;
    const int epRank = white ? 5 : 4;
    const Piece enemyPawn = (base_ ^ BLACK) | PAWN;
    // The pawns that may have a move: a step or double step onto an empty
    // target square, a capture of a target man, or en passant from their
    // rank. Pawns outside this set have none, so that skipping them changes
    // nothing; the loop decides for the others.
    const Bitboard stepTo = empty & target_, take = enemies & target_;
    const Bitboard mayMove =
        white ? (stepTo >> 8) | (stepTo >> 16) | (take >> 7) | (take >> 9) | RANK_MASK[epRank]
              : (stepTo << 8) | (stepTo << 16) | (take << 7) | (take << 9) | RANK_MASK[epRank];
    for (Bitboard men = pos_.pieces(pawn) & mayMove; men;) {
      const Square s = popFirst(men);
      Bitboard dest = 0;
      const Bitboard single = moves[s] & empty;
      if (single) dest = (single | (doubles[s] & empty)) & target_;
      dest |= attacks[s] & enemies & target_;
      const std::uint32_t tpl = Move{s, 0, pawn, EMPTY, EMPTY}.uInt;
      while (dest) {
        const Square t = popFirst(dest);
        const Move m = moveTo(tpl, t);
        if (rankOf(t) == promotionRank) {
          for (int kind : {QUEEN, ROOK, BISHOP, KNIGHT})
            list_.push_back(Move{m.uInt | (static_cast<std::uint32_t>(base_ | kind) << 20)});
        } else {
          list_.push_back(m);
        }
      }
      if (rankOf(s) == epRank) {
        // East, then west: the neighbour holds an enemy pawn that has just
        // made its double step, and the square beyond it is empty.
        if (fileOf(s) < 8) enPassant(s, s + 1, white ? s + 9 : s - 7, enemyPawn, pawn);
        if (fileOf(s) > 1) enPassant(s, s - 1, white ? s + 7 : s - 9, enemyPawn, pawn);
      }
    }
  }

  // Every man of one kind of piece.
  template <int Kind>
  void pieces() {
    const Piece piece = base_ | Kind;
    for (Bitboard men = pos_.pieces(piece); men;) {
      const Square s = popFirst(men);
      emit(s, piece, reach<Kind>(s) & target_);
    }
  }

  // King steps, then castling when the right is held, king and rook stand
  // at home, the squares between are empty and in the target, and none of
  // the king's squares is attacked.
  void king() {
    const Piece king = base_ | KING;
    for (Bitboard men = pos_.pieces(king); men;) {
      const Square s = popFirst(men);
      emit(s, king, KING_ATTACKS[s] & target_);
    }
    const int rights = pos_.castlingRights();
    for (const CastleFlank& flank : CASTLE_FLANKS[side_]) {
      if (!(rights & flank.right)) continue;
      if (!(pos_.pieces(king) & bit(flank.kingHome))) continue;
      if (!(pos_.pieces(base_ | ROOK) & bit(flank.rookHome))) continue;
      if ((flank.mustBeEmpty & (pos_.occupiedSquares000() | ~target_)) != 0) continue;
      if (isAttacked(pos_, side_ ^ 1, flank.mustNotBeAttacked)) continue;
      list_.push_back(Move{flank.kingHome, flank.kingTo, king, EMPTY, king});
    }
  }

 private:
  // The squares a piece of the kind reaches from s on the current occupancy.
  template <int Kind>
  Bitboard reach(Square s) const {
    if constexpr (Kind == KNIGHT) {
      return KNIGHT_ATTACKS[s];
    } else if constexpr (Kind == BISHOP) {
      return diagA8H1Attacks(pos_.occupiedSquares045(), s) | diagA1H8Attacks(pos_.occupiedSquares315(), s);
    } else if constexpr (Kind == ROOK) {
      return rankAttacks(pos_.occupiedSquares000(), s) | fileAttacks(pos_.occupiedSquares090(), s);
    } else {
      return reach<BISHOP>(s) | reach<ROOK>(s);
    }
  }

  // One move of the piece from `from` to every square of dest.
  void emit(Square from, Piece piece, Bitboard dest) {
    const std::uint32_t tpl = Move{from, 0, piece, EMPTY, EMPTY}.uInt;
    while (dest) list_.push_back(moveTo(tpl, popFirst(dest)));
  }

  // The move of a template (from-square and piece) to t, capturing whatever
  // stands there.
  Move moveTo(std::uint32_t tpl, Square t) const {
    return Move{tpl | (static_cast<std::uint32_t>(t) << 6) | (static_cast<std::uint32_t>(pos_.square(t)) << 16)};
  }

  // The en-passant capture of the pawn on s onto `to`, taking the pawn beside it.
  void enPassant(Square s, Square beside, Square to, Piece enemyPawn, Piece pawn) {
    if (pos_.square(beside) != enemyPawn || !(target_ & bit(beside))) return;
    if (pos_.square(to) != EMPTY) return;
    if (!pos_.lastMoveWasDoubleStep(beside, side_ ^ 1)) return;
    list_.push_back(Move{s, to, pawn, enemyPawn, pawn});
  }

  const Board& pos_;
  const int side_;
  const Piece base_;
  const Bitboard target_;
  MoveList& list_;
};

}  // namespace

template <Edition E>
void generateMoves(const Board& pos, int side, Bitboard target, MoveList& list) {
  list.clear();
  Generator g(pos, side, target, list);
  if constexpr (E == Edition::Kestx) g.pawns();
  g.pieces<KNIGHT>();
  g.pieces<BISHOP>();
  g.pieces<ROOK>();
  g.pieces<QUEEN>();
  if constexpr (E == Edition::Kest) g.pawns();
  g.king();
}

template void generateMoves<Edition::Kestx>(const Board&, int, Bitboard, MoveList&);
template void generateMoves<Edition::Kest>(const Board&, int, Bitboard, MoveList&);

}  // namespace kest
