#pragma once
// Legality on top of the pseudo-legal generator: make the move, test the
// mover's king, take it back.

#include "core/attack_test.h"
#include "core/make_move.h"
#include "core/move_generator.h"

namespace kest {

// Whether the king of the side that made `m` is attacked now (call right
// after makeMove, in either edition).
inline bool moverKingAttacked(const Board& pos, Move m) { return kingAttacked(pos, colourOf(m.piece())); }

// Makes a pseudo-legal move and tells whether it keeps the mover's king safe.
template <Edition E>
bool keepsKingSafe(Board& pos, Move m) {
  makeMove<E>(pos, m);
  bool safe = !moverKingAttacked(pos, m);
  unmakeMove<E>(pos, m);
  return safe;
}

// Makes a pseudo-legal move and keeps it when the mover's king is safe,
// otherwise takes it back; true when the move stands. The move is handed
// to the other side in either edition (where makeMove leaves that to its
// callers, here), as a move of the game.
template <Edition E>
[[gnu::always_inline]] inline bool playIfLegal(Board& pos, Move m) {
  makeMove<E>(pos, m);
  if (!moverKingAttacked(pos, m)) {
    if constexpr (!BoardRules<E>::MAKE_SWITCHES_SIDE) switchSide<E>(pos);
    return true;
  }
  unmakeMove<E>(pos, m);
  return false;
}

// The legal moves of the side to move, in generation order.
template <Edition E>
void generateLegalMoves(Board& pos, MoveList& list) {
  generateMoves<E>(pos, pos.sideToMove(), allTargets(pos, pos.sideToMove()), list);
  std::size_t kept = 0;
  for (Move m : list)
    if (keepsKingSafe<E>(pos, m)) list[kept++] = m;
  list.resize(kept);
}

// The legal-move check for moves from outside the generator (the table,
// the book, a typed text): the move must be generated here, compared by its
// low 24 bits, and keep the mover's king safe. Returns the generated move,
// or a null move.
template <Edition E, class List>
Move findLegalMove(Board& pos, Move wanted, List& scratch) {
  generateMoves<E>(pos, pos.sideToMove(), allTargets(pos, pos.sideToMove()), scratch);
  for (Move m : scratch)
    if ((m.uInt & 0xFFFFFF) == (wanted.uInt & 0xFFFFFF)) return keepsKingSafe<E>(pos, m) ? m : Move{};
  return Move{};
}

}  // namespace kest
