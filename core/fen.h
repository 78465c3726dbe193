#pragma once
// Positions from FEN text: placement, side to move, castling rights and the
// en-passant square. The move counters are read past.

#include <string_view>

#include "core/board.h"
#include "core/result.h"

namespace kest {

// What the FEN fields describe: the squares, the side to move and the
// rights the game line starts from.
struct FenPosition {
  Piece square[64] = {};
  int sideToMove = WHITE_SIDE;
  StartRights rights;
};

// The text refused for a placement that runs past file 8 of a rank or has
// more than seven "/".
inline constexpr std::string_view BAD_PLACEMENT_MESSAGE = "Illegal FEN: placement runs off the board";

// Reads the placement from rank 8, file a: "/" starts the next rank, a digit
// 1-8 skips squares, PNBRQK/pnbrqk put a man; other characters are skipped
// and the text may describe fewer than 64 squares (the rest stay empty);
// reading stops once 64 squares are described. The side is black when its
// text starts with "b". The castling letters KQkq are taken as they stand;
// the en-passant field is a square name or "-". A placement that runs off
// the board fails with BAD_PLACEMENT_MESSAGE.
Result<FenPosition> parseFen(std::string_view placement, std::string_view side, std::string_view castling,
                             std::string_view enPassant);

// Sets the board from FEN fields when the position passes the validity
// test; the game line is emptied and starts from the FEN's rights, less the
// castling rights whose king or rook is not on its home square. A refused
// position fails with the validity test's message and leaves the board as
// it was.
template <Edition E>
Result<> setupFEN(Board& board, std::string_view placement, std::string_view side, std::string_view castling,
                  std::string_view enPassant);

}  // namespace kest
