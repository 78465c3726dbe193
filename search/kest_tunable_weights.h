#pragma once
// The earlier edition's move-ordering and null-move weights. The tuner
// changes the first seven at run time, so the search reads them from this
// record instead of from constants.

#include <array>
#include <cstdint>

namespace kest {

// Every ordering product is taken in 64 bits: a tuned weight may reach
// 10,000,000 and a captured queen counts 900 of it.
struct TunableWeights {
  std::int64_t MOVE_SCORE_VICTIM = 6000;        // x value of the captured man (and promoted piece)
  std::int64_t MOVE_SCORE_ATTACKER = 600;       // x value of the capturing man, taken off
  std::int64_t MOVE_SCORE_PROMO = 150;          // a capturing promotion
  std::int64_t MOVE_SCORE_CUTOFF = 1;           // history += weight x depth x depth at a cutoff
  std::int64_t MOVE_SCORE_PV_MINOR = 9000;      // per principal-variation entry with the same squares
  std::int64_t MOVE_SCORE_PV_MAJOR = 50000000;  // the principal-variation entry of this ply
  std::int64_t MOVE_SCORE_CAPT = 25000;         // every capture
  int MOVE_DEPTH_REDUCTION = 2;                 // null move: depth - 1 - this, tried above this
  int NULL_MOVE_WINDOW = 1;                     // null move: window (-beta, -beta + this)

  // What a beta cutoff at `depth` plies adds to the move's history.
  std::int64_t cutoffBonus(int depth) const {
    return MOVE_SCORE_CUTOFF * static_cast<std::int64_t>(depth) * depth;
  }
};

// A weight the tuner changes: its name, as the tuner and the benchmark
// report it, and its field.
struct TunedWeight {
  const char* name;
  std::int64_t TunableWeights::*field;
};

// The weights the tuner changes, in the order it tries them, and their
// bounds.
inline constexpr std::array<TunedWeight, 7> TUNED_WEIGHTS = {{
    {"MOVE_SCORE_VICTIM", &TunableWeights::MOVE_SCORE_VICTIM},
    {"MOVE_SCORE_ATTACKER", &TunableWeights::MOVE_SCORE_ATTACKER},
    {"MOVE_SCORE_PROMO", &TunableWeights::MOVE_SCORE_PROMO},
    {"MOVE_SCORE_CUTOFF", &TunableWeights::MOVE_SCORE_CUTOFF},
    {"MOVE_SCORE_PV_MINOR", &TunableWeights::MOVE_SCORE_PV_MINOR},
    {"MOVE_SCORE_PV_MAJOR", &TunableWeights::MOVE_SCORE_PV_MAJOR},
    {"MOVE_SCORE_CAPT", &TunableWeights::MOVE_SCORE_CAPT},
}};
inline constexpr std::int64_t TUNED_WEIGHT_MIN = 0;
inline constexpr std::int64_t TUNED_WEIGHT_MAX = 10'000'000;

}  // namespace kest
