#pragma once
// The flow of a game shared by every front end: the engine thinks within
// limits taken from the settings and the clocks and plays the first move
// of its line; moves of the user or the interface are checked and played;
// the game-end test and the resign rule run between moves; the engine
// gives a hint and ponders on the opponent's time, both from the line the
// table expects (or the front end's line of the last search, when the
// table has lost it). The front ends parse their input and print what the
// observer is told.

#include <cstdint>
#include <string_view>

#include "core/board.h"
#include "core/game_end.h"
#include "core/move.h"
#include "search/book_probe.h"
#include "search/engine_search.h"
#include "search/main_search.h"
#include "search/search_settings.h"
#include "search/strength_limit.h"

namespace kest {

// What the front end hears of the game.
class GameObserver {
 public:
  virtual ~GameObserver() = default;
  // The engine has made its move on the board.
  virtual void engineMoved(Move move) = 0;
  // The game is over (announced again at every check of a finished game).
  virtual void gameOver(GameResult result) = 0;
  // The resign rule holds.
  virtual void resigns() = 0;
  // The game-end check counted the occurrences of the position (told at
  // every check that finds no mate; what is counted is the edition's, see
  // gameState). Only the earlier program shows it.
  virtual void positionCount(int /*occurrences*/) {}
  // Pondering starts after the opponent's expected reply, or on all his
  // moves when `expected` is null.
  virtual void ponderStarts(Move /*expected*/) {}
};

// The engine's move and the line it expects to follow.
struct EngineMove {
  Move move;              // null when there was no move to make
  MoveList continuation;  // the rest of the engine's line, the opponent's reply first

  bool made() const { return !move.isNull(); }
  // The reply the engine expects of the opponent, or a null move.
  Move expectedReply() const { return continuation.empty() ? Move{} : continuation.front(); }
};

template <Edition E>
class GameController {
 public:
  using Policy = EditionPolicy<E>;
  using Search = EngineSearch;
  using Table = BasicTranspositionTable<E>;

  static constexpr int PONDER_DEPTH = 32;
  static constexpr int BOOK_PROBE_ALLOWANCE = 30;  // milliseconds; the book needs three of these

  // Whether a search of `maxTimeMs` leaves the book time to be asked.
  static constexpr bool bookHasTime(std::int64_t maxTimeMs) { return maxTimeMs > 3 * BOOK_PROBE_ALLOWANCE; }

  GameController(Board& board, Search& searcher, Table& table, const SearchSettings& settings,
                 GameObserver& observer, BookProbe& book)
      : board_(board),
        searcher_(searcher),
        table_(table),
        settings_(settings),
        observer_(observer),
        book_(book) {}

  // A new game on the initial position: an empty game line with all
  // castling rights, killers, history and the last score cleared; in the
  // earlier edition also the main table.
  void newGame();

  // Forgets the search's killers and history after the position was set
  // some other way (set-up mode, a FEN); the earlier edition also clears
  // the main table.
  void positionEdited();

  // The limits of the engine's next search from the settings: the depth,
  // and the time per move, from the clocks under an interface.
  SearchLimits searchLimits() const;

  // Thinks (after asking the book when `bookAllowed` and the time allows
  // it) and plays the first move of its line. Returns the move with the
  // rest of the line (a book move has none), or no move when there was
  // none to make.
  EngineMove playEngineMove(bool bookAllowed);

  // The move the table expects in the current position; when the table
  // has none, `fromLine` (the move the line of the engine's last search
  // expects here) if it is legal; otherwise a null move.
  Move hint(Move fromLine = {});

  // Searches the position after the opponent's expected reply, the move
  // hint(fromLine) names, until input arrives, without the book; without
  // one, the position itself. The board is restored afterwards.
  void ponder(Move fromLine = {});

  // The move of a coordinate text that is legal on the board, or a null
  // move.
  Move findTypedMove(std::string_view text);

  // Plays a legal move of the user or the interface.
  void playUserMove(Move move);

  // Takes back the last `count` moves of the game line when it holds that
  // many (false otherwise).
  bool takeBack(int count);

  // The resign rule (full edition), then the game-end test; true when the
  // game is over.
  bool checkResignAndGameEnd();

  // The engine's own last score, the one the draw and resign rules read.
  Score lastScore() const { return searcher_.lastScore(); }

  // The limit that the engine's moves and its pondering play at when the
  // settings give a level (strengthElo); none by default. The limits of
  // searchLimits, which other searches use, stay at full strength.
  void setStrengthLimit(StrengthLimit* limit) { strength_ = limit; }

 private:
  Board& board_;
  Search& searcher_;
  Table& table_;
  const SearchSettings& settings_;
  GameObserver& observer_;
  BookProbe& book_;
  StrengthLimit* strength_ = nullptr;

  // The limit at the settings' level, or none.
  StrengthLimit* playingStrength() const;
};

}  // namespace kest
