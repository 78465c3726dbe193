/*
 * Prints a game's events on the output, and logs a result only the first time it is reported.
 */
#include "kest/game_announcer.h"

#include <string>

#include "core/text_format.h"
#include "notation/move_text.h"

namespace kest {

void KestGameAnnouncer::gameOver(GameResult result) {
  const std::string text = std::string(resultText(result)) + "\n";
  out_ << text;
  // A finished game can be checked again by later commands; firstTime keeps such repeats out of
  // the log.
  if (recorded_.firstTime(board_, result)) log_.write(text);
  out_.flush();
}

void KestGameAnnouncer::positionCount(int occurrences) {
  out_ << format("\n\nTHIS POSITION HAS OCCURED %d TIMES BEFORE\n", occurrences);
}

void KestGameAnnouncer::ponderStarts(Move expected) {
  if (expected.isNull())
    out_ << "(pondering on all moves)\n";
  else
    out_ << "(pondering on " << shortMoveText(expected) << ")\n";
  out_.flush();
}

}  // namespace kest
