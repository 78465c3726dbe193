#pragma once
// Polyglot books made by "kestx makebook ... out=NAME.bin": from the games
// of a PGN file, by the rules of polyglot's make-book, so that the same
// games and options give the same file byte for byte; or from a book of
// this program, with its frequencies as the weights.
//
// From games, every move of the first `maxPly` plies (of the side asked
// for) is an event of its position and move, with what the game gave the
// side that moved: 2 for a win, 1 for a draw, 0 for a loss. The events are
// sorted in bounded memory by key and by their order in the file
// (book/run_sorter.h), and each position's events are counted in that
// order as polyglot counts them (PolyglotTally).

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "book/book_build_lock.h"
#include "book/book_context.h"
#include "book/build_reading.h"
#include "book/polyglot_book.h"
#include "core/result.h"

namespace kest {

// Which moves a polyglot book made from games keeps, and with which
// weight; the defaults are polyglot's.
struct PolyglotBookRules {
  int maxPly = 1024;     // plies of each game read
  int minGame = 3;       // games a move must have been played in
  double minScore = 0;   // percent the move must have scored: (2 wins + draws) / (2 games)
  int side = NO_SIDE;    // the moves of this side only
  bool uniform = false;  // every move kept weighs 1
};

// Once a move of a position has been counted in this many games, every
// count of the position is halved (rounding up), so that counts and
// weights fit in 16 bits.
inline constexpr std::uint32_t POLYGLOT_COUNT_LIMIT = 16384;

// The moves of one position and their counts as the events come in the
// order of the file.
class PolyglotTally {
 public:
  void clear() { counts_.clear(); }

  // One more game played `move` from the position and gave the side that
  // moved `gain` (0, 1 or 2).
  void add(std::uint16_t move, std::uint32_t gain);

  // Appends to `out` the position's entries the rules keep: played in at
  // least `minGame` games, with a sum of gains above 0 and a score of at
  // least `minScore` percent; weighing that sum (1 when uniform); the
  // heaviest first, and of equal weights the move that came first first.
  void entries(Key key, const PolyglotBookRules& rules, std::vector<PolyglotEntry>& out) const;

 private:
  struct Count {
    std::uint16_t move;
    std::uint32_t games;
    std::uint32_t sum;
  };
  std::vector<Count> counts_;  // in the order the moves first came
};

// What a polyglot book build made.
struct PolyglotBookMade {
  std::int64_t games = 0;      // games read (0 for a conversion)
  std::int64_t recorded = 0;   // moves counted, or the moves of the book converted
  std::int64_t positions = 0;  // positions of the book written
  std::int64_t entries = 0;    // its entries
  std::int64_t unreached = 0;  // positions of a converted book no line from the initial position reaches
};

// Reads the games of `pgn` (named `pgnName`) and writes the polyglot book
// `bookName`, printing each step; the lock must be held for that name.
// Fails, with the old file of that name as it was, when no move was
// counted, the temporary file or the new book failed, or the build was
// told to stop.
Result<PolyglotBookMade> buildPolyglotBook(BookContext& context, const BookBuildLock& lock, std::FILE* pgn,
                                           const std::string& pgnName, const std::string& bookName,
                                           const PolyglotBookRules& rules, const BookBuildOptions& options);

// Writes the polyglot book `bookName` of the book of this program
// `sourceName`, printing each step: the positions reached from the initial
// position by its moves (and by any one legal move between two of its
// positions, where the book keeps the moves of one side only), each with
// its legal book moves, their frequencies as the weights (halved, rounding
// up, as often as a position needs for its largest to fit in 16 bits).
Result<PolyglotBookMade> convertToPolyglot(const std::string& sourceName, const std::string& bookName,
                                           const BookBuildOptions& options, std::ostream& out);

}  // namespace kest
