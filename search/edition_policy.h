#pragma once
// What makes an edition's search: one policy per edition, each in its own
// header (search/kestx_policy.h, search/kest_policy.h), and the concept
// that says what a policy must hold. The search, the tables and the game
// flow are written once; wherever the editions differ they ask their
// policy, so that a third edition that lacks a figure or a rule fails to
// compile instead of taking over another edition's behaviour.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "core/board.h"
#include "core/move.h"
#include "core/types.h"
#include "search/bound.h"
#include "search/move_picker.h"
#include "search/search_history.h"
#include "search/search_settings.h"

namespace kest {

// The policy of edition E; only the editions' own headers specialise it.
template <Edition E>
struct EditionPolicy;

// The figures in which the editions' main tables differ.
struct TableRules {
  std::int64_t defaultEntries;
  Depth depthPerMove;         // one ply in the edition's depth unit
  std::size_t maxLine;        // the longest line retrieveLine follows
  std::size_t minStoredLine;  // the shortest line storeLine writes
  bool lineGuards;            // retrieveLine also stops at a depth drop or a repetition
};

// A move orderer: it learns from the search (cut-offs, the lines it shows)
// and puts in order the moves of a node (in place, or handed out by a
// picker, `m` the table move) and the captures of a quiescence node. Lists
// handed out by a picker may be reordered in place first.
template <class O>
concept MoveOrdering = requires(O& o, const MoveList& line, std::span<Move> moves, Move m, int ply,
                                Depth depth, MovePicker& picker) {
  o.searchStarts();     // a new search begins
  o.iterationStarts();  // an iteration of the deepening begins
  o.learnLine(line);    // a line the search shows as its best
  o.orderMoves(ply, moves, m);
  o.orderCaptures(moves);
  o.pickMoves(ply, moves, m, picker);
  o.pickCaptures(moves, picker);
  o.rememberCutoff(ply, depth, m);
};

// The state a policy keeps in each search, one per searching thread: where
// the search stands in its rules (the null move, the first path of an
// iteration). A helper thread that takes over moves of a node another
// thread has opened starts from `helperJoins`. `tryNullMove` decides
// whether the node tries a null move and, if so, runs it through
// `searchNull(depth, window)`; it returns the score, or nothing when no
// null move was tried.
template <class S, class Options>
concept PolicySearchState = std::default_initializable<S> &&
    requires(S& s, const S& cs, const Board& board, Side side, Depth depth, bool checked,
             const Options& options, Score (*searchNull)(Depth, Score)) {
  s.iterationStarts();
  s.leafReached();
  s.helperJoins();
  { cs.rootSearchesFullWindow() } -> std::same_as<bool>;
  { s.tryNullMove(board, side, depth, checked, options, searchNull) } -> std::same_as<std::optional<Score>>;
};

// Everything an edition's policy holds.
template <class P>
concept SearchPolicy = requires {
  // The edition whose board the search plays its moves on.
  { P::EDITION } -> std::convertible_to<Edition>;
  // The options its commands change between searches, its move
  // orderer, its pawn-table block and its per-search state.
  typename P::Options;
  typename P::Orderer;
  typename P::PawnBlock;
  typename P::SearchState;
  typename P::TableRecord;
  // Its pruning and reduction rules (search/search_rules.h), or none.
  typename P::Rules;
  { P::Rules::ACTIVE } -> std::convertible_to<bool>;
  // The figures.
  { P::ONE_PLY } -> std::convertible_to<Depth>;
  { P::DRAW_SCORE } -> std::convertible_to<Score>;
  { P::MATE_FOUND } -> std::convertible_to<Score>;
  { P::TABLE_RULES } -> std::convertible_to<TableRules>;
  { P::PAWN_TABLE_ENTRIES } -> std::convertible_to<std::size_t>;
  { P::PONDER_TIME_MS } -> std::convertible_to<std::int64_t>;
  // The steps a search has or lacks.
  { P::ROOT_SCORES_DRAW_BY_RULE } -> std::convertible_to<bool>;
  { P::PLAYS_ONLY_MOVE_AT_ONCE } -> std::convertible_to<bool>;
  { P::QUIESCENCE_PROBES_TABLE } -> std::convertible_to<bool>;
  { P::QUIESCENCE_EVADES_CHECK } -> std::convertible_to<bool>;
  { P::NEW_POSITION_CLEARS_TABLE } -> std::convertible_to<bool>;
}
&&MoveOrdering<typename P::Orderer>&&
    PolicySearchState<typename P::SearchState, typename P::Options>&& requires(
        const Board& board, Board& writable, SearchHistory& history, const typename P::Options& options,
        typename P::TableRecord& record, const typename P::TableRecord& stored, Key key, std::int64_t n,
        Move m, Bound flag, int side, bool pondering, Score score, const SearchSettings& settings) {
  // The rules.
  { P::drawByRule(board) } -> std::same_as<bool>;
  { P::extension(board, side, side) } -> std::same_as<Depth>;
  { P::firstIteration(std::size_t{}) } -> std::same_as<int>;
  { P::timeLimitApplies(pondering) } -> std::same_as<bool>;
  { P::storesLines(pondering) } -> std::same_as<bool>;
  { P::moveTime(side, side, side, side) } -> std::same_as<int>;
  { P::resigns(score, settings) } -> std::same_as<bool>;
  { P::makeOrderer(board, history, options) } -> std::same_as<typename P::Orderer>;
  // How the main table writes its records.
  P::writeRecord(record, key, n, m, n, flag, std::uint32_t{});
  { P::boundOf(stored) } -> std::same_as<Bound>;
  { P::keepsRecord(stored, side, n, n, flag) } -> std::same_as<bool>;
  { P::keepsOtherRecord(stored, n, std::uint32_t{}) } -> std::same_as<bool>;
};

}  // namespace kest
