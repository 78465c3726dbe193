#pragma once
// The validity test of a position that is about to go into play.

#include <optional>
#include <string_view>

#include "core/board.h"

namespace kest {

// The first failing test as its message ("No white king found", ...,
// "There is a black pawn on the 8th rank", and last "The side not to move
// is in check"), or none when the position is valid.
std::optional<std::string_view> positionProblem(const Board& board);

// Hands the move to the other side without a move ("white", "black" at the
// console), unless the side to move is in check: the other side could then
// take the king. Returns the refusal's message ("The side not to move is
// in check"), or none when the move was handed over.
template <Edition E>
std::optional<std::string_view> handOverMove(Board& board);

}  // namespace kest
