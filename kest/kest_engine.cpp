/*
 * Tests the board first, so an unfinished game runs no end check here.
 */
#include "kest/kest_engine.h"

#include "core/game_end.h"

namespace kest {

bool announceIfGameOver(KestEngine& e) {
  if (gameState<Edition::Kest>(e.board).result == GameResult::None) return false;
  e.game.checkResignAndGameEnd();
  return true;
}

}  // namespace kest
