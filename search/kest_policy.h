#pragma once
// The earlier edition's search, table and game rules: every way it differs
// from the full edition (search/kestx_policy.h) is a figure or a rule of
// this policy.
//
// Depth in whole plies without extensions; the tunable ordering against
// the principal-variation list; a null move tried whatever the material,
// once per path, behind a switch; repetitions counted over the whole game,
// draws scored 0 and no fifty-move rule; a quiescence search that looks at
// the table first and answers a check with every legal reply; deepening
// always from the first ply; a ponder search with a day's time limit that
// stores its lines; no resign rule; a table cleared with every new
// position.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "core/board.h"
#include "core/move.h"
#include "search/edition_policy.h"
#include "search/kest_move_ordering.h"
#include "search/kest_tunable_weights.h"
#include "search/pawn_block.h"
#include "search/search_history.h"
#include "search/search_rules.h"
#include "search/search_settings.h"
#include "search/time_control.h"

namespace kest {

// An earlier-edition record of the main table: signature, a 32-bit score,
// the low 24 bits of the move, and one byte holding the depth in whole
// plies (5 bits) and the bound (2 bits: 0 exact, 1 upper bound, 2 lower
// bound).
struct KestTTEntry {
  std::uint64_t signature;
  std::int32_t value;
  std::uint32_t move : 24;
  std::uint32_t depth : 5;
  std::uint32_t flag : 2;
  std::uint32_t unused : 1;
};
static_assert(sizeof(KestTTEntry) == 16, "a main-table record is 16 bytes");
static_assert(
    [] {
      KestTTEntry r{};
      std::uint32_t allOnes = ~std::uint32_t{0};  // not a constant: the fields cut it to their widths
      r.move = allOnes;
      r.depth = allOnes;
      r.flag = allOnes;
      r.unused = allOnes;
      return r.move == 0xFFFFFFu && r.depth == 31u && r.flag == 3u && r.unused == 1u;
    }(),
    "the move keeps 24 bits, the depth 5, the bound 2");

// The earlier edition's switches and weights, changed by its commands and
// its tuner between searches.
struct KestSearchOptions {
  bool nullMoveEnabled = true;  // the "nullmove" switch
  TunableWeights weights;       // move ordering and null-move weights
};

template <>
struct EditionPolicy<Edition::Kest> {
  static constexpr Edition EDITION = Edition::Kest;
  using Options = KestSearchOptions;
  using Orderer = KestMoveOrderer;
  using PawnBlock = KestPawnBlock;
  using TableRecord = KestTTEntry;
  // It prunes and reduces nothing (search/search_rules.h).
  using Rules = NoPruningRules;

  // ------------------------------------------------------------ figures
  static constexpr Depth ONE_PLY = 1;
  static constexpr Score DRAW_SCORE = 0;
  static constexpr Score MATE_FOUND = KEST_MATE_FOUND;
  static constexpr int REPETITIONS_BEFORE_DRAW = 2;  // a draw once the position stood more often
  static constexpr std::size_t PAWN_TABLE_ENTRIES = 400'000;
  static constexpr TableRules TABLE_RULES = {
      .defaultEntries = 10'000'000,
      .depthPerMove = ONE_PLY,
      .maxLine = 32,
      .minStoredLine = 2,
      .lineGuards = false,
  };

  // ---------------------------------------------------------- the search

  // The position stood more than twice before a move of the game line and
  // the search path (the history keeps the signature before each move).
  static bool drawByRule(const Board& board) {
    int before = 0;
    for (const PlyRecord& r : board.history())
      if (r.signature == board.signature() && ++before > REPETITIONS_BEFORE_DRAW) return true;
    return false;
  }

  // A root move is scored by its search alone.
  static constexpr bool ROOT_SCORES_DRAW_BY_RULE = false;

  // No extensions.
  static Depth extension(const Board&, int, int) { return 0; }

