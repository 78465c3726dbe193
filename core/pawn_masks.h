#pragma once
// Square masks around a square, used by the pawn-structure evaluation.
// For a square on file f and rank r; squares off the board are absent.

#include "core/attacks.h"

namespace kest {

extern const BitboardTable PMASK_N;   // same file, ranks above r
extern const BitboardTable PMASK_S;   // same file, ranks below r
extern const BitboardTable PMASK_NW;  // file f - 1, ranks above r
extern const BitboardTable PMASK_SW;  // file f - 1, ranks below r
extern const BitboardTable PMASK_NE;  // file f + 1, ranks above r
extern const BitboardTable PMASK_SE;  // file f + 1, ranks below r
extern const BitboardTable PMASK_W;   // the square on file f - 1, rank r
extern const BitboardTable PMASK_E;   // the square on file f + 1, rank r
extern const BitboardTable PSQUARE_NW;
extern const BitboardTable PSQUARE_NE;
extern const BitboardTable PSQUARE_SW;
extern const BitboardTable PSQUARE_SE;
extern const BitboardTable PMASK_ADJACENT_FILES;  // files f - 1 and f + 1, all ranks
extern const BitboardTable PMASK_ADJACENT_NORTH;  // PMASK_NW | PMASK_NE
extern const BitboardTable PMASK_ADJACENT_SOUTH;  // PMASK_SW | PMASK_SE
extern const BitboardTable PMASK_PASSED_WHITE;    // PMASK_NW | PMASK_N | PMASK_NE
extern const BitboardTable PMASK_PASSED_BLACK;    // PMASK_SW | PMASK_S | PMASK_SE
extern const BitboardTable PMASK_FILE;            // PMASK_N | PMASK_S
extern const BitboardTable PMASK_NEIGHBOURS;      // W, E and the four diagonal neighbours

}  // namespace kest
