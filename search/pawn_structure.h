#pragma once
// The pawn-structure block of the evaluation: pawn scores, passed pawns and
// king shelter. It depends on pawns and kings only, which is why the pawn
// table can cache it under the pawn signature.

#include "core/board.h"
#include "search/pawn_table.h"

namespace kest {

// Computes the block for a position with both kings on the board.
//
// Per pawn: doubled (only the rear pawn pays), isolated, backward, passed
// and lone-on-its-file terms. Per king: on the d or e file a penalty per
// pawnless file among the three around it; elsewhere the shelter of the
// three files of its wing (a-c or f-h), own and enemy pawns by their
// nearest rank, the inner file counting half.
//
// The numbers come from the edition's weights record (PawnStructureWeights,
// search/evaluation_weights.h), with the terms only the full edition has:
// pawn tropism towards the enemy king in the structure, bonuses of passed
// pawns for their square, for support, advance and the own king nearby,
// and a fixed penalty for a pawnless edge file. Passed pawns are kept
// apart when the edition's block has room for them (the full edition's,
// which scales them); the earlier edition's flat bonus counts with the
// structure.
template <Edition E = Edition::Kestx>
void computePawnBlock(const Board& board, PawnBlockOf<E>& block);

template <Edition E = Edition::Kestx>
PawnBlockOf<E> computePawnBlock(const Board& board) {
  PawnBlockOf<E> block;
  computePawnBlock<E>(board, block);
  return block;
}

extern template void computePawnBlock<Edition::Kestx>(const Board&, PawnBlock&);
extern template void computePawnBlock<Edition::Kest>(const Board&, KestPawnBlock&);

}  // namespace kest
