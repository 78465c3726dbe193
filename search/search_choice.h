#pragma once
// The two searches of the full program side by side, and the one the game
// flow and the front ends call: the full edition's own ("classic", the
// search of 2004, the default of the console and xboard) or the
// full-strength search ("full", the default under UCI). The calls go to the
// chosen one; the rules for the lines it reports and for what stops it
// apply to both, so that a change of the choice keeps them.

#include <optional>
#include <string_view>

#include "search/engine_search.h"

namespace kest {

enum class SearchKind { Classic, FullStrength };

// The word of a search in the settings file and the UCI option.
constexpr std::string_view searchKindWord(SearchKind k) {
  return k == SearchKind::Classic ? "classic" : "full";
}
constexpr std::optional<SearchKind> searchKindOfWord(std::string_view word) {
  if (word == searchKindWord(SearchKind::Classic)) return SearchKind::Classic;
  if (word == searchKindWord(SearchKind::FullStrength)) return SearchKind::FullStrength;
  return std::nullopt;
}

class SearchChoice final : public EngineSearch {
 public:
  SearchChoice(EngineSearch& classic, EngineSearch& fullStrength)
      : classic_(classic), fullStrength_(fullStrength) {}
  SearchChoice(const SearchChoice&) = delete;
  SearchChoice& operator=(const SearchChoice&) = delete;

  // Only between searches. The last score goes over to the new search.
  void choose(SearchKind kind) {
    const Score last = chosen().lastScore();
    kind_ = kind;
    chosen().setLastScore(last);
  }
  SearchKind kind() const { return kind_; }

  Score think(MoveList& line, const SearchLimits& limits) override { return chosen().think(line, limits); }
  void stopNow() override { chosen().stopNow(); }
  void ponderHit(std::int64_t timeMs, std::int64_t softTimeMs) override {
    chosen().ponderHit(timeMs, softTimeMs);
  }
  void newGame() override {
    classic_.newGame();
    fullStrength_.newGame();
  }
  void clearHistoryTables() override {
    classic_.clearHistoryTables();
    fullStrength_.clearHistoryTables();
  }
  Score lastScore() const override { return chosen().lastScore(); }
  void setLastScore(Score s) override { chosen().setLastScore(s); }
  void setControl(SearchControl& control) override {
    classic_.setControl(control);
    fullStrength_.setControl(control);
  }
  void resetControl() override {
    classic_.resetControl();
    fullStrength_.resetControl();
  }
  void setReporter(SearchReporter& reporter) override {
    classic_.setReporter(reporter);
    fullStrength_.setReporter(reporter);
  }
  std::uint64_t nodes() const override { return chosen().nodes(); }
  std::int64_t elapsedMs() const override { return chosen().elapsedMs(); }

 private:
  EngineSearch& chosen() { return kind_ == SearchKind::Classic ? classic_ : fullStrength_; }
  const EngineSearch& chosen() const { return kind_ == SearchKind::Classic ? classic_ : fullStrength_; }

  EngineSearch& classic_;
  EngineSearch& fullStrength_;
  SearchKind kind_ = SearchKind::Classic;
};

}  // namespace kest
