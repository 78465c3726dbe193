#pragma once
// Random legal games as PGN text, the worst case of a book build: almost
// every position of them is new. Each game starts from the initial
// position, plays 20 to 120 plies chosen at random (fewer when it ends in
// mate or stalemate) and is written in standard SAN (or, when asked, in
// the engine's own SAN texts) with move numbers, the seven tags of a PGN
// roster and a random result. The same seed gives the same games.

#include <cstdint>
#include <random>
#include <string>

#include "book/book_context.h"
#include "book/pgn_move_matcher.h"
#include "core/board.h"
#include "core/hash_keys.h"
#include "core/legality.h"
#include "core/make_move.h"
#include "notation/move_text.h"

namespace kest::testing {

inline std::string randomGamesPgn(int games, std::uint32_t seed, int firstNumber = 1, bool ownTexts = false) {
  constexpr Edition KX = Edition::Kestx;
  static const char* const RESULTS[] = {"1-0", "0-1", "1/2-1/2"};
  HashKeys keys;
  Board board(keys);
  std::mt19937 random(seed);
  MoveList legal;
  std::string pgn;
  for (int g = 0; g < games; ++g) {
    const char* result = RESULTS[random() % 3];
    pgn += "[Event \"Random game\"]\n[Site \"?\"]\n[Date \"????.??.??\"]\n[Round \"" +
           std::to_string(firstNumber + g) + "\"]\n[White \"?\"]\n[Black \"?\"]\n[Result \"" + result +
           "\"]\n\n";
    startFromInitialPosition(board);
    const int plies = 20 + static_cast<int>(random() % 101);
    std::string line;
    for (int ply = 0; ply < plies; ++ply) {
      generateLegalMoves<KX>(board, legal);
      if (legal.empty()) break;
      // The standard text is worked out against every generated move, as
      // the reader sees them.
      MoveList all;
      generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), all);
      const Move m = legal[random() % legal.size()];
      std::size_t index = 0;
      while (all[index].uInt != m.uInt) ++index;
      std::string word =
          (ply % 2 == 0 ? std::to_string(ply / 2 + 1) + ". " : std::string()) +
          (ownTexts ? moveToSan<KX>(board, all, index, false) : standardSan(board, all, index));
      if (line.size() + word.size() + 1 > 79) {
        pgn += line + '\n';
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      makeMove<KX>(board, m);
    }
    pgn += line + (line.empty() ? "" : " ") + result + "\n\n";
  }
  return pgn;
}

}  // namespace kest::testing
