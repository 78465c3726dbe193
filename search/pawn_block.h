#pragma once
// What the pawn-structure block of each edition's evaluation yields for one
// placement of pawns and kings: the record the pawn table caches.

#include <cstdint>

namespace kest {

// The full edition's block. Each side's values are good for that side when
// positive; the passed-pawn sums and the shelters are not yet scaled by
// material.
struct PawnBlock {
  std::int32_t whitePawnScore = 0;    // structure and pawn tropism
  std::int32_t whitePassedScore = 0;  // sum of passed-pawn bonuses
  std::int32_t whiteKingShelter = 0;  // normally negative
  std::int32_t blackPawnScore = 0;
  std::int32_t blackPassedScore = 0;
  std::int32_t blackKingShelter = 0;

  friend bool operator==(const PawnBlock&, const PawnBlock&) = default;
};

// The earlier edition's block: shelters and pawn structure only (its
// passed pawns are part of the structure, its pawn tropism is not cached).
struct KestPawnBlock {
  std::int32_t whiteKingShelter = 0;
  std::int32_t blackKingShelter = 0;
  std::int32_t whitePawnScore = 0;
  std::int32_t blackPawnScore = 0;

  friend bool operator==(const KestPawnBlock&, const KestPawnBlock&) = default;
};

}  // namespace kest
