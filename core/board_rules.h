#pragma once
// Where the board cores of the editions differ: one record of named rules
// per edition. The side switch, the set-up from squares, make and unmake,
// the generator and the game-end test ask the record of their edition, so
// that each rule is stated once, here, and a third edition that leaves one
// out fails to compile (the concept below) instead of taking over another
// edition's board. The search's differences are in its edition policies
// (search/edition_policy.h); this layer cannot see them.

#include <concepts>

#include "core/types.h"

namespace kest {

// Where the generator puts the pawns' moves among one side's moves; the
// other men always come knights, bishops, rooks, queens, then the king.
enum class PawnMoveOrder {
  First,       // pawns, knights, bishops, rooks, queens, king
  BeforeKing,  // knights, bishops, rooks, queens, pawns, king
};

// Which signature a move's history record keeps.
enum class RecordedSignature {
  AfterMove,   // the position the move leads to
  BeforeMove,  // the position the move is played in
};

// How the game-end test finds a draw.
enum class GameEndTest {
  // Mate and stalemate first; a repetition counts the current position and
  // the positions of the current run of reversible plies and the one
  // before it (three make a draw); more than 100 reversible plies draw by
  // the fifty-move rule; bare kings.
  ReversibleRun,
  // Mate; a repetition counts the positions of the whole game line before
  // each move, with the same castling rights and chance of an en-passant
  // capture (more than two earlier ones make a draw); stalemate; bare
  // kings. No fifty-move rule.
  WholeGameLine,
};

// The board rules of edition E; only the specialisations below exist.
template <Edition E>
struct BoardRules;

// What a record of board rules must state.
template <class R>
concept BoardRuleSet = requires {
  // makeMove and unmakeMove switch the side to move and its key (else
  // their callers do, with switchSide).
  { R::MAKE_SWITCHES_SIDE } -> std::convertible_to<bool>;
  // The side key enters the pawn signature as well as the signature.
  { R::PAWN_SIGNATURE_HAS_SIDE_KEY } -> std::convertible_to<bool>;
  { R::HISTORY_SIGNATURE } -> std::convertible_to<RecordedSignature>;
  // Each history record keeps the index of the last pawn move or capture
  // (PlyRecord::lastIrreversible).
  { R::HISTORY_KEEPS_LAST_IRREVERSIBLE } -> std::convertible_to<bool>;
  { R::PAWN_MOVES } -> std::convertible_to<PawnMoveOrder>;
  { R::GAME_END } -> std::convertible_to<GameEndTest>;
};

template <>
struct BoardRules<Edition::Kestx> {
  static constexpr bool MAKE_SWITCHES_SIDE = true;
  static constexpr bool PAWN_SIGNATURE_HAS_SIDE_KEY = false;
  static constexpr RecordedSignature HISTORY_SIGNATURE = RecordedSignature::AfterMove;
  static constexpr bool HISTORY_KEEPS_LAST_IRREVERSIBLE = false;
  static constexpr PawnMoveOrder PAWN_MOVES = PawnMoveOrder::First;
  static constexpr GameEndTest GAME_END = GameEndTest::ReversibleRun;
};
static_assert(BoardRuleSet<BoardRules<Edition::Kestx>>);

template <>
struct BoardRules<Edition::Kest> {
  static constexpr bool MAKE_SWITCHES_SIDE = false;
  static constexpr bool PAWN_SIGNATURE_HAS_SIDE_KEY = true;
  static constexpr RecordedSignature HISTORY_SIGNATURE = RecordedSignature::BeforeMove;
  static constexpr bool HISTORY_KEEPS_LAST_IRREVERSIBLE = true;
  static constexpr PawnMoveOrder PAWN_MOVES = PawnMoveOrder::BeforeKing;
  static constexpr GameEndTest GAME_END = GameEndTest::WholeGameLine;
};
static_assert(BoardRuleSet<BoardRules<Edition::Kest>>);

}  // namespace kest
