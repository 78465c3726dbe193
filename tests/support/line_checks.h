#pragma once
// Checks of the lines the searches of the full edition return: that a
// line plays from the root, and by brute force whether a side mates within
// a number of moves.

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "core/attack_test.h"
#include "core/board.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "core/move.h"
#include "notation/move_text.h"

namespace kest::testing {

// Every move of `line` is legal in the position its predecessors reach;
// the board is as it was afterwards.
inline void expectPlaysFromTheRoot(Board& board, const MoveList& line, const std::string& what) {
  constexpr Edition X = Edition::Kestx;
  MoveList scratch = makeMoveList();
  std::size_t played = 0;
  for (; played < line.size(); ++played) {
    const Move m = findLegalMove<X>(board, line[played], scratch);
    EXPECT_FALSE(m.isNull()) << what << ": move " << played + 1 << " " << shortMoveText(line[played]);
    if (m.isNull()) break;
    playMove<X>(board, m);
  }
  for (std::size_t i = played; i-- > 0;) takeBack<X>(board, line[i]);
}

inline bool matesWithin(Board& b, int moves);

// The side to move is mated now, or every reply runs into a mate within
// `moves` further moves of the opponent.
inline bool defenderLoses(Board& b, int moves) {
  constexpr Edition X = Edition::Kestx;
  MoveList list;
  generateLegalMoves<X>(b, list);
  if (list.empty()) return inCheck(b);
  if (moves == 0) return false;
  for (Move m : list) {
    makeMove<X>(b, m);
    const bool lost = matesWithin(b, moves);
    unmakeMove<X>(b, m);
    if (!lost) return false;
  }
  return true;
}

// The side to move mates in at most `moves` moves, whatever the defence.
inline bool matesWithin(Board& b, int moves) {
  constexpr Edition X = Edition::Kestx;
  if (moves == 0) return false;
  MoveList list;
  generateLegalMoves<X>(b, list);
  for (Move m : list) {
    makeMove<X>(b, m);
    const bool mates = defenderLoses(b, moves - 1);
    unmakeMove<X>(b, m);
    if (mates) return true;
  }
  return false;
}

}  // namespace kest::testing
