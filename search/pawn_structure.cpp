#include "search/pawn_structure.h"

#include <cassert>

#include "core/attacks.h"
#include "core/bitops.h"
#include "core/geometry.h"
#include "core/pawn_masks.h"
#include "search/evaluation_weights.h"

namespace kest {
namespace {

// Rank 1 ... 8 of a square counted from a side's own back rank.
template <int Us>
constexpr int relativeRank(Square s) {
  return rankOf(relativeSquare<Us>(s));
}

// The structure score and the passed-pawn sum of one side's pawns, both good
// for that side when positive.
template <int Us>
void scorePawns(const Board& b, std::int32_t& pawnScore, std::int32_t& passedScore) {
  constexpr int Them = Us ^ 1;
  const Bitboard own = b.pieces[makePiece(Us, PAWN)];
  const Bitboard enemy = b.pieces[makePiece(Them, PAWN)];
  const Bitboard ownKing = b.pieces[makePiece(Us, KING)];
  const Square enemyKing = b.kingLocation[Them];
  const BitboardTable& passedMask = Us == WHITE_SIDE ? PMASK_PASSED_WHITE : PMASK_PASSED_BLACK;
  const BitboardTable& ahead = Us == WHITE_SIDE ? PMASK_N : PMASK_S;
  const BitboardTable& adjacentBehind = Us == WHITE_SIDE ? PMASK_ADJACENT_SOUTH : PMASK_ADJACENT_NORTH;

  int score = 0;
  int passed = 0;
  for (Bitboard pawns = own; pawns;) {
    const Square s = popFirst(pawns);
    const int rank = relativeRank<Us>(s);
    score += PAWN_TROPISM[DISTANCE[s][enemyKing]];

    // A passed pawn still pays the structure terms below.
    if (!(enemy & passedMask[s])) {
      int bonus = PASSED_PAWN_BASE + PASSED_PAWN_TABLE[relativeSquare<Us>(s)];
      if (own & PMASK_NEIGHBOURS[s]) bonus += PASSED_PAWN_SUPPORTED;
      if (rank >= 6) {
        bonus += PASSED_PAWN_ADVANCED;
        if (ownKing & KING_ATTACKS[s]) bonus += PASSED_PAWN_KING_NEAR;
      }
      passed += bonus;
    }

    if (own & ahead[s]) score -= DOUBLED_PAWN_PENALTY;
    if (!(own & PMASK_ADJACENT_FILES[s])) score -= ISOLATED_PAWN_PENALTY;
    if (rank > 2 && !(own & adjacentBehind[s]) && !(enemy & ahead[s])) score -= BACKWARD_PAWN_PENALTY;
    if (!((own | enemy) & PMASK_FILE[s])) score += LONE_FILE_PAWN_BONUS;
  }
  pawnScore = score;
  passedScore = passed;
}

// Value of one file in front of a king on the a-c or f-h files: the nearest
// own pawn on the king's 2nd to 4th rank and the nearest enemy pawn there.
template <int Us>
int shelterFile(Bitboard own, Bitboard enemy, int file) {
  constexpr int Rank2 = Us == WHITE_SIDE ? 2 : 7;
  constexpr int Rank3 = Us == WHITE_SIDE ? 3 : 6;
  constexpr int Rank4 = Us == WHITE_SIDE ? 4 : 5;
  const Bitboard r2 = FILE_MASK[file] & RANK_MASK[Rank2];
  const Bitboard r3 = FILE_MASK[file] & RANK_MASK[Rank3];
  const Bitboard r4 = FILE_MASK[file] & RANK_MASK[Rank4];
  const int shield = (own & r2)   ? SHELTER_PAWN_RANK2
                     : (own & r3) ? SHELTER_PAWN_RANK3
                     : (own & r4) ? SHELTER_PAWN_RANK4
                                  : SHELTER_PAWN_NONE;
  const int storm = (enemy & r2)   ? STORM_PAWN_RANK2
                    : (enemy & r3) ? STORM_PAWN_RANK3
                    : (enemy & r4) ? STORM_PAWN_RANK4
                                   : STORM_PAWN_NONE;
  return shield + storm;
}

// The unscaled shelter of one side's king. Its file decides which files
// count: on d or e the three around it, elsewhere the three of its wing.
template <int Us>
int kingShelter(const Board& b) {
  const Bitboard own = b.pieces[makePiece(Us, PAWN)];
  const Bitboard enemy = b.pieces[makePiece(Us ^ 1, PAWN)];
  const Bitboard all = own | enemy;
  const int f = fileOf(b.kingLocation[Us]);

  if (f == 4 || f == 5) {
    int shelter = 0;
    for (int g = f - 1; g <= f + 1; ++g)
      if (!(all & FILE_MASK[g])) shelter -= OPEN_FILE_NEAR_KING_PENALTY;
    return shelter;
  }

  const bool queenSide = f <= 3;
  const int edge = queenSide ? 1 : 8;
  const int middle = queenSide ? 2 : 7;
  const int inner = queenSide ? 3 : 6;
  const int edgeValue =
      (all & FILE_MASK[edge]) ? shelterFile<Us>(own, enemy, edge) : -EMPTY_EDGE_FILE_PENALTY;
  // The inner file counts half, truncated towards zero.
  return edgeValue + shelterFile<Us>(own, enemy, middle) + shelterFile<Us>(own, enemy, inner) / 2;
}

}  // namespace

PawnBlock computePawnBlock(const Board& b) {
  assert(b.kingLocation[WHITE_SIDE] < 64 && b.kingLocation[BLACK_SIDE] < 64);
  PawnBlock block;
  scorePawns<WHITE_SIDE>(b, block.whitePawnScore, block.whitePassedScore);
  scorePawns<BLACK_SIDE>(b, block.blackPawnScore, block.blackPassedScore);
  block.whiteKingShelter = kingShelter<WHITE_SIDE>(b);
  block.blackKingShelter = kingShelter<BLACK_SIDE>(b);
  return block;
}

}  // namespace kest
