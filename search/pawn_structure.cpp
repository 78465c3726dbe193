#include "search/pawn_structure.h"

#include <cassert>

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/geometry.h"
#include "core/pawn_masks.h"
#include "search/evaluation_weights.h"
#include "search/kest_evaluation_weights.h"

namespace kest {
namespace {

// The edition's weights record.
template <Edition E>
constexpr const PawnStructureWeights& pawnWeights() {
  if constexpr (E == Edition::Kestx)
    return PAWN_STRUCTURE_WEIGHTS;
  else
    return KEST_PAWN_STRUCTURE_WEIGHTS;
}

// Rank 1 ... 8 of a square counted from a side's own back rank.
template <int Us>
constexpr int relativeRank(Square s) {
  return rankOf(relativeSquare<Us>(s));
}

// A block that keeps the sums of the passed pawns apart from the structure,
// for the evaluation to scale them by material (the full edition's); a
// block without them counts them with the structure.
template <class Block>
concept KeepsPassedPawnsApart = requires(Block& block) {
  block.whitePassedScore;
  block.blackPassedScore;
};

// One side's pawn terms, both good for that side when positive.
struct PawnScores {
  int structure = 0;
  int passed = 0;
};

template <Edition E, int Us>
PawnScores scorePawns(const Board& b) {
  constexpr int Them = Us ^ 1;
  constexpr const PawnStructureWeights& w = pawnWeights<E>();
  const Bitboard own = b.pieces(makePiece(Us, PAWN));
  const Bitboard enemy = b.pieces(makePiece(Them, PAWN));
  const BitboardTable& passedMask = Us == WHITE_SIDE ? PMASK_PASSED_WHITE : PMASK_PASSED_BLACK;
  const BitboardTable& ahead = Us == WHITE_SIDE ? PMASK_N : PMASK_S;
  const BitboardTable& adjacentBehind = Us == WHITE_SIDE ? PMASK_ADJACENT_SOUTH : PMASK_ADJACENT_NORTH;

  PawnScores p;
  for (Bitboard pawns = own; pawns;) {
    const Square s = popFirst(pawns);
    const int rank = relativeRank<Us>(s);
    if constexpr (w.tropism) p.structure += (*w.tropism)[DISTANCE[s][b.kingLocation(Them)]];

    // A passed pawn still pays the structure terms below.
    if (!(enemy & passedMask[s])) {
      int bonus = w.passedBase;
      if constexpr (w.passedBonuses) {
        constexpr const PassedPawnBonuses& more = *w.passedBonuses;
        bonus += more.bySquare[relativeSquare<Us>(s)];
        if (own & PMASK_NEIGHBOURS[s]) bonus += more.supported;
        if (rank >= 6) {
          bonus += more.advanced;
          if (b.pieces(makePiece(Us, KING)) & KING_ATTACKS[s]) bonus += more.kingNear;
        }
      }
      p.passed += bonus;
    }

    if (own & ahead[s]) p.structure -= w.doubled;
    if (!(own & PMASK_ADJACENT_FILES[s])) p.structure -= w.isolated;
    if (rank > 2 && !(own & adjacentBehind[s]) && !(enemy & ahead[s])) p.structure -= w.backward;
    if (!((own | enemy) & PMASK_FILE[s])) p.structure += w.loneFile;
  }
  return p;
}

// The first of a side's 2nd, 3rd and 4th ranks of a file holding one of
// `pawns` picks the value; none of them picks `none`.
template <int Us>
int byNearestRank(Bitboard pawns, int file, const ShelterWeights& v) {
  constexpr int Rank2 = Us == WHITE_SIDE ? 2 : 7;
  constexpr int Rank3 = Us == WHITE_SIDE ? 3 : 6;
  constexpr int Rank4 = Us == WHITE_SIDE ? 4 : 5;
  const Bitboard onFile = pawns & FILE_MASK[file];
  return (onFile & RANK_MASK[Rank2])   ? v.rank2
         : (onFile & RANK_MASK[Rank3]) ? v.rank3
         : (onFile & RANK_MASK[Rank4]) ? v.rank4
                                       : v.none;
}

// The unscaled shelter of one side's king. Its file decides which files
// count: on d or e the three around it, elsewhere the three of its wing.
template <Edition E, int Us>
int kingShelter(const Board& b) {
  constexpr const PawnStructureWeights& w = pawnWeights<E>();
  const Bitboard own = b.pieces(makePiece(Us, PAWN));
  const Bitboard enemy = b.pieces(makePiece(Us ^ 1, PAWN));
  const Bitboard all = own | enemy;
  const int f = fileOf(b.kingLocation(Us));

  if (f == 4 || f == 5) {
    int shelter = 0;
    for (int g = f - 1; g <= f + 1; ++g)
      if (!(all & FILE_MASK[g])) shelter -= w.openFileNearKing;
    return shelter;
  }

  const auto fileValue = [&](int file) {
    return byNearestRank<Us>(own, file, w.shelter) + byNearestRank<Us>(enemy, file, w.storm);
  };
  const bool queenSide = f <= 3;
  const int edge = queenSide ? 1 : 8;
  const int middle = queenSide ? 2 : 7;
  const int inner = queenSide ? 3 : 6;
  int edgeValue = fileValue(edge);
  if constexpr (w.emptyEdgeFilePenalty)
    if (!(all & FILE_MASK[edge])) edgeValue = -*w.emptyEdgeFilePenalty;
  // The inner file counts half, truncated towards zero.
  return edgeValue + fileValue(middle) + fileValue(inner) / 2;
}

}  // namespace

template <Edition E>
void computePawnBlock(const Board& b, PawnBlockOf<E>& block) {
  assert(isSquare(b.kingLocation(WHITE_SIDE)) && isSquare(b.kingLocation(BLACK_SIDE)));
  const PawnScores white = scorePawns<E, WHITE_SIDE>(b);
  const PawnScores black = scorePawns<E, BLACK_SIDE>(b);
  if constexpr (KeepsPassedPawnsApart<PawnBlockOf<E>>) {
    block.whitePawnScore = white.structure;
    block.whitePassedScore = white.passed;
    block.blackPawnScore = black.structure;
    block.blackPassedScore = black.passed;
  } else {
    block.whitePawnScore = white.structure + white.passed;
    block.blackPawnScore = black.structure + black.passed;
  }
  block.whiteKingShelter = kingShelter<E, WHITE_SIDE>(b);
  block.blackKingShelter = kingShelter<E, BLACK_SIDE>(b);
}

template void computePawnBlock<Edition::Kestx>(const Board&, PawnBlock&);
template void computePawnBlock<Edition::Kest>(const Board&, KestPawnBlock&);

}  // namespace kest
