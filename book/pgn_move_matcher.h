#pragma once
// Which generated move a move token of a PGN game names. A move is named by
// its SAN text T (strict disambiguation) and by the variants a game file
// may write for it, tried in this order: T without its check mark (A), T
// with a check mark added (B), the promotion without its "=" (V, and W
// without the check mark as well), a mate written as a check (X), the SAN
// disambiguated against every twin, legal or not (T2), and a mate without
// its mark (Y). Only legal moves are named.
//
// A token that names no move that way is compared with the standard SAN of
// each legal move and the same variants of it: a pawn that captures and
// promotes keeps its "=Q" when another pawn can take on the same square
// (bxc8=Q), and a piece is told apart from the others that can reach the
// square by its file, else by its rank, else by both (N2c4, Nd2c4). Every
// token the first comparison accepts names the move it names there.

#include <cstddef>
#include <optional>
#include <string_view>

#include "core/board.h"
#include "core/move.h"

namespace kest {

// The index of the first move of `list` (the pseudo-legal moves of the side
// to move, in generation order) that `token` names, or none. Only moves
// whose destination, piece and promotion fit the token have their texts
// computed. The board is left as it was.
std::optional<std::size_t> matchPgnToken(Board& board, const MoveList& list, std::string_view token);

// Whether `token` is one of the strict SAN text `san` or its variants (T,
// A, B, V, W, X, Y above; T2 is compared apart).
bool namesSanVariant(std::string_view san, std::string_view token);

// Standard SAN of list[index], a legal move: disambiguation among the other
// legal moves of the same piece to the same square by file, rank or both,
// a pawn capture always with its file and a promotion always with its
// piece, then "+" or "#". The board is left as it was.
std::string standardSan(Board& board, const MoveList& list, std::size_t index);

}  // namespace kest
