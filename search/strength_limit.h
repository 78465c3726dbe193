#pragma once
// Playing below the engine's own strength, at a level given in Elo: what
// the level lets the search see (nodes and depth), how much of the clock
// it spends, and how it chooses among its best root moves. A weaker level
// sees less and may play any of its few best moves whose score lies within
// a margin of the best, the margin growing as the level falls; a mate it
// sees it plays at every level, and it never chooses a move it sees lose
// to a mate while another does not.
//
// The levels are a table of calibrated points (strength_limit.cpp) with
// the figures in between interpolated; MAX_STRENGTH_ELO is the engine's own
// strength, where no figure limits the search.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/types.h"
#include "search/search_limits.h"

namespace kest {

// The iterations a search at a level always completes, whatever its
// limits: those that see a mate in one.
inline constexpr int LEVEL_SURE_DEPTH = 2;

// The range of levels a user may choose.
inline constexpr int MIN_STRENGTH_ELO = 1000;
inline constexpr int MAX_STRENGTH_ELO = 2300;
// The level of a limit switched on without one given.
inline constexpr int DEFAULT_STRENGTH_ELO = 1500;

// What one level lets the search do.
struct StrengthLevel {
  int elo = MAX_STRENGTH_ELO;
  // Nodes per search (the helpers' included) and the deepest iteration.
  std::uint64_t maxNodes = 0;
  int maxDepth = 0;
  // Root moves whose scores each iteration finds exactly, and the score
  // below the best within which one of them may be played.
  int candidates = 1;
  Score margin = 0;
  // The share of the time the clock rule allows, in per cent.
  int timePercent = 100;
};

// The figures of a level, `elo` clamped to MIN_STRENGTH_ELO ...
// MAX_STRENGTH_ELO: those of the table's points, and in between the nodes
// interpolated geometrically and the other figures linearly (rounded).
StrengthLevel strengthLevel(int elo);

// The clamped level.
constexpr int clampedStrengthElo(int elo) {
  return elo < MIN_STRENGTH_ELO ? MIN_STRENGTH_ELO : elo > MAX_STRENGTH_ELO ? MAX_STRENGTH_ELO : elo;
}

// The level's share of a time limit (NO_TIME_LIMIT stays none), at least
// a millisecond.
std::int64_t levelTimeMs(std::int64_t timeMs, const StrengthLevel& level);

// The limits of a search at `level`: no more nodes and no deeper than the
// level allows, and its share of the time limits.
void restrictToLevel(SearchLimits& limits, const StrengthLevel& level);

// A small generator of random numbers (SplitMix64), for the choice among
// root moves; each limit owns one, seeded by its owner.
class LevelRandom {
 public:
  explicit LevelRandom(std::uint64_t seed = 0) : state_(seed) {}
  void seed(std::uint64_t s) { state_ = s; }
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number below n (n > 0).
  std::uint64_t below(std::uint64_t n) { return next() % n; }

 private:
  std::uint64_t state_;
};

// Of the best root moves of an iteration, their scores best first (not
// empty), the index of the one a level plays:
// - the best when it mates (a score above `mateFound`), when it is the
//   only one, or when the margin is 0;
// - otherwise one of those within `level.margin` of the best, never one
//   that is mated (below -mateFound) while the best is not, drawn with a
//   weight of margin + 1 - (best - score): the best has the most weight,
//   a move at the margin's edge the least.
std::size_t chooseRootMove(std::span<const Score> bestFirst, const StrengthLevel& level, Score mateFound,
                           LevelRandom& random);

// A limit of the engine's strength: its level and its random numbers. The
// front ends own one and hand it to the searches that play at its level.
class StrengthLimit {
 public:
  explicit StrengthLimit(std::uint64_t seed = 0) : random_(seed) { setElo(DEFAULT_STRENGTH_ELO); }

  // The level (clamped); at MAX_STRENGTH_ELO the limit limits nothing.
  void setElo(int elo) { level_ = strengthLevel(elo); }
  int elo() const { return level_.elo; }
  const StrengthLevel& level() const { return level_; }
  bool limitsSearch() const { return level_.elo < MAX_STRENGTH_ELO; }

  void seed(std::uint64_t s) { random_.seed(s); }
  std::size_t choose(std::span<const Score> bestFirst, Score mateFound) {
    return chooseRootMove(bestFirst, level_, mateFound, random_);
  }

 private:
  StrengthLevel level_;
  LevelRandom random_;
};

// A seed that differs from run to run (the wall clock's nanoseconds).
std::uint64_t runSeed();

}  // namespace kest
