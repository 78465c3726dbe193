#include "frontend/game_announcer.h"

#include "notation/move_text.h"

namespace kest {

std::string announcedText(GameResult result) {
  std::string text(resultText(result));
  if (!text.empty()) text.insert(text.size() - 1, " (Kest)");
  return text;
}

void GameAnnouncer::engineMoved(Move move) {
  if (!settings_.xboardMode) return;
  out_ << "move " << coordinateText(move) << '\n';
  out_.flush();
}

void GameAnnouncer::gameOver(GameResult result) {
  out_ << announcedText(result) << '\n';
  out_.flush();
  gameFile_.write(std::string(resultText(result)) + "\n");
  if (settings_.xboardMode) out_.flush();
}

void GameAnnouncer::resigns() { out_ << "resign\n"; }

}  // namespace kest
