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

// Where the moves go: appended to a growing list, or written one after
// the other into room enough for all of them (a move buffer).
struct AppendTo {
  MoveList& list;
  void add(Move m) { list.push_back(m); }
};
struct WriteTo {
  Move* next;
  void add(Move m) { *next++ = m; }
};

// The moves of one side onto one target set, one kind of man at a time.
template <class Out>
class Generator {
 public:
  Generator(const Board& pos, int side, Bitboard target, Out out)
      : pos_(pos), side_(side), base_(side == WHITE_SIDE ? WHITE : BLACK), target_(target), out_(out) {}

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
    // The pawns whose steps land on the promotion rank.
    const Bitboard promoting = RANK_MASK[white ? 7 : 2];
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
      const std::uint32_t tpl = moveTemplate(s, pawn);
      if (promoting & bit(s)) [[unlikely]] {
        while (dest) {
          const std::uint32_t m = moveTo(tpl, popFirst(dest));
          for (int kind : {QUEEN, ROOK, BISHOP, KNIGHT})
            add(m | (static_cast<std::uint32_t>(base_ | kind) << 20));
        }
      } else {
        while (dest) add(moveTo(tpl, popFirst(dest)));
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
      add(Move{flank.kingHome, flank.kingTo, king, EMPTY, king}.uInt);
    }
  }

  Out out() const { return out_; }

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
    const std::uint32_t tpl = moveTemplate(from, piece);
    while (dest) add(moveTo(tpl, popFirst(dest)));
  }

  // The bits of a move from a square by a piece, and those of the move of
  // such a template to t, capturing whatever stands there.
  static std::uint32_t moveTemplate(Square from, Piece piece) {
    return static_cast<std::uint32_t>(from) | (static_cast<std::uint32_t>(piece) << 12);
  }
  std::uint32_t moveTo(std::uint32_t tpl, Square t) const {
    return tpl | (static_cast<std::uint32_t>(t) << 6) | (static_cast<std::uint32_t>(pos_.square(t)) << 16);
  }

  // The en-passant capture of the pawn on s onto `to`, taking the pawn beside it.
  void enPassant(Square s, Square beside, Square to, Piece enemyPawn, Piece pawn) {
    if (pos_.square(beside) != enemyPawn || !(target_ & bit(beside))) return;
    if (pos_.square(to) != EMPTY) return;
    if (!pos_.lastMoveWasDoubleStep(beside, side_ ^ 1)) return;
    add(Move{s, to, pawn, enemyPawn, pawn}.uInt);
  }

  // Every move's bits stay within the low 24 (all fields are in range).
  void add(std::uint32_t bits) { out_.add(Move::fromBits(bits)); }

  const Board& pos_;
  const int side_;
  const Piece base_;
  const Bitboard target_;
  Out out_;
};

// The edition's order (BoardRules::PAWN_MOVES): knights, bishops, rooks,
// queens and king, the pawns first or before the king.
template <Edition E, class Out>
Out generateInto(const Board& pos, int side, Bitboard target, Out out) {
  constexpr PawnMoveOrder PAWNS = BoardRules<E>::PAWN_MOVES;
  Generator<Out> g(pos, side, target, out);
  if constexpr (PAWNS == PawnMoveOrder::First) g.pawns();
  g.template pieces<KNIGHT>();
  g.template pieces<BISHOP>();
  g.template pieces<ROOK>();
  g.template pieces<QUEEN>();
  if constexpr (PAWNS == PawnMoveOrder::BeforeKing) g.pawns();
  g.king();
  return g.out();
}

}  // namespace

template <Edition E>
void generateMoves(const Board& pos, int side, Bitboard target, MoveList& list) {
  list.clear();
  generateInto<E>(pos, side, target, AppendTo{list});
}

template <Edition E>
void generateMoves(const Board& pos, int side, Bitboard target, MoveBuffer& list) {
  list.setEnd(generateInto<E>(pos, side, target, WriteTo{list.room()}).next);
}

template void generateMoves<Edition::Kestx>(const Board&, int, Bitboard, MoveList&);
template void generateMoves<Edition::Kest>(const Board&, int, Bitboard, MoveList&);
template void generateMoves<Edition::Kestx>(const Board&, int, Bitboard, MoveBuffer&);
template void generateMoves<Edition::Kest>(const Board&, int, Bitboard, MoveBuffer&);

}  // namespace kest
