/*
 * Plays uniformly drawn legal moves from the initial position and keeps the lines that pass the
 * filter after the last move. One generator runs on through kept and rejected lines alike, so a
 * change to the filter or to the draws changes the lines that follow.
 */
#include "tools/random_openings.h"

#include <random>

#include "core/board.h"
#include "core/legality.h"
#include "notation/move_text.h"
#include "tools/training_positions.h"

namespace kest {

std::vector<std::string> randomOpenings(std::uint64_t seed, int count, int plies) {
  std::mt19937_64 random(seed);
  HashKeys keys;
  Board board{keys};
  MoveList legal;
  std::vector<std::string> lines;
  while (static_cast<int>(lines.size()) < count) {
    initBoard<Edition::Kestx>(board);
    resetGameLine(board, StartRights{});
    std::string line;
    bool ended = false;
    for (int ply = 0; ply < plies; ++ply) {
      legal.clear();
      generateLegalMoves<Edition::Kestx>(board, legal);
      if (legal.empty()) {
        ended = true;
        break;
      }
      const Move m = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random)];
      line += (line.empty() ? "" : " ") + coordinateText(m);
      makeMove<Edition::Kestx>(board, m);
    }
    // Rejected lines do not count, so the loop plays on until `count` have passed.
    if (ended || board.valMat(WHITE_SIDE) != board.valMat(BLACK_SIDE) || !isQuiet(board)) continue;
    legal.clear();
    generateLegalMoves<Edition::Kestx>(board, legal);
    if (!legal.empty()) lines.push_back(line);
  }
  return lines;
}

}  // namespace kest
