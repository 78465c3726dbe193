/*
 * Prints game results and resignations, and logs a result when it is first seen.
 */
#include "frontend/game_announcer.h"

#include <string>

namespace kest {

std::string announcedText(GameResult result) {
  std::string text(resultText(result));
  // Inserts before the closing brace: "1-0 {White mates}" has 17 characters, so at index 16. Empty
  // text would make size() - 1 wrap around.
  if (!text.empty()) text.insert(text.size() - 1, " (Kest)");
  return text;
}

void GameAnnouncer::gameOver(GameResult result) {
  out_ << announcedText(result) << '\n';
  out_.flush();
  if (recorded_.firstTime(board_, result)) log_.write(std::string(resultText(result)) + "\n");
}

void GameAnnouncer::resigns() { out_ << "resign\n"; }

}  // namespace kest
