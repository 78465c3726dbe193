#pragma once
// The full-strength search of kestx: a modern alpha-beta search on the
// full edition's board, beside the two editions' own (search/kestx_policy.h,
// search/kest_policy.h), and the default under UCI.
//
// Depth in quarter plies. Principal-variation search that fails soft, with
// the table cutting only nodes off the principal variation and mate scores
// kept in the table relative to the node; mate-distance pruning; at nodes
// off the principal variation razoring, reverse futility and an adaptive
// null move with verification near the root; internal iterative
// reduction; late-move pruning, futility and exchange pruning of moves;
// late-move reductions from a logarithmic table; checks that do not lose
// material extended by a ply; moves in stages (search/staged_move_picker.h)
// ordered by killers, counter moves and histories with gravity
// (search/full_move_ordering.h); a quiescence search that looks at the
// table, evades checks, and leaves out captures that lose material or
// cannot reach alpha. The rules themselves are search/search_rules.h. The
// root deepens from the first ply with aspiration windows, the best move
// of each iteration first in the next. Draws score 0; inside the search a
// position that repeats one of the search's own path is a draw at once.
// The table, the time rules, the resign rule and the records are the full
// edition's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/board.h"
#include "core/move.h"
#include "search/edition_policy.h"
#include "search/full_evaluation.h"
#include "search/full_move_ordering.h"
#include "search/kestx_policy.h"
#include "search/pawn_block.h"
#include "search/search_rules.h"

namespace kest {

struct FullStrengthPolicy {
  static constexpr Edition EDITION = Edition::Kestx;
  // The full edition's own search, whose table, clock and game rules this
  // one keeps.
  using Classic = EditionPolicy<Edition::Kestx>;
  using Options = NoSearchOptions;
  // It scores with the tuned evaluation (search/full_evaluation.h).
  using Evaluator = FullEvaluator;
  using OwnEvaluator = OwnedFullEvaluator;
  using Orderer = FullMoveOrderer;
  using PawnBlock = kest::PawnBlock;
  using TableRecord = TTEntry;
  using Rules = FullStrengthRules;

  // ------------------------------------------------------------ figures
  static constexpr Depth ONE_PLY = 4;
  static constexpr Score DRAW_SCORE = 0;
  static constexpr Score MATE_FOUND = KESTX_MATE_FOUND;
  // No node lies deeper; one that would is scored by the evaluation.
  static constexpr int MAX_PLY = 120;
  static constexpr std::size_t PAWN_TABLE_ENTRIES = Classic::PAWN_TABLE_ENTRIES;
  static constexpr TableRules TABLE_RULES = Classic::TABLE_RULES;

  // ---------------------------------------------------------- the search

  // At the root and in the game: the full edition's rule (the third
  // occurrence, or more than 100 reversible plies).
  static bool drawByRule(const Board& board) { return Classic::drawByRule(board); }
  static constexpr bool ROOT_SCORES_DRAW_BY_RULE = false;

  // Below the root, `ply` plies from it, a position is also drawn when it
  // repeats one that the search's own path has reached after the root.
  static bool drawInSearch(const Board& board, int ply) {
    const GameHistory& h = board.history();
    const int last = static_cast<int>(h.size()) - 1;
    int steps = 0, matches = 1;
    int k = last;
    for (; k >= 0 && h[k].reversible; --k) {
      ++steps;
      if (k < last && h[k].signature == board.signature()) {
        if (last - k < ply) return true;
        ++matches;
      }
    }
    if (k >= 0 ? k < last && h[k].signature == board.signature()
               : !h.empty() && h[0].before.signature == board.signature())
      ++matches;
    return matches >= 3 || steps > Classic::REVERSIBLE_PLIES_LIMIT;
  }

  // Its check extension looks at the exchange before the move
  // (FullStrengthRules::CHECK_EXTENSION); nothing is added after it.
  static Depth extension(const Board&, int, int) { return 0; }

  // Deepening starts at the first ply; a single legal move is played
  // without a search.
  static int firstIteration(std::size_t) { return 1; }
  static constexpr bool PLAYS_ONLY_MOVE_AT_ONCE = true;

