#pragma once
// The 32-bit move record and move lists.

#include <cstdint>
#include <vector>

#include "core/types.h"

namespace kest {

// Bits 0-5 from, 6-11 to, 12-15 moving piece, 16-19 captured piece,
// 20-23 promote. A king code in promote marks castling, a pawn code en
// passant, any other piece a promotion. Bits 24-31 are always 0.
struct Move {
  std::uint32_t uInt = 0;

  constexpr Move() = default;
  constexpr explicit Move(std::uint32_t raw) : uInt(raw & 0xFFFFFF) {}
  // A move from bits known to lie within the low 24.
  static constexpr Move fromBits(std::uint32_t bits) {
    Move m;
    m.uInt = bits;
    return m;
  }
  constexpr Move(Square from, Square to, Piece piece, Piece capture, Piece promote)
      : uInt(static_cast<std::uint32_t>(from) | (static_cast<std::uint32_t>(to) << 6) |
             (static_cast<std::uint32_t>(piece) << 12) | (static_cast<std::uint32_t>(capture) << 16) |
             (static_cast<std::uint32_t>(promote) << 20)) {}

  constexpr Square from() const { return uInt & 63; }
  constexpr Square to() const { return (uInt >> 6) & 63; }
  constexpr Piece piece() const { return (uInt >> 12) & 15; }
  constexpr Piece capture() const { return (uInt >> 16) & 15; }
  constexpr Piece promote() const { return (uInt >> 20) & 15; }

  constexpr bool isNull() const { return uInt == 0; }
  constexpr bool isCapture() const { return capture() != EMPTY; }
  constexpr bool isCastle() const { return kindOf(promote()) == KING; }
  constexpr bool isEnPassant() const { return kindOf(promote()) == PAWN; }
  constexpr bool isPromotion() const {
    Piece p = promote();
    return p != EMPTY && kindOf(p) != KING && kindOf(p) != PAWN;
  }

  friend constexpr bool operator==(Move a, Move b) { return a.uInt == b.uInt; }
};

constexpr Move WHITE_OO_CASTL{E1, G1, WHITE_KING, EMPTY, WHITE_KING};
constexpr Move WHITE_OOO_CASTL{E1, C1, WHITE_KING, EMPTY, WHITE_KING};
constexpr Move BLACK_OO_CASTL{E8, G8, BLACK_KING, EMPTY, BLACK_KING};
constexpr Move BLACK_OOO_CASTL{E8, C8, BLACK_KING, EMPTY, BLACK_KING};

// Move lists grow as needed; callers own them and reuse them between calls.
using MoveList = std::vector<Move>;

constexpr std::size_t MOVE_LIST_RESERVE = 256;

inline MoveList makeMoveList() {
  MoveList list;
  list.reserve(MOVE_LIST_RESERVE);
  return list;
}

}  // namespace kest
