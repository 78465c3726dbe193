#pragma once
// Reading PGN game files character by character: the tag section (of which
// only the result counts), the moves with their numbers, comments,
// variations and results, every game replayed on the board from the
// initial position. While a book is built the moves that pass the depth
// and result filters are recorded; in check mode every game is listed with
// its tags, its result and any move that cannot be matched.

#include <cstdio>

#include "book/book_context.h"
#include "book/game_records.h"

namespace kest {

inline constexpr int WHOLE_GAME_DEPTH = 999;
inline constexpr int ALL_MOVES = 3;

// Which games and moves count.
struct PgnReading {
  bool check = false;            // list the games, record nothing
  int depth = WHOLE_GAME_DEPTH;  // plies recorded from the start of each game
  int moveType = ALL_MOVES;      // 1 wins only, 2 wins and draws only, 3 all moves
};

// Result tag of the game being read.
enum class GameOutcome { None, WhiteWins, Draw, BlackWins, Unfinished };

enum class PgnReadResult {
  Finished,    // the whole file was read
  Failed,      // the temporary file or the memory failed (the line printed)
  InputEnded,  // check mode: standard input ended while waiting
};

// Reads every game of `pgn`, replaying it on the context's board, which is
// left in the initial position. Records go to `records`, which is saved to
// the temporary file every 10000 games and at the end.
PgnReadResult readPgnGames(BookContext& context, std::FILE* pgn, const PgnReading& how,
                           GameRecordList& records);

// Whether a move of the side to move (white: true) is recorded under the
// move type for a game with this result.
bool moveTypeRecords(int moveType, GameOutcome outcome, bool whiteToMove);

}  // namespace kest
