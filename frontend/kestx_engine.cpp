#include "frontend/kestx_engine.h"

namespace kest {

void newGame(KestxEngine& engine) {
  initBoard<Edition::Kestx>(engine.board);
  resetGameLine(engine.board, StartRights{});
}

}  // namespace kest
