/*
 * Scores a position by counting uses of weights. FullEvaluator::evaluate looks up the pawn record
 * under the pawn signature and, on a miss, has computePawnEntry fill it with the sums and passed
 * pawns of both sides. scoreWith then starts from those sums and adds material, pieces, threats
 * and tempo, in an order where each step supplies attack sets to the next, before blending the two
 * phases and turning the score to the side to move. Terms go through Sums::add, so traceEvaluation
 * runs the same code as the engine and also records the uses.
 */
#include "search/full_evaluation.h"

#include <algorithm>
#include <cassert>

#include "core/attacks.h"
#include "core/geometry.h"
#include "core/pawn_masks.h"
#include "search/evaluation_terms.h"
#include "search/full_evaluation_weights.h"

namespace kest {

namespace {

// Traces that record nothing (the engine) or every use of a weight (the
// tuner).
struct NoTrace {
  // Sums::add tests this with if constexpr, so the engine's version contains no recording code.
  static constexpr bool ON = false;
  void add(int, int) {}
};
struct Tracing {
  static constexpr bool ON = true;
  EvaluationTrace& t;
  // Counts accumulate, so the caller has to start from a zeroed trace. White and black uses of the
  // same weight cancel here.
  void add(int index, int n) { t.count[static_cast<std::size_t>(index)] += n; }
};

// The weighted sums of a part of the evaluation, white minus black.
template <class Trace>
struct Sums {
  // scoreWith fills this record by position, so the order weights, trace, mg, eg must stay.
  const FullWeights& w;
  Trace& trace;
  int mg = 0;
  int eg = 0;

