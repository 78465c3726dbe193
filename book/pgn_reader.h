#pragma once
// Reading PGN game files character by character: the tag section (of which
// only the result counts), the moves with their numbers, comments,
// variations and results, every game replayed on a board from the initial
// position. While a book is built the moves that pass the depth and result
// filters are recorded; in check mode every game is listed with its tags,
// its result and any move that cannot be matched.
//
// Where a game begins depends only on where the one before it ended, so a
// reader can start at the beginning of any game and read the games of one
// part of the file; the book builder reads the parts on several threads.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "book/book_context.h"
#include "core/board.h"
#include "core/display.h"
#include "core/hash_keys.h"
#include "core/move.h"
#include "core/text_input.h"

namespace kest {

inline constexpr int WHOLE_GAME_DEPTH = 999;
inline constexpr int ALL_MOVES = 3;

// Which games and moves count, and how they are recorded.
struct PgnReading {
  bool check = false;            // list the games, record nothing
  int depth = WHOLE_GAME_DEPTH;  // plies recorded from the start of each game
  int moveType = ALL_MOVES;      // 1 wins only, 2 wins and draws only, 3 all moves
  // Records for a polyglot book instead: the polyglot key and move, with
  // what the game gave the side that moved (see polyglotRecord), of every
  // move of the side `side` (NO_SIDE: of both); the move type is not used.
  bool polyglot = false;
  int side = NO_SIDE;
};

// What a game gives the side that moved, as a polyglot book counts it from
// the game's Result tag: 2 for "1-0" to white and "0-1" to black, 0 for
// the same to the loser, 1 for anything else (a draw, an unfinished game,
// no tag).
inline constexpr std::uint32_t POLYGLOT_WIN = 2, POLYGLOT_DRAW = 1, POLYGLOT_LOSS = 0;

// The word a polyglot record carries: the move in the low 16 bits, what
// the game gave its side above them.
inline constexpr std::uint32_t polyglotRecord(std::uint16_t move, std::uint32_t gain) {
  return move | (gain << 16);
}

// Result tag of the game being read.
enum class GameOutcome { None, WhiteWins, Draw, BlackWins, Unfinished };

// The text of a tag or a move token as it may be shown on a terminal:
// control characters are written as \xHH, so that a file cannot send
// escape sequences to the terminal.
std::string visibleText(std::string_view text);

enum class PgnReadResult {
  Finished,    // the whole file was read
  Failed,      // the recording failed (the reason printed)
  InputEnded,  // check mode: standard input ended while waiting
};

// Whether a move of the side to move (white: true) is recorded under the
// move type for a game with this result.
bool moveTypeRecords(int moveType, GameOutcome outcome, bool whiteToMove);

// The bytes of a file from an offset on, read in blocks at absolute
// offsets, with one character of push-back. A raised `cancel` flag ends
// the bytes at the next block.
class PgnSource {
 public:
  static constexpr int END = -1;

  PgnSource(int fd, std::int64_t start, const std::atomic<bool>* cancel = nullptr);

  int get() {
    if (pushed_ != NONE) {
      const int c = pushed_;
      pushed_ = NONE;
      return c;
    }
    if (pos_ == end_ && !refill()) return END;
    return buffer_[pos_++];
  }

  // Gives back the character get() returned last.
  void unget(int c) {
    if (c != END) pushed_ = c;
  }

  bool atEnd() {
    const int c = get();
    unget(c);
    return c == END;
  }

  // The offset of the character get() returns next (the end of the file
  // once it has been reached).
  std::int64_t position() const {
    return blockStart_ + static_cast<std::int64_t>(pos_) - (pushed_ != NONE ? 1 : 0);
  }

 private:
  static constexpr int NONE = -2;

  bool refill();

  int fd_;
  const std::atomic<bool>* cancel_;
  std::vector<unsigned char> buffer_;
  std::int64_t blockStart_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  int pushed_ = NONE;
  bool ended_ = false;
};

// What the reader hands on while it records.
class PgnRecorder {
 public:
  virtual ~PgnRecorder() = default;
  // A game begins at this offset of the file.
  virtual void gameBegins(std::int64_t offset) = 0;
  // A move the depth and the move type record: the signature of the
  // position before it and the move word.
  virtual void record(Key signature, std::uint32_t move) = 0;
  // Where the lines about a token that names no move go.
  virtual std::ostream& report() = 0;
  // True when the reading is to end.
  virtual bool stopped() const = 0;
};

// One reader: its own board, the position of the game being read and its
// filters.
class PgnReader {
 public:
  PgnReader(const HashKeys& keys, const BoardOrientation& orientation, const PgnReading& how);

  // Records the games that begin in `source` before the offset `end`,
  // starting at the source's position, which must be the beginning of a
  // game. Returns the offset where the next game begins, or the size of
  // the file when it ended.
  std::int64_t recordGames(PgnSource& source, std::int64_t end, PgnRecorder& to);

  // Check mode: lists every game of the source on `out`, waiting for a
  // character of `input` after each move that matches nothing.
  PgnReadResult checkGames(PgnSource& source, TextInput& input, std::ostream& out);

 private:
  enum class GameEnd { Read, InputEnded };

  GameEnd readGame();
  void readTags();
  GameEnd readMoves();
  GameEnd unmatched(const std::string& token);
  // Records a move the depth lets through, as the reading asks.
  void record(Move m);
  std::string readToken(int first);
  void skipToNextGame();
  void resetBoard();

  Board board_;
  const BoardOrientation& orientation_;
  PgnReading how_;
  MoveList list_;
  PgnSource* source_ = nullptr;
  PgnRecorder* recorder_ = nullptr;  // record mode
  TextInput* input_ = nullptr;       // check mode
  std::ostream* out_ = nullptr;      // the listing or the reports
  std::int64_t gamesFound_ = 0;
  GameOutcome outcome_ = GameOutcome::None;
  int polyglotWinner_ = NO_SIDE;  // as the Result tag says it exactly
};

// Reads every game of `pgn` from its start on one thread, replaying it on
// a board of its own: in check mode listing the games on the context's
// output and waiting on its input, otherwise handing the records to
// `records`. The context's board is left in the initial position.
PgnReadResult readPgnGames(BookContext& context, std::FILE* pgn, const PgnReading& how,
                           PgnRecorder* records = nullptr);

}  // namespace kest
