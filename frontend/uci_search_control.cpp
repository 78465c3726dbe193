/*
 * Handles the lines that arrive while a search runs. searchStarting sets the mode and clears the
 * last stop, the search then polls stopRequested, and waitUntilReleased holds the result back
 * afterwards until the interface asks for it. They share the stop, quit and mode flags, which
 * handle changes line by line.
 */
#include "frontend/uci_search_control.h"

#include "frontend/uci_reporter.h"
#include "frontend/uci_tokens.h"

namespace kest {

void UciSearchControl::searchStarting(bool infinite, bool pondering, std::int64_t timeAfterPonderHit,
                                      std::int64_t softTimeAfterPonderHit) {
  infinite_ = infinite;
  pondering_ = pondering;
  timeAfterPonderHit_ = timeAfterPonderHit;
  softTimeAfterPonderHit_ = softTimeAfterPonderHit;
  // quit_ is not reset, so a quit lasts beyond the search that read it.
  stop_ = false;
}

void UciSearchControl::handle(const UciLine& line) {
  if (line.tooLong) {
    infoString(out_, TOO_LONG_NOTE);
    return;
  }
  const std::vector<std::string_view> words = splitWords(line.text);
  const std::size_t at = uciCommandStart(words);
  const std::string_view command = at < words.size() ? words[at] : std::string_view{};
  if (command == "isready") {
    out_ << "readyok\n";
    out_.flush();
  } else if (command == "stop") {
    stop_ = true;
  } else if (command == "quit") {
    quit_ = true;
  } else if (command == "ponderhit") {
    // Only the first ponderhit counts, so a repeated one does not grant the time again.
    if (pondering_) {
      pondering_ = false;
      searcher_.ponderHit(timeAfterPonderHit_, softTimeAfterPonderHit_);
    }
  } else {
    held_.push_back(line.text);
  }
}

bool UciSearchControl::stopRequested(bool) {
  // Lines after a stop stay in the input, for the command loop to read in
  // their order.
  while (!stop_ && !quit_) {
    std::optional<UciLine> line = reader_.pollLine();
    if (!line) break;
    handle(*line);
  }
  // Nobody is left to send "stop" when the input has ended.
  if (reader_.ended() && (infinite_ || pondering_)) quit_ = true;
  return stop_ || quit_;
}

void UciSearchControl::waitUntilReleased() {
  // With neither mode set this returns at once without reading.
  while (!released()) {
    std::optional<UciLine> line = reader_.readLine();
    if (!line) {
      quit_ = true;
      return;
    }
    handle(*line);
  }
}

}  // namespace kest
