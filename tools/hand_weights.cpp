#include "tools/hand_weights.h"

#include "core/piece_square.h"
#include "search/evaluation_weights.h"

namespace kest {

FullWeights handSetWeights() {
  FullWeights w;
  const auto set = [&](Field f, int i, int mg, int eg) { w.at(f, i) = Weight{mg, eg}; };
  const auto both = [&](Field f, int i, int v) { set(f, i, v, v); };

  // Material: the full edition's 100/300/300/500/900, the pieces a little
  // up against the pawns, pawns worth more in the end game.
  set(Field::Material, PAWN_INDEX, 90, 115);
  set(Field::Material, KNIGHT_INDEX, 310, 300);
  set(Field::Material, BISHOP_INDEX, 320, 310);
  set(Field::Material, ROOK_INDEX, 480, 520);
  set(Field::Material, QUEEN_INDEX, 940, 960);

  // Piece-square values: the full edition's tables in both phases; the
  // king reads its middle-game table in the middle game and its end-game
  // table in the end game.
  const VisualTable* tables[5] = {&PAWN_SQUARE_TABLE, &KNIGHT_SQUARE_TABLE, &BISHOP_SQUARE_TABLE,
                                  &ROOK_SQUARE_TABLE, &QUEEN_SQUARE_TABLE};
  for (int p = PAWN_INDEX; p <= QUEEN_INDEX; ++p)
    for (Square s = 0; s < 64; ++s) both(Field::PieceSquare, p * 64 + s, whiteValue(*tables[p], s));
  for (Square s = 0; s < 64; ++s)
    set(Field::PieceSquare, KING_INDEX * 64 + s, KING_MIDDLEGAME_TABLE[s], KING_ENDGAME_TABLE[s]);

  // Bishop mobility: the full edition's 3 per square, counted from 6.
  for (int n = 0; n < fieldCount(Field::BishopMobility); ++n) both(Field::BishopMobility, n, 3 * (n - 6));

  // Pawn structure.
  set(Field::Doubled, 0, -DOUBLED_PAWN_PENALTY, -2 * DOUBLED_PAWN_PENALTY);
  set(Field::Isolated, 0, -ISOLATED_PAWN_PENALTY, -ISOLATED_PAWN_PENALTY);
  set(Field::Backward, 0, -BACKWARD_PAWN_PENALTY, -BACKWARD_PAWN_PENALTY);
  both(Field::LoneFile, 0, LONE_FILE_PAWN_BONUS);
  for (int d = 0; d < 8; ++d) set(Field::PawnTropism, d, 0, PAWN_TROPISM[static_cast<std::size_t>(d)]);

  // Passed pawns: the base and the square bonus by rank, twice as much in
  // the end game (where the full edition doubles them), the advanced bonus
  // from the 6th rank.
  for (int r = 1; r <= 7; ++r) {
    const int v = PASSED_PAWN_BASE + PASSED_PAWN_TABLE[squareAt(2, r)] + (r >= 6 ? PASSED_PAWN_ADVANCED : 0);
    set(Field::PassedRank, r - 1, r >= 2 ? v : 0, r >= 2 ? 2 * v : 0);
  }
  set(Field::PassedSupported, 0, PASSED_PAWN_SUPPORTED, 2 * PASSED_PAWN_SUPPORTED);

  // Shelter and storm: the full edition's values in the middle game, the
  // inner file counting half; nothing in the end game.
  const int shelter[4] = {SHELTER_PAWN_RANK2, SHELTER_PAWN_RANK3, SHELTER_PAWN_RANK4, SHELTER_PAWN_NONE};
  const int storm[4] = {STORM_PAWN_RANK2, STORM_PAWN_RANK3, STORM_PAWN_RANK4, STORM_PAWN_NONE};
  for (int file = EDGE_FILE; file <= INNER_FILE; ++file)
    for (int i = 0; i < 4; ++i) {
      const int divisor = file == INNER_FILE ? 2 : 1;
      set(Field::Shelter, 4 * file + i, shelter[i] / divisor, 0);
      set(Field::Storm, 4 * file + i, storm[i] / divisor, 0);
    }
  set(Field::OpenFileNearKing, 0, -OPEN_FILE_NEAR_KING_PENALTY, 0);
  set(Field::EmptyEdgeFile, 0, -EMPTY_EDGE_FILE_PENALTY, 0);

  // Tropism.
  for (int d = 0; d < 8; ++d) {
    const auto i = static_cast<std::size_t>(d);
    both(Field::KnightTropism, d, KNIGHT_TROPISM[i]);
    both(Field::BishopTropism, d, BISHOP_TROPISM[i]);
    both(Field::RookTropism, d, ROOK_TROPISM[i]);
    both(Field::QueenTropism, d, QUEEN_TROPISM[i]);
  }

  // Piece terms.
  set(Field::BishopPair, 0, BISHOP_PAIR_BONUS, BISHOP_PAIR_BONUS + 20);
  both(Field::BadBishop, 0, -BAD_BISHOP_PENALTY);
  set(Field::RookHemmed, 0, -ROOK_HEMMED_PENALTY, -ROOK_HEMMED_PENALTY / 2);
  both(Field::Imbalance, 0, IMBALANCE_UNIT >> 2);
  return w;
}

}  // namespace kest
