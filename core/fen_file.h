#pragma once
// Files of tagged positions: the n-th "[FEN" of such a file and the player
// names tagged before it ("[White", "[Black").

#include <ostream>
#include <string>

#include "core/board.h"
#include "core/result.h"

namespace kest {

// The player names last read from a position file. The caller owns them;
// they keep their values from one read to the next, so a file without name
// tags shows the names read before.
struct FenNames {
  std::string white;
  std::string black;
};

// Finds the n-th "[FEN" tag of the file (n = 0 counts as 1), reports it
// with the names tagged before it, and sets the board from its placement,
// side, castling and en-passant fields. Fails, with the board as it was,
// when the file cannot be opened or is no regular file ("Kest> error
// opening file: NAME"), holds fewer positions ("Kest> only ..."), or the
// position is refused (the validity test's message); the caller prints the
// message on a line of its own.
template <Edition E>
Result<> readfen(std::ostream& out, Board& board, const std::string& fileName, int n, FenNames& names);

}  // namespace kest
