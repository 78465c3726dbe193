/*
 * Reports the engine's moves, under xboard only.
 */
#include "search/game_messages.h"

#include "notation/move_text.h"

namespace kest {

void GameMessages::engineMoved(Move move) {
  if (!settings_.xboardMode) return;
  out_ << "move " << coordinateText(move) << '\n';
  // A move left in the buffer would keep the interface waiting.
  out_.flush();
}

}  // namespace kest
