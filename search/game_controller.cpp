/*
 * Conducts a game on one board for either edition, between the user's moves, the book and the
 * searcher. An engine move comes from the book or from a search and is returned with the rest of
 * its line, from which a caller can pass a move on to hint or ponder. Settings are read afresh for
 * each search, and the observer hears of moves, pondering, resignation and the end of the game.
 */
#include "search/game_controller.h"

#include <utility>

#include "core/legality.h"
#include "notation/move_text.h"

namespace kest {

template <Edition E>
void GameController<E>::newGame() {
  initBoard<E>(board_);
  resetGameLine(board_, StartRights{});
  searcher_.newGame();
  if constexpr (Policy::NEW_POSITION_CLEARS_TABLE) table_.clear();
}

template <Edition E>
void GameController<E>::positionEdited() {
  searcher_.clearHistoryTables();
  if constexpr (Policy::NEW_POSITION_CLEARS_TABLE) table_.clear();
}

template <Edition E>
SearchLimits GameController<E>::searchLimits() const {
  SearchLimits limits;
  limits.maxDepth = settings_.searchDepth;
  // Under xboard the time follows from both clocks, the increment and the plies played; otherwise
  // the configured maximum is used as it is.
  limits.maxTimeMs = settings_.xboardMode ? Policy::moveTime(settings_.ownTime, settings_.opponentTime,
                                                             settings_.levelIncrement, board_.plyCount())
                                          : settings_.maxTime;
  limits.announceStart = settings_.postEnabled && !settings_.xboardMode;
  return limits;
}

template <Edition E>
StrengthLimit* GameController<E>::playingStrength() const {
  // Null means no limit on strength. The Elo is set again before every search, so a changed
  // setting counts from the next one.
  if (!strength_ || !settings_.strengthElo) return nullptr;
  strength_->setElo(*settings_.strengthElo);
  return strength_;
}

template <Edition E>
EngineMove GameController<E>::playEngineMove(bool bookAllowed) {
  SearchLimits limits = searchLimits();
  limits.strength = playingStrength();
  MoveList line = makeMoveList();
  if (bookAllowed && bookHasTime(limits.maxTimeMs)) {
    const Move bookMove = book_.probe(board_);
    if (!bookMove.isNull()) line.push_back(bookMove);
  }
  // An empty line here means the book was barred, short of time or without a move. If the search
  // leaves it empty too, nothing is played and the observer is not told.
  if (line.empty()) searcher_.think(line, limits);
  if (line.empty()) return {};
  // Copied before the erase, which shifts the next move into the front.
  const Move m = line.front();
  playMove<E>(board_, m);
  observer_.engineMoved(m);
  line.erase(line.begin());
  return {m, std::move(line)};
}

template <Edition E>
Move GameController<E>::hint(Move fromLine) {
  MoveList line = makeMoveList();
  table_.retrieveLine(board_, line);
  if (!line.empty()) return line.front();
  // A later store may have replaced the table's record of the position.
  if (fromLine.isNull()) return Move{};
  // The remembered move may belong to another position, so it is looked up among the legal moves
  // of this one; `line` is empty here and serves as the list to fill.
  return findLegalMove<E>(board_, fromLine, line);
}

template <Edition E>
void GameController<E>::ponder(Move fromLine) {
  const Move expected = hint(fromLine);
  SearchLimits limits;
  limits.maxDepth = PONDER_DEPTH;
  limits.maxTimeMs = Policy::PONDER_TIME_MS;
  limits.pondering = true;
  limits.strength = playingStrength();
  const bool moved = !expected.isNull();
  limits.ponderMove = expected;
  observer_.ponderStarts(limits.ponderMove);
  // With the expected reply played the engine is to move, so the score found is its own and may
  // stay as the last score.
  if (moved) playMove<E>(board_, expected);
  // Without an expected reply the position searched is the opponent's, and
  // so are its scores: the engine's own last score, which the draw and
  // resign rules read, stays as it was.
  const Score ownScore = searcher_.lastScore();
  MoveList line = makeMoveList();
  searcher_.think(line, limits);
  // The reply is undone with the same move, which relies on the search leaving the board as it
  // found it.
  if (moved)
    kest::takeBack<E>(board_, expected);
  else
    searcher_.setLastScore(ownScore);
}

template <Edition E>
Move GameController<E>::findTypedMove(std::string_view text) {
  MoveList list = makeMoveList();
  generateMoves<E>(board_, board_.sideToMove(), allTargets(board_, board_.sideToMove()), list);
  // The text is matched against moves not yet tested for king safety; only the one found is
  // tested, and a null move reports failure.
  const std::optional<std::size_t> found = kest::findTypedMove(list, text, board_.sideToMove());
  // A move that leaves the mover's king attacked is no move at all.
  if (!found || !keepsKingSafe<E>(board_, list[*found])) return Move{};
  return list[*found];
}

template <Edition E>
void GameController<E>::playUserMove(Move move) {
  // Nothing is checked here: the move must be legal on the current board, as one from
  // findTypedMove is.
  playMove<E>(board_, move);
}

template <Edition E>
bool GameController<E>::takeBack(int count) {
  // All or nothing: asking for 2 plies when 1 was played undoes none. The last move is read anew
  // in each round because every undo changes it.
  if (board_.plyCount() < count) return false;
  for (int i = 0; i < count; ++i) kest::takeBack<E>(board_, board_.lastMove());
  return true;
}

template <Edition E>
bool GameController<E>::checkResignAndGameEnd() {
  // Resigning is only reported; the return value depends on the board's result alone.
  if (Policy::resigns(searcher_.lastScore(), settings_)) observer_.resigns();
  const GameState state = gameState<E>(board_);
  if (state.result != GameResult::WhiteMates && state.result != GameResult::BlackMates)
    observer_.positionCount(state.occurrences);
  if (state.result == GameResult::None) return false;
  observer_.gameOver(state.result);
  return true;
}

// The member templates are defined in this source file, so both editions are instantiated here for
// other sources to link against.
template class GameController<Edition::Kestx>;
template class GameController<Edition::Kest>;

}  // namespace kest
