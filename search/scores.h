#pragma once
// The named scores of the search and the game rules, and the depths a
// search may be given.

#include "core/types.h"

namespace kest {

// Above every score the search gives; the root's first window.
inline constexpr Score INFINITE_SCORE = 99999;
// A side mated at ply p scores p - MATE_SCORE, the side that mates
// MATE_SCORE - p.
inline constexpr Score MATE_SCORE = 9999;
// Scores beyond this in either direction are mates and their distances
// rather than evaluations (what the full-strength search's rules read).
inline constexpr Score MATE_BOUND = MATE_SCORE - 256;

// Beyond these the deepening takes a mate as found and stops: a mate
// within 64 plies in the full edition, within 31 in the earlier one.
inline constexpr Score KESTX_MATE_FOUND = MATE_SCORE - 64;
inline constexpr Score KEST_MATE_FOUND = MATE_SCORE - 31;

// The resign rule (full edition): the engine resigns when its last score
// is at or below the threshold, unless the score is a mate against it
// within 32 plies (the game ends on the board then), and only with more
// than a minute on its clock.
inline constexpr Score DEFAULT_RESIGN_THRESHOLD = -99999;
inline constexpr Score MAX_RESIGN_THRESHOLD = -600;  // "resignthreshold" allows no higher
inline constexpr Score RESIGN_MATED_BOUND = -MATE_SCORE + 32;
inline constexpr int RESIGN_MIN_CLOCK_MS = 60'000;

// The draw offer: the engine offers a draw when its last score is at or
// below the threshold; "rating" moves the threshold by an eighth of the
// rating difference when the own rating is within 1001 to 3899 and the
// opponent's below 1000.
inline constexpr Score DEFAULT_DRAW_THRESHOLD = -80;
inline constexpr int MIN_RATED_OWN = 1001;
inline constexpr int MAX_RATED_OWN = 3899;
inline constexpr int MAX_RATED_OPPONENT = 999;

// The depths of the "depth" and "sd" commands: 1 to 64 plies in the full
// program, to 31 in the earlier one (its table keeps five bits of depth).
inline constexpr int MIN_SEARCH_DEPTH = 1;
inline constexpr int MAX_SEARCH_DEPTH = 64;
inline constexpr int KEST_MAX_DEPTH_SETTING = 31;

}  // namespace kest