  // Every search deepens from the first ply, a single legal move too.
  static int firstIteration(std::size_t) { return 1; }
  static constexpr bool PLAYS_ONLY_MOVE_AT_ONCE = false;

  // The quiescence search ends at a record that settles the node, and a
  // side in check does not stand pat but tries every legal reply in a
  // search of one ply.
  static constexpr bool QUIESCENCE_PROBES_TABLE = true;
  static constexpr bool QUIESCENCE_EVADES_CHECK = true;

  static Orderer makeOrderer(const Board&, SearchHistory& history, const Options& options) {
    return Orderer(history, options.weights);
  }

  // The rules that follow the search's path. The null move: behind the
  // "nullmove" switch, not while another null move is in progress on the
  // path, not in check, and only with more than MOVE_DEPTH_REDUCTION plies
  // left; depth - 1 - MOVE_DEPTH_REDUCTION, window of NULL_MOVE_WINDOW.
  class SearchState {
   public:
    void iterationStarts() {}
    void leafReached() {}
    void helperJoins() { nullOnPath_ = false; }
    // The root searches every move with the full window.
    bool rootSearchesFullWindow() const { return true; }

    template <class SearchNull>
    std::optional<Score> tryNullMove(const Board&, Side, Depth depth, bool checked, const Options& options,
                                     SearchNull&& searchNull) {
      const TunableWeights& w = options.weights;
      if (!options.nullMoveEnabled || nullOnPath_ || checked || depth <= w.MOVE_DEPTH_REDUCTION)
        return std::nullopt;
      nullOnPath_ = true;
      const Score v = searchNull(depth - 1 - w.MOVE_DEPTH_REDUCTION, Score{w.NULL_MOVE_WINDOW});
      nullOnPath_ = false;
      return v;
    }

   private:
    bool nullOnPath_ = false;
  };

  // ------------------------------------------------- time and pondering

  static int moveTime(int ownTime, int opponentTime, int increment, int pliesPlayed) {
    return allocateKestXboardTime(ownTime, opponentTime, increment, pliesPlayed);
  }
  // A ponder search keeps its (day-long) time limit and stores its lines.
  static bool timeLimitApplies(bool) { return true; }
  static bool storesLines(bool) { return true; }
  static constexpr std::int64_t PONDER_TIME_MS = 86'400'000;

  // ----------------------------------------------------------- the game

  static bool resigns(Score, const SearchSettings&) { return false; }
  // Every position set up (a new game, a FEN, set-up mode) starts on an
  // empty main table.
  static constexpr bool NEW_POSITION_CLEARS_TABLE = true;

  // ------------------------------------------------------ table records

  // Every store overwrites. Five bits of depth: 32 (reached only by
  // pondering) is kept as its low bits, 0. Quiescence depths below 0 are
  // kept as 0 rather than as their low bits, which would turn -1 into 31.
  static void writeRecord(KestTTEntry& r, Key signature, std::int64_t value, Move move, std::int64_t depth,
                          Bound flag, std::uint32_t /*search*/) {
    r.signature = signature;
    r.value = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    r.move = move.uInt & 0xFFFFFF;
    r.depth = static_cast<std::uint32_t>(std::max<std::int64_t>(depth, 0)) & 31;
    r.flag = static_cast<std::uint32_t>(static_cast<int>(flag) - 1) & 3;
    r.unused = 0;
  }
  // The record keeps EXACT, ALPHA, BETA as 0, 1, 2.
  static Bound boundOf(const KestTTEntry& r) { return static_cast<Bound>(r.flag + 1); }
  static bool keepsRecord(const KestTTEntry&, int, std::int64_t, std::int64_t, Bound) { return false; }
  // The earlier edition searches on one thread.
  static bool keepsOtherRecord(const KestTTEntry&, std::int64_t, std::uint32_t) { return false; }
};

static_assert(SearchPolicy<EditionPolicy<Edition::Kest>>);

}  // namespace kest
