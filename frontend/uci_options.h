#pragma once
// The options the engine offers a UCI interface: Hash (megabytes of the
// main table, up to what the command line's m= can give it), Clear Hash
// (empties the main table, as "hashclear"), Threads (searching threads),
// Ponder (the interface may ponder), OwnBook (play book moves), BookFile
// (the opening book's file, of this program or a polyglot book), Best Book
// Move (a polyglot book's move of the highest weight, not one drawn at
// random), MultiPV (the number of best lines an analysis shows), Move
// Overhead (milliseconds of every move held back for the interface),
// EvalMode, which switches the classic search between the full edition's
// evaluation ("classic") and the tuned one of the full-strength search
// ("tuned") for measuring them against each other (on the main thread's
// evaluator: with more threads the helpers keep the classic one), Search
// (the full-strength search, "full", or the engine's search of 2004,
// "classic"), and UCI_LimitStrength with UCI_Elo (play at a level below
// full strength, search/strength_limit.h).
// Their "option" lines for the handshake, and "setoption".

#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

#include "frontend/kestx_engine.h"
#include "frontend/uci_time_manager.h"
#include "search/full_evaluation.h"

namespace kest {

class UciOptions {
 public:
  // The strength level starts as the settings give it.
  explicit UciOptions(KestxEngine& engine);
  ~UciOptions() { e_.evaluator.delegateTo(nullptr); }
  UciOptions(const UciOptions&) = delete;
  UciOptions& operator=(const UciOptions&) = delete;

  // The "option" lines of the handshake, with the values as they stand.
  void printDeclarations(std::ostream& out) const;

  // Applies the arguments of a "setoption" line ("name <id> value <x>").
  // A line that names no option of this engine, or gives a value the option
  // cannot take, changes nothing and is answered with an "info string"
  // line. True when a new book brought other signature keys: the tables
  // have been cleared, and the position must be set up again so that its
  // signatures are computed with the new keys.
  bool set(std::string_view args, std::ostream& out);

  bool ownBook() const { return ownBook_; }
  bool ponder() const { return ponder_; }
  int multiPv() const { return multiPv_; }
  std::int64_t moveOverheadMs() const { return moveOverheadMs_; }
  bool tunedEvaluation() const { return tuned_; }
  // The level of play: none at full strength.
  std::optional<int> strengthElo() const { return limitStrength_ ? std::optional<int>(elo_) : std::nullopt; }

  static constexpr int MAX_MULTI_PV = 64;
  // The largest main table the settings hold, as m= can ask for it: its
  // records counted in an int.
  static constexpr std::int64_t MAX_HASH_MB = 32767;
  static_assert(MAX_HASH_MB * (1 << 20) / 16 <= INT_MAX && (MAX_HASH_MB + 1) * (1 << 20) / 16 > INT_MAX);

 private:
  void setHash(std::string_view value, std::ostream& out);
  // A spin option's value, clamped to [lo, hi] with a line when it had to
  // be; none (with a line) when the value is no number.
  static std::optional<std::int64_t> spinValue(std::string_view name, std::string_view value, std::int64_t lo,
                                               std::int64_t hi, std::ostream& out);
  bool setBookFile(std::string_view value, std::ostream& out);

  KestxEngine& e_;
  bool ownBook_ = true;
  bool ponder_ = false;
  int multiPv_ = 1;
  std::int64_t moveOverheadMs_ = UciTimeManager::DEFAULT_OVERHEAD_MS;
  bool tuned_ = false;
  FullEvaluator full_;
  bool limitStrength_ = false;
  int elo_ = DEFAULT_STRENGTH_ELO;
};

}  // namespace kest