  // Counts `n` uses of entry `i` of field `f` for side Us.
  template <int Us>
  [[gnu::always_inline]] void add(Field f, int i, int n = 1) {
    // Black's uses enter negated, which keeps both sums white minus black: a black term of 10 used
    // twice adds -20.
    const int signedN = Us == WHITE_SIDE ? n : -n;
    const Weight& x = w.at(f, i);
    mg += x.mg * signedN;
    eg += x.eg * signedN;
    if constexpr (Trace::ON) trace.add(fieldOffset(f) + i, signedN);
  }
};

// FILE_MASK is indexed by file number from 1, so 1 is the a file and 8 the h file.
constexpr Bitboard FILE_A = FILE_MASK[1];
constexpr Bitboard FILE_H = FILE_MASK[8];

template <int Us>
constexpr Bitboard pawnAttacks(Bitboard pawns) {
  // The edge files are masked out before shifting, or a pawn would attack across the board's edge:
  // a2 is square 8, and 8 + 7 = 15 is h2. A white pawn on e4 (28) gives d5 (35) and f5 (37).
  if constexpr (Us == WHITE_SIDE)
    return ((pawns & ~FILE_A) << 7) | ((pawns & ~FILE_H) << 9);
  else
    return ((pawns & ~FILE_A) >> 9) | ((pawns & ~FILE_H) >> 7);
}

// Rank 1 ... 8 counted from a side's own back rank.
template <int Us>
constexpr int relativeRank(Square s) {
  // A black pawn on rank 7 gives 9 - 7 = 2, its home rank.
  return Us == WHITE_SIDE ? rankOf(s) : 9 - rankOf(s);
}

template <int Us>
constexpr Square relativeSq(Square s) {
  return Us == WHITE_SIDE ? s : mirrorSquare(s);
}

template <int Us>
constexpr Square forward(Square s) {
  // Needs a square short of the side's last rank, since the result is not checked. The callers
  // pass pawn squares only.
  return Us == WHITE_SIDE ? s + 8 : s - 8;
}

// Each piece kind owns a block of 64 entries: index 2 on square 10 reads entry 138.
constexpr int pieceSquareIndex(int pieceIndex, Square s) { return pieceIndex * 64 + s; }

// The first of a side's 2nd, 3rd and 4th ranks of a file holding one of
// `pawns`, or SHELTER_NONE.
template <int Us>
int nearestRank(Bitboard pawns, int file) {
  // The ranks belong to side Us even when `pawns` are the enemy's, so for black the 2nd rank is
  // rank 7. Storm pawns are thus measured from the defending king's side.
  constexpr int Rank2 = Us == WHITE_SIDE ? 2 : 7;
  constexpr int Rank3 = Us == WHITE_SIDE ? 3 : 6;
  constexpr int Rank4 = Us == WHITE_SIDE ? 4 : 5;
  const Bitboard onFile = pawns & FILE_MASK[file];
  // The nearest rank wins: with pawns on both the 2nd and the 4th rank, the result is
  // SHELTER_RANK2.
  return (onFile & RANK_MASK[Rank2])   ? SHELTER_RANK2
         : (onFile & RANK_MASK[Rank3]) ? SHELTER_RANK3
         : (onFile & RANK_MASK[Rank4]) ? SHELTER_RANK4
                                       : SHELTER_NONE;
}

// Pawn structure, passed pawns with what of them depends on pawns and
// kings, and the king's shelter, for side Us; returns its passed pawns.
template <int Us, class Trace>
[[gnu::always_inline]] inline Bitboard pawnTerms(const Board& b, Sums<Trace>& s) {
  constexpr int Them = Us ^ 1;
  const Bitboard own = b.pieces(makePiece(Us, PAWN));
  const Bitboard enemy = b.pieces(makePiece(Them, PAWN));
  const BitboardTable& passedMask = Us == WHITE_SIDE ? PMASK_PASSED_WHITE : PMASK_PASSED_BLACK;
  const BitboardTable& ahead = Us == WHITE_SIDE ? PMASK_N : PMASK_S;
  const BitboardTable& adjacentBehind = Us == WHITE_SIDE ? PMASK_ADJACENT_SOUTH : PMASK_ADJACENT_NORTH;
  // The squares from which an own pawn defends a square.
  const BitboardTable& defenders = Us == WHITE_SIDE ? BLACK_PAWN_ATTACKS : WHITE_PAWN_ATTACKS;
  const Square ownKing = b.kingLocation(Us);
  const Square enemyKing = b.kingLocation(Them);

  Bitboard passed = 0;
  // popFirst takes the square out of the set, which is what ends the loop.
  for (Bitboard pawns = own; pawns;) {
    const Square sq = popFirst(pawns);
    const int rank = relativeRank<Us>(sq);
    s.template add<Us>(Field::PieceSquare, pieceSquareIndex(PAWN_INDEX, relativeSq<Us>(sq)));
    s.template add<Us>(Field::PawnTropism, DISTANCE[sq][enemyKing]);

    // Only enemy pawns are tested, so the rear one of two doubled pawns can be passed as well.
    if (!(enemy & passedMask[sq])) {
      passed |= bit(sq);
      s.template add<Us>(Field::PassedRank, rank - 1);
      if (own & PMASK_NEIGHBOURS[sq]) s.template add<Us>(Field::PassedSupported, 0);
      // From the 4th rank on, king distances to the square in front count, more heavily with each
      // rank. On the 6th rank with the own king 2 away, that is (6 - 3) * 2 = 6 uses. The square
      // in front exists even for a pawn on the 7th.
      if (rank >= 4) {
        const Square stop = forward<Us>(sq);
        s.template add<Us>(Field::PassedOwnKing, 0, (rank - 3) * DISTANCE[ownKing][stop]);
        s.template add<Us>(Field::PassedEnemyKing, 0, (rank - 3) * DISTANCE[enemyKing][stop]);
      }
    }
    // The pawn behind carries the count, so two pawns on a file count once and three count twice.
    if (own & ahead[sq]) s.template add<Us>(Field::Doubled, 0);
    if (!(own & PMASK_ADJACENT_FILES[sq])) s.template add<Us>(Field::Isolated, 0);
    // The pawn tests do not exclude one another: an isolated pawn beyond its 2nd rank with no
    // enemy pawn ahead counts as backward too.
    if (rank > 2 && !(own & adjacentBehind[sq]) && !(enemy & ahead[sq]))
      s.template add<Us>(Field::Backward, 0);
    // The pawn itself is in `own`, so this can only count because the mask leaves out the pawn's
    // own square.
    if (!((own | enemy) & PMASK_FILE[sq])) s.template add<Us>(Field::LoneFile, 0);
    // A pawn's defenders stand where an enemy pawn on its square would attack: for a white pawn on
    // e4, d3 and f3. That is why the other colour's attack table is read.
    if (own & ((PMASK_W[sq] | PMASK_E[sq]) | defenders[sq])) s.template add<Us>(Field::Connected, rank - 1);
  }

  // The king's shelter: on the d or e file the pawnless files around it,
  // elsewhere own and enemy pawns on the three files of its wing.
  const Bitboard all = own | enemy;
  const int f = fileOf(ownKing);
  if (f == 4 || f == 5) {
    int open = 0;
    for (int g = f - 1; g <= f + 1; ++g)
      if (!(all & FILE_MASK[g])) ++open;
    if (open) s.template add<Us>(Field::OpenFileNearKing, 0, open);
  } else {
    // Files run from the edge inwards on both wings, so a and h share one set of weights, b and g
    // the next, c and f the last. The king's exact file within the wing does not matter.
    const bool queenSide = f <= 3;
    const std::array<int, 3> files = queenSide ? std::array<int, 3>{1, 2, 3} : std::array<int, 3>{8, 7, 6};
    for (int kind = EDGE_FILE; kind <= INNER_FILE; ++kind) {
      const int file = files[static_cast<std::size_t>(kind)];
      if (kind == EDGE_FILE && !(all & FILE_MASK[file])) {
        s.template add<Us>(Field::EmptyEdgeFile, 0);
        continue;
      }
      // Each file kind has four entries, one for each result of nearestRank; kind 1 starts at
      // entry 4.
      s.template add<Us>(Field::Shelter, 4 * kind + nearestRank<Us>(own, file));
      s.template add<Us>(Field::Storm, 4 * kind + nearestRank<Us>(enemy, file));
    }
  }
  return passed;
}

// What one side's pieces attack, gathered for the threats.
struct Attacks {
  // These are unions: a square hit by two knights is one bit. The caller fills `pawns` before
  // pieceTerms, which adds the rest.
  Bitboard pawns = 0;
  Bitboard minors = 0;
  Bitboard rooks = 0;
  Bitboard all = 0;
};

// The pieces of side Us: piece-square values, mobility, tropism, attacks
// on the enemy king, piece terms and passed pawns' paths.
template <int Us, bool Instruction, class Trace>
[[gnu::always_inline]] inline void pieceTerms(const Board& b, Sums<Trace>& s, Bitboard passed, Attacks& att,
                                              Bitboard enemyPawnAttacks) {
  constexpr int Them = Us ^ 1;
  const Bitboard own = b.sidePieces(Us);
  const Bitboard ownPawns = b.pieces(makePiece(Us, PAWN));
  const Bitboard enemyPawns = b.pieces(makePiece(Them, PAWN));
  const Bitboard occ = b.occupiedSquares000();
  const Square enemyKing = b.kingLocation(Them);
  const auto& distance = DISTANCE[enemyKing];
  const Bitboard zone = KING_ATTACKS[enemyKing] | bit(enemyKing);
  // Mobility squares: enemy men stay in, as they can be captured, while own men and squares
  // covered by enemy pawns drop out.
  const Bitboard area = ~own & ~enemyPawnAttacks;
  const Bitboard ownPawnAttacks = att.pawns;
  const BitboardTable& adjacentAhead = Us == WHITE_SIDE ? PMASK_ADJACENT_NORTH : PMASK_ADJACENT_SOUTH;
  const auto count = [](Bitboard x) { return countBits<Instruction>(x); };
  // Number of pieces reaching the enemy king's zone and their weighted square count, gathered over
  // the piece loops and used once after them.
  int attackers = 0;
  int units = 0;

  const auto outpost = [&](Square sq) {
    const int rank = relativeRank<Us>(sq);
    // An outpost lies on the side's 4th to 6th rank, is defended by an own pawn and has no enemy
    // pawn on the neighbouring files ahead that could come to attack it.
    return rank >= 4 && rank <= 6 && (ownPawnAttacks & bit(sq)) && !(enemyPawns & adjacentAhead[sq]);
  };

  for (Bitboard men = b.pieces(makePiece(Us, KNIGHT)); men;) {
    const Square sq = popFirst(men);
    const Bitboard a = KNIGHT_ATTACKS[sq];
    att.minors |= a;
    s.template add<Us>(Field::PieceSquare, pieceSquareIndex(KNIGHT_INDEX, relativeSq<Us>(sq)));
    s.template add<Us>(Field::KnightMobility, count(a & area));
    s.template add<Us>(Field::KnightTropism, distance[sq]);
    if (outpost(sq)) s.template add<Us>(Field::KnightOutpost, 0);
    // The comma keeps both updates under the condition. A knight hitting two zone squares adds one
    // attacker and 2 * 2 = 4 units; rooks count 3 and queens 5 a square.
    if (a & zone) ++attackers, units += 2 * count(a & zone);
  }

  const Bitboard bishops = b.pieces(makePiece(Us, BISHOP));
  const int bishopCount = b.pieceCount(makePiece(Us, BISHOP));
  // The pair goes by number alone, without looking at square colours. The pawn penalty below is
  // for a single bishop and counts own pawns on its colour.
  if (bishopCount >= 2) {
    s.template add<Us>(Field::BishopPair, 0);
  } else if (bishopCount == 1) {
    const Bitboard colour = (bishops & LIGHT_SQUARES) ? LIGHT_SQUARES : DARK_SQUARES;
    if (const int n = count(ownPawns & colour)) s.template add<Us>(Field::BadBishop, 0, n);
  }
  for (Bitboard men = bishops; men;) {
    const Square sq = popFirst(men);
    // Each line direction has its own occupancy board, and an attack lookup must be given the
    // board that belongs to it.
    const Bitboard a =
        diagA8H1Attacks(b.occupiedSquares045(), sq) | diagA1H8Attacks(b.occupiedSquares315(), sq);
    att.minors |= a;
    s.template add<Us>(Field::PieceSquare, pieceSquareIndex(BISHOP_INDEX, relativeSq<Us>(sq)));
    s.template add<Us>(Field::BishopMobility, count(a & area));
    s.template add<Us>(Field::BishopTropism, distance[sq]);
    if (outpost(sq)) s.template add<Us>(Field::BishopOutpost, 0);
    if (a & zone) ++attackers, units += 2 * count(a & zone);
  }

  for (Bitboard men = b.pieces(makePiece(Us, ROOK)); men;) {
    const Square sq = popFirst(men);
    const Bitboard a = rankAttacks(occ, sq) | fileAttacks(b.occupiedSquares090(), sq);
    att.rooks |= a;
    s.template add<Us>(Field::PieceSquare, pieceSquareIndex(ROOK_INDEX, relativeSq<Us>(sq)));
    s.template add<Us>(Field::RookMobility, count(a & area));
    s.template add<Us>(Field::RookTropism, distance[sq]);
    // Hemmed means that own men fill every square of the side masks; one empty or enemy-held
    // square there lifts the term.
    if (((PMASK_W[sq] | PMASK_E[sq]) & ~own) == 0) s.template add<Us>(Field::RookHemmed, 0);
    const Bitboard file = FILE_MASK[fileOf(sq)];
    // A file with an own pawn gives neither bonus; without one, an enemy pawn decides between
    // half-open and open.
    if (!(ownPawns & file))
      s.template add<Us>((enemyPawns & file) ? Field::RookHalfOpenFile : Field::RookOpenFile, 0);
    if (a & zone) ++attackers, units += 3 * count(a & zone);
  }

  // Queen attacks are kept apart because they have no threat term of their own; they enter only
  // the union of all attacks.
  Bitboard queenAttacks = 0;
  for (Bitboard men = b.pieces(makePiece(Us, QUEEN)); men;) {
    const Square sq = popFirst(men);
    const Bitboard a = rankAttacks(occ, sq) | fileAttacks(b.occupiedSquares090(), sq) |
                       diagA8H1Attacks(b.occupiedSquares045(), sq) |
                       diagA1H8Attacks(b.occupiedSquares315(), sq);
    queenAttacks |= a;
    s.template add<Us>(Field::PieceSquare, pieceSquareIndex(QUEEN_INDEX, relativeSq<Us>(sq)));
    s.template add<Us>(Field::QueenMobility, count(a & area));
    s.template add<Us>(Field::QueenTropism, distance[sq]);
    if (a & zone) ++attackers, units += 5 * count(a & zone);
  }

  const Square king = b.kingLocation(Us);
  s.template add<Us>(Field::PieceSquare, pieceSquareIndex(KING_INDEX, relativeSq<Us>(king)));
  // Has to follow the piece loops, since threatTerms relies on this union to tell which men are
  // attacked or defended.
  att.all = att.pawns | att.minors | att.rooks | queenAttacks | KING_ATTACKS[king];

  // A lone attacker counts for nothing, and the cap keeps the index inside the table. A knight on
  // two zone squares and a rook on three give 4 + 9 = 13. A square hit by both counts for both.
  if (attackers >= 2) s.template add<Us>(Field::KingAttack, std::min(units, MAX_ATTACK_UNITS));

  const BitboardTable& ahead = Us == WHITE_SIDE ? PMASK_N : PMASK_S;
  // Paths depend on all men, so they are judged here and not in the cached pawn part, which knows
  // pawns and kings only. A pawn whose next square is empty but whose path is occupied further on
  // gets neither term.
  for (Bitboard men = passed; men;) {
    const Square sq = popFirst(men);
    const int rank = relativeRank<Us>(sq);
    if (!(occ & ahead[sq]))
      s.template add<Us>(Field::PassedFreePath, rank - 1);
    else if (occ & bit(forward<Us>(sq)))
      s.template add<Us>(Field::PassedBlocked, rank - 1);
  }
}

// Threats of side Us on the enemy men, once both sides' attacks are known.
template <int Us, bool Instruction, class Trace>
[[gnu::always_inline]] inline void threatTerms(const Board& b, Sums<Trace>& s, const Attacks& ours,
                                               const Attacks& theirs) {
  constexpr int Them = Us ^ 1;
  const auto count = [](Bitboard x) { return countBits<Instruction>(x); };
  constexpr std::array<int, 5> kinds = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (int i = PAWN_INDEX; i <= QUEEN_INDEX; ++i) {
    const Bitboard men = b.pieces(makePiece(Them, kinds[static_cast<std::size_t>(i)]));
    if (!men) continue;
    // Pawns attacked by pawns are left out of this term, though they can still count as hanging.
    if (i != PAWN_INDEX)
      if (const int n = count(men & ours.pawns)) s.template add<Us>(Field::ThreatByPawn, i, n);
    // Counts attacked men, not attackers: a rook hit by two minors is one use.
    if (const int n = count(men & ours.minors)) s.template add<Us>(Field::ThreatByMinor, i, n);
    if (const int n = count(men & ours.rooks)) s.template add<Us>(Field::ThreatByRook, i, n);
  }
  const Bitboard targets = b.sidePieces(Them) & ~b.pieces(makePiece(Them, KING));
  // Attack sets include squares held by own men, so a defended man is found in `theirs.all` and
  // does not count.
  if (const int n = count(targets & ours.all & ~theirs.all)) s.template add<Us>(Field::Hanging, 0, n);
}

// Material, both sides.
template <class Trace>
[[gnu::always_inline]] inline void materialTerms(const Board& b, Sums<Trace>& s) {
  constexpr std::array<int, 5> kinds = {PAWN, KNIGHT, BISHOP, ROOK, QUEEN};
  for (int i = PAWN_INDEX; i <= QUEEN_INDEX; ++i) {
    const int kind = kinds[static_cast<std::size_t>(i)];
    if (const int n = b.pieceCount(makePiece(WHITE_SIDE, kind)))
      s.template add<WHITE_SIDE>(Field::Material, i, n);
    if (const int n = b.pieceCount(makePiece(BLACK_SIDE, kind)))
      s.template add<BLACK_SIDE>(Field::Material, i, n);
  }
  // The imbalance rule's values are whole quarters of its unit.
  const int quarters = materialImbalance(b) / (IMBALANCE_UNIT >> 2);
  // The imbalance is already signed from white's view, so it enters once as white's: -60 with a
  // quarter of 30 gives -2 uses.
  if (quarters) s.template add<WHITE_SIDE>(Field::Imbalance, 0, quarters);
}

// How much of the end-game value the side ahead in it keeps, over
// FULL_SCALE: nothing with a lone minor or less and no pawns, a quarter
// with at most a minor's worth more and no pawns, half with bishops of
// opposite colours as the only pieces.
int endgameScale(const Board& b, int eg) {
  // An end-game sum of 0 takes white as the stronger side, which changes no score because 0 scaled
  // stays 0.
  const int strong = eg >= 0 ? WHITE_SIDE : BLACK_SIDE;
  const int weak = strong ^ 1;
  if (b.pieceCount(makePiece(strong, PAWN)) == 0) {
    // This test must precede the next one, which would otherwise give a lone minor against a bare
    // king a quarter instead of nothing.
    if (b.totalPieces(strong) <= 3) return 0;
    if (b.totalPieces(strong) - b.totalPieces(weak) <= 3) return FULL_SCALE / 4;
  }
  // Reached only if the stronger side has a pawn, because a lone bishop without pawns has already
  // returned 0.
  if (b.totalPieces(WHITE_SIDE) == 3 && b.totalPieces(BLACK_SIDE) == 3 && b.pieceCount(WHITE_BISHOP) == 1 &&
      b.pieceCount(BLACK_BISHOP) == 1) {
    const bool whiteLight = (b.pieces(WHITE_BISHOP) & LIGHT_SQUARES) != 0;
    const bool blackLight = (b.pieces(BLACK_BISHOP) & LIGHT_SQUARES) != 0;
    if (whiteLight != blackLight) return FULL_SCALE / 2;
  }
  return FULL_SCALE;
}

// The whole evaluation, white minus black, from the pawn part's sums and
// passed pawns.
template <bool Instruction, class Trace>
[[gnu::always_inline]] inline Score scoreWith(const Board& b, const FullWeights& w, Trace& trace, int pawnMg,
                                              int pawnEg, const std::array<Bitboard, 2>& passed, int& phase,
                                              int& scale, bool& special) {
  // Continues from the pawn part's sums. When tracing, the same trace must already hold the pawn
  // part's uses.
  Sums<Trace> s{w, trace, pawnMg, pawnEg};
  materialTerms(b, s);

  Attacks white, black;
  // Both sides' pawn attacks come first, because each pieceTerms call needs its own and the
  // enemy's. The threats wait until both attack sets are complete.
  white.pawns = pawnAttacks<WHITE_SIDE>(b.pieces(WHITE_PAWN));
  black.pawns = pawnAttacks<BLACK_SIDE>(b.pieces(BLACK_PAWN));
  pieceTerms<WHITE_SIDE, Instruction>(b, s, passed[WHITE_SIDE], white, black.pawns);
  pieceTerms<BLACK_SIDE, Instruction>(b, s, passed[BLACK_SIDE], black, white.pawns);
  threatTerms<WHITE_SIDE, Instruction>(b, s, white, black);
  threatTerms<BLACK_SIDE, Instruction>(b, s, black, white);

  s.template add<WHITE_SIDE>(Field::Tempo, 0, b.sideToMove() == WHITE_SIDE ? 1 : -1);

  phase = gamePhase(b);
  // Depends on the sign of the end-game sum, so every weighted term must be in by now.
  scale = endgameScale(b, s.eg);
  // With mg 40, eg -20, phase 12 and scale 16, eg becomes -5 and the score (480 - 60) / 24 = 17.
  int score = taper(s.mg, s.eg, phase, scale);
  special = false;
  // The corner rule is added after the blend, so neither phase nor scale touches it, and the flag
  // tells the tuner that the weights alone do not explain the score.
  if (isKbnkEnding<WHITE_SIDE>(b)) {
    score += kbnkCorner<WHITE_SIDE>(b);
    special = true;
  } else if (isKbnkEnding<BLACK_SIDE>(b)) {
    score -= kbnkCorner<BLACK_SIDE>(b);
    special = true;
  }
  return forSideToMove(b, score);
}

// The pawn part into a cache record.
template <class Trace>
[[gnu::always_inline]] inline void computePawnEntry(const Board& b, const FullWeights& w, Trace& trace,
                                                    FullPawnEntry& e) {
  // The sums start at zero. The signature is left to the caller, which stores it once the record
  // is filled.
  Sums<Trace> s{w, trace};
  e.passed[WHITE_SIDE] = pawnTerms<WHITE_SIDE>(b, s);
  e.passed[BLACK_SIDE] = pawnTerms<BLACK_SIDE>(b, s);
  e.mg = s.mg;
  e.eg = s.eg;
}

template <bool Instruction>
[[gnu::always_inline]] inline Score evaluateWith(const Board& b, const FullWeights& w,
                                                 const FullPawnEntry& e) {
  NoTrace none;
  int phase, scale;
  bool special;
  return scoreWith<Instruction>(b, w, none, e.mg, e.eg, e.passed, phase, scale, special);
}

// The templates are forced inline, so the whole evaluation lies in this function, under its target
// attribute. Callers must first know that the processor can count bits by instruction.
KEST_POPCOUNT_TARGET Score evaluateCountingByInstruction(const Board& b, const FullWeights& w,
                                                         const FullPawnEntry& e) {
  return evaluateWith<true>(b, w, e);
}

// The same with the compiled-in weights, which the compiler reads as
// constants.
template <bool Instruction>
Score evaluateCompiled(const Board& b, const FullPawnEntry& e) {
  return evaluateWith<Instruction>(b, FULL_WEIGHTS, e);
}

KEST_POPCOUNT_TARGET Score evaluateCompiledCountingByInstruction(const Board& b, const FullPawnEntry& e) {
  return evaluateWith<true>(b, FULL_WEIGHTS, e);
}

}  // namespace

int gamePhase(const Board& b) {
  const int minors = b.minors(WHITE_SIDE) + b.minors(BLACK_SIDE);
  const int rooks = b.pieceCount(WHITE_ROOK) + b.pieceCount(BLACK_ROOK);
  const int queens = b.pieceCount(WHITE_QUEEN) + b.pieceCount(BLACK_QUEEN);
  // The start position gives 8 + 2 * 4 + 4 * 2 = 24. Promotions can exceed that, and without the
  // cap taper would give the end-game value a negative share.
  return std::min(MAX_PHASE, minors + 2 * rooks + 4 * queens);
}

FullEvaluator::FullEvaluator(const FullWeights& weights, std::size_t pawnEntries, bool countByInstruction)
    : weights_(weights),
      pawnCache_(std::bit_floor(std::max<std::size_t>(pawnEntries, 1))),
      mask_(pawnCache_.size() - 1),
      countsByInstruction_(countByInstruction) {}

// Binds the compiled-in record itself, not a copy; evaluate recognises it by address.
FullEvaluator::FullEvaluator() : FullEvaluator(FULL_WEIGHTS) {}

void FullEvaluator::clear() { std::fill(pawnCache_.begin(), pawnCache_.end(), FullPawnEntry{}); }

Score FullEvaluator::evaluate(const Board& b) {
  // King squares index the distance and attack tables. With NDEBUG set this check disappears, so
  // the caller has to guarantee both kings.
  assert(isSquare(b.kingLocation(WHITE_SIDE)) && isSquare(b.kingLocation(BLACK_SIDE)));
  const Key key = b.psignature();
  // Signatures sharing their low bits share one slot, and the newer position overwrites the older.
  // Comparing the full signature tells them apart.
  FullPawnEntry& e = pawnCache_[key & mask_];
  // A signature of 0 (no pawns and both kings' keys cancelling) would read
  // as an empty record: it is computed every time instead.
  if (e.signature != key || key == 0) {
    NoTrace none;
    computePawnEntry(b, weights_, none, e);
    e.signature = key;
  }
  const bool instruction = BUILT_WITH_POPCOUNT || countsByInstruction_;
  // Compares addresses, not contents: a record with equal values at another address takes the
  // general path and gets the same score.
  if (&weights_ == &FULL_WEIGHTS)
    return instruction ? evaluateCompiledCountingByInstruction(b, e) : evaluateCompiled<false>(b, e);
  return instruction ? evaluateCountingByInstruction(b, weights_, e) : evaluateWith<false>(b, weights_, e);
}

Score traceEvaluation(const Board& b, const FullWeights& w, EvaluationTrace& trace) {
  // Clears counts from an earlier position, which the additions below would otherwise build on.
  trace = EvaluationTrace{};
  Tracing tracing{trace};
  FullPawnEntry e;
  computePawnEntry(b, w, tracing, e);
  // The same tracing object goes through both parts, so the counts cover the whole evaluation.
  return scoreWith<false>(b, w, tracing, e.mg, e.eg, e.passed, trace.phase, trace.scale, trace.special);
}

}  // namespace kest
