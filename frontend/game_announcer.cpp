#include "frontend/game_announcer.h"

#include "notation/move_text.h"

namespace kest {

std::string_view resultText(GameResult result) {
  switch (result) {
    case GameResult::WhiteMates: return "1-0 {White mates}";
    case GameResult::BlackMates: return "0-1 {Black mates}";
    case GameResult::Stalemate: return "1/2-1/2 {Stalemate}";
    case GameResult::Repetition: return "1/2-1/2 {Draw by Repetition}";
    case GameResult::FiftyMoveRule: return "1/2-1/2 {Draw by 50 Move Rule}";
    case GameResult::InsufficientMaterial: return "1/2-1/2 {Insufficient material}";
    case GameResult::None: break;
  }
  return "";
}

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
