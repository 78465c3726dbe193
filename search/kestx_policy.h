#pragma once
// The full edition's search, table and game rules: every way it differs
// from the earlier edition (search/kest_policy.h) is a figure or a rule of
// this policy.
//
// Depth in quarter plies with a check extension near the root; killers and
// history for the order; a null move for sides with more than 9 points of
// pieces, once per pair of plies; draws by the third occurrence or the
// fifty-move rule, scored -80, also when the root move makes them; a
// quiescence search of captures and promotions without check evasions;
// deepening from the length of the table's line; a ponder search without a
// time limit that leaves the table's lines alone; the resign rule.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "core/attack_test.h"
#include "core/board.h"
#include "core/move.h"
#include "search/edition_policy.h"
#include "search/game_rules.h"
#include "search/move_ordering.h"
#include "search/pawn_block.h"
#include "search/search_history.h"
#include "search/search_limits.h"
#include "search/search_rules.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace kest {

// A full-edition record of the main table: the position's signature (0
// marks an empty record), the score from the point of view of the side to
// move there, the remaining depth in quarter plies, the low 24 bits of the
// best move (0 = none), and in `flag` the bound (1, 2, 3; 0 in an empty
// record) in the low two bits with the number of the search that wrote the
// record (modulo 64) above them.
struct TTEntry {
  std::uint64_t signature;
  std::int16_t value;
  std::int16_t depth;
  std::uint32_t move : 24;
  std::uint32_t flag : 8;
};
static_assert(sizeof(TTEntry) == 16, "a main-table record is 16 bytes");
static_assert(std::is_same_v<decltype(TTEntry::value), std::int16_t> &&
                  std::is_same_v<decltype(TTEntry::depth), std::int16_t>,
              "value and depth keep 16 signed bits");
static_assert(
    [] {
      TTEntry r{};
      std::uint32_t allOnes = ~std::uint32_t{0};  // not a constant: the fields cut it to their widths
      r.move = allOnes;
      r.flag = allOnes;
      return r.move == 0xFFFFFFu && r.flag == 0xFFu;
    }(),
    "the move keeps 24 bits and the bound byte 8");

// What the full edition's search can be told beyond its limits: nothing.
struct NoSearchOptions {};

template <>
struct EditionPolicy<Edition::Kestx> {
  static constexpr Edition EDITION = Edition::Kestx;
  using Options = NoSearchOptions;
  using Orderer = MoveOrderer;
  using PawnBlock = kest::PawnBlock;
  using TableRecord = TTEntry;
  // It prunes and reduces nothing (search/search_rules.h).
  using Rules = NoPruningRules;

  // ------------------------------------------------------------ figures
  static constexpr Depth ONE_PLY = 4;
  static constexpr Score DRAW_SCORE = -80;  // repetition and fifty-move draws
  static constexpr Score MATE_FOUND = KESTX_MATE_FOUND;
  static constexpr Depth NULL_MOVE_REDUCTION = 12;
  static constexpr int NULL_MOVE_MIN_PIECES = 9;  // more than this, pawns not counted
  static constexpr int REVERSIBLE_PLIES_LIMIT = 100;
  static constexpr std::size_t PAWN_TABLE_ENTRIES = 100'000;
  static constexpr TableRules TABLE_RULES = {
      .defaultEntries = 8'120'000,
      .depthPerMove = ONE_PLY,
      .maxLine = 64,
      .minStoredLine = 1,
      .lineGuards = true,
  };

  // ---------------------------------------------------------- the search

  // The current position stands for the third time since the last pawn
  // move or capture (the position after it counted; without one, the
  // position the game line starts from), or more than 100 reversible plies
  // were made.
  static bool drawByRule(const Board& board) {
    const GameHistory& h = board.history();
    int steps = 0, matches = 0;
    int k = static_cast<int>(h.size()) - 1;
    for (; k >= 0 && h[k].reversible; --k) {
      ++steps;
      if (h[k].signature == board.signature()) ++matches;
    }
    if (k >= 0 ? h[k].signature == board.signature()
               : !h.empty() && h[0].before.signature == board.signature())
      ++matches;
    return matches >= 3 || steps > REVERSIBLE_PLIES_LIMIT;
  }

  // A root move into such a draw scores DRAW_SCORE, whatever the reply
  // would find.
  static constexpr bool ROOT_SCORES_DRAW_BY_RULE = true;

  // A move that gives check is extended by a quarter ply within twice the
  // iteration's depth of the root.
  static Depth extension(const Board& afterMove, int ply, int iterationDepth) {
    return ply <= 2 * iterationDepth && inCheck(afterMove) ? 1 : 0;
  }

  // Deepening goes on from the length of the table's line; a single legal
  // move is played without a search.
  static int firstIteration(std::size_t retrievedLength) {
    return retrievedLength == 0 ? 1 : static_cast<int>(retrievedLength);
  }
  static constexpr bool PLAYS_ONLY_MOVE_AT_ONCE = true;

  // The quiescence search neither looks at the table first nor tries check
  // evasions; it fetches its record for the store at its end.
  static constexpr bool QUIESCENCE_PROBES_TABLE = false;
  static constexpr bool QUIESCENCE_EVADES_CHECK = false;