  // The quiescence search looks at the table first and tries every reply
  // of a side in check.
  static constexpr bool QUIESCENCE_PROBES_TABLE = true;
  static constexpr bool QUIESCENCE_EVADES_CHECK = true;

  static Orderer makeOrderer(const Board&, SearchHistory&, const Options&) { return Orderer(); }

  // What the rules read along the path, one entry per ply: the static
  // evaluation (NO_EVAL in check or unknown) and the move that led to the
  // next ply (as a continuation, or a null move); the side and the ply
  // below which its null moves are barred while a null move is verified.
  class SearchState {
   public:
    static constexpr Score NO_EVAL = -32000;
    struct Ply {
      Score eval = NO_EVAL;
      int continuation = NO_CONTINUATION;
      bool nullMove = false;  // the move to the next ply is a null move
    };

    void iterationStarts() { clear(); }
    void leafReached() {}
    // A helper's node lies on a path it does not know.
    void helperJoins() { clear(); }
    // The root searches its first move with the full window and the rest
    // with a null window first; see MainSearch.
    bool rootSearchesFullWindow() const { return false; }
    // Its null move is a node rule of its own (FullStrengthRules).
    template <class SearchNull>
    std::optional<Score> tryNullMove(const Board&, Side, Depth, bool, const Options&, SearchNull&&) {
      return std::nullopt;
    }

    // The entry of `ply` (0 the root, up to MAX_PLY + 1).
    Ply& at(int ply) { return path_[static_cast<std::size_t>(ply + 2)]; }
    const Ply& at(int ply) const { return path_[static_cast<std::size_t>(ply + 2)]; }
    // The evaluation two plies before `ply`, NO_EVAL when unknown.
    Score evalBefore(int ply) const { return at(ply - 2).eval; }
    MovesBefore movesBefore(int ply) const { return {at(ply - 1).continuation, at(ply - 2).continuation}; }

    // Null moves of `side` are barred below `ply` (a verification search).
    void barNullMoves(int side, int ply) {
      barredSide_ = side;
      barredUntil_ = ply;
    }
    void allowNullMoves() { barredSide_ = -1; }
    bool nullMoveAllowed(int side, int ply) const { return side != barredSide_ || ply >= barredUntil_; }

   private:
    void clear() {
      path_.fill(Ply{});
      barredSide_ = -1;
    }
    std::array<Ply, MAX_PLY + 4> path_{};
    int barredSide_ = -1;
    int barredUntil_ = 0;
  };

  // ------------------------------------------------- time and pondering

  static int moveTime(int ownTime, int opponentTime, int increment, int pliesPlayed) {
    return Classic::moveTime(ownTime, opponentTime, increment, pliesPlayed);
  }
  static bool timeLimitApplies(bool pondering) { return Classic::timeLimitApplies(pondering); }
  // The search's own records hold the line: none is written after an
  // iteration.
  static bool storesLines(bool) { return false; }
  static constexpr std::int64_t PONDER_TIME_MS = Classic::PONDER_TIME_MS;

  // ----------------------------------------------------------- the game

  static bool resigns(Score last, const SearchSettings& s) { return Classic::resigns(last, s); }
  static constexpr bool NEW_POSITION_CLEARS_TABLE = false;

  // ------------------------------------------------------ table records

  static void writeRecord(TTEntry& r, Key signature, std::int64_t value, Move move, std::int64_t depth,
                          Bound flag, std::uint32_t search) {
    Classic::writeRecord(r, signature, value, move, depth, flag, search);
  }
  static Bound boundOf(const TTEntry& r) { return Classic::boundOf(r); }
  static bool keepsOtherRecord(const TTEntry& r, std::int64_t depth, std::uint32_t search) {
    return Classic::keepsOtherRecord(r, depth, search);
  }
  static bool keepsRecord(const TTEntry& r, int sideToMove, std::int64_t value, std::int64_t depth,
                          Bound flag) {
    return Classic::keepsRecord(r, sideToMove, value, depth, flag);
  }
};

static_assert(SearchPolicy<FullStrengthPolicy>);

}  // namespace kest
