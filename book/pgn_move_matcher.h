#pragma once
// Which generated move a move token of a PGN game names. A move is named by
// its SAN text T (strict disambiguation) and by the variants a game file
// may write for it, tried in this order: T without its check mark (A), T
// with a check mark added (B), the promotion without its "=" (V, and W
// without the check mark as well), a mate written as a check (X), the SAN
// disambiguated against every twin, legal or not (T2), and a mate without
// its mark (Y). Only legal moves are named.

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

}  // namespace kest
