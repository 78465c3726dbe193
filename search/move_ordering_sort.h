#pragma once
// The sort of the earlier edition's move ordering: moves with a score,
// sorted by descending score in scratch storage that callers keep from call
// to call, so that ordering allocates nothing once the scratch has grown.
// (The full edition's order comes from the move picker.)

#include <cstdint>
#include <span>
#include <vector>

#include "core/move.h"

namespace kest {

struct ScoredMove {
  Move move;
  std::int64_t score;
};

// One pass of insertion over the elements `gap` apart: each element in
// turn moves towards the front in steps of `gap` for as long as the one
// `gap` places before it has a strictly smaller score.
inline void insertionPass(std::vector<ScoredMove>& v, std::size_t gap) {
  for (std::size_t i = gap; i < v.size(); ++i) {
    const ScoredMove x = v[i];
    std::size_t j = i;
    for (; j >= gap && v[j - gap].score < x.score; j -= gap) v[j] = v[j - gap];
    v[j] = x;
  }
}

// Descending by a Shell sort with the gaps n / 2, n / 4, ..., 1 (the earlier
// edition's order); equal scores end where the passes leave them.
inline void shellSortDescending(std::vector<ScoredMove>& v) {
  for (std::size_t gap = v.size() / 2; gap > 0; gap /= 2) insertionPass(v, gap);
}

// Scores every move of the list, sorts them with `sort` and writes them
// back in that order.
template <class ScoreOf, class Sort>
void sortByScore(std::span<Move> moves, std::vector<ScoredMove>& scratch, ScoreOf scoreOf, Sort sort) {
  scratch.clear();
  for (Move m : moves) scratch.push_back({m, scoreOf(m)});
  sort(scratch);
  for (std::size_t i = 0; i < moves.size(); ++i) moves[i] = scratch[i].move;
}

}  // namespace kest