  static Orderer makeOrderer(const Board& board, SearchHistory& history, const Options&) {
    return Orderer(board, history);
  }

  // The rules that follow the search's path. The null move: one flag for
  // the whole tree, so that the node after a null move skips its own (and
  // a node that returns before its null-move step leaves the skip to the
  // next one); none on the first path of an iteration, for a side with 9
  // points of pieces or less, or in check. Depth - 12, window of 1.
  class SearchState {
   public:
    void iterationStarts() {
      nullMoveMade_ = false;
      onFirstPath_ = true;
    }
    void leafReached() { onFirstPath_ = false; }
    // A helper's node lies behind the first path, and no null move is in
    // progress above it.
    void helperJoins() {
      nullMoveMade_ = false;
      onFirstPath_ = false;
    }
    // The root searches every move with the full window until the first
    // path has reached its leaf.
    bool rootSearchesFullWindow() const { return onFirstPath_; }

    template <class SearchNull>
    std::optional<Score> tryNullMove(const Board& board, Side side, Depth depth, bool checked, const Options&,
                                     SearchNull&& searchNull) {
      if (nullMoveMade_) {
        nullMoveMade_ = false;
        return std::nullopt;
      }
      if (onFirstPath_ || board.totalPieces(indexOf(side)) <= NULL_MOVE_MIN_PIECES || checked)
        return std::nullopt;
      nullMoveMade_ = true;
      return searchNull(depth - NULL_MOVE_REDUCTION, Score{1});
    }

   private:
    bool nullMoveMade_ = false;
    bool onFirstPath_ = false;
  };

  // ------------------------------------------------- time and pondering

  // The time per move under an interface's clocks.
  static int moveTime(int ownTime, int opponentTime, int increment, int pliesPlayed) {
    return allocateXboardTime(ownTime, opponentTime, increment, pliesPlayed);
  }
  // A ponder search has no time limit until the opponent plays the
  // expected move, and writes no lines to the table.
  static bool timeLimitApplies(bool pondering) { return !pondering; }
  static bool storesLines(bool pondering) { return !pondering; }
  static constexpr std::int64_t PONDER_TIME_MS = NO_TIME_LIMIT;

  // ----------------------------------------------------------- the game

  // The resign rule (search/game_rules.h).
  static bool resigns(Score last, const SearchSettings& s) {
    return resignRuleHolds(last, s.resignThreshold, s.ownTime);
  }
  // A new game or a position set up keeps the main table.
  static constexpr bool NEW_POSITION_CLEARS_TABLE = false;

  // ------------------------------------------------------ table records

  // Value and depth are clamped to their 16 bits; `search` is the number
  // of the search that writes the record.
  static void writeRecord(TTEntry& r, Key signature, std::int64_t value, Move move, std::int64_t depth,
                          Bound flag, std::uint32_t search) {
    r.signature = signature;
    r.value = valueField(value);
    r.depth = depthField(depth);
    r.move = move.uInt & 0xFFFFFF;
    r.flag = static_cast<std::uint32_t>(flag) | (search % SEARCH_NUMBERS) << BOUND_BITS;
  }
  // The record keeps the bound as it is named.
  static Bound boundOf(const TTEntry& r) { return static_cast<Bound>(r.flag & BOUND_MASK); }

  // While several threads search, a store for another position leaves a
  // record of the current search in place when it was searched at least
  // one ply deeper than the store would be. Every thread stores every node,
  // leaves included, so that several of them push out in a fraction of a
  // second the records of subtrees whose results the others are about to
  // ask for. A record of an earlier search is replaced as always.
  static bool keepsOtherRecord(const TTEntry& r, std::int64_t depth, std::uint32_t search) {
    return r.flag >> BOUND_BITS == search % SEARCH_NUMBERS && r.depth >= depthField(depth) + ONE_PLY;
  }

  // Whether a store for the record's own position leaves the record as it
  // is: a deeper record is kept, a shallower one replaced, a different
  // bound replaced, and with equal depth and bound the value better for the
  // side to move (higher for white, lower for black) is kept.
  static bool keepsRecord(const TTEntry& r, int sideToMove, std::int64_t value, std::int64_t depth,
                          Bound flag) {
    const std::int16_t newDepth = depthField(depth);
    if (r.depth != newDepth) return r.depth > newDepth;
    if (boundOf(r) != flag) return false;
    const std::int16_t newValue = valueField(value);
    return sideToMove == WHITE_SIDE ? r.value >= newValue : r.value <= newValue;
  }

 private:
  static constexpr std::uint32_t BOUND_BITS = 2;
  static constexpr std::uint32_t BOUND_MASK = (1u << BOUND_BITS) - 1;
  static constexpr std::uint32_t SEARCH_NUMBERS = 1u << (8 - BOUND_BITS);

  // Search scores and depths stay far inside 16 bits; anything outside is
  // pinned to the edge instead of wrapping round to the other sign.
  static std::int16_t valueField(std::int64_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32767, 32767));
  }
  static std::int16_t depthField(std::int64_t depth) {
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(depth, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
  }
};

static_assert(SearchPolicy<EditionPolicy<Edition::Kestx>>);

}  // namespace kest
