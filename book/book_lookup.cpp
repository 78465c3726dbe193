#include "book/book_lookup.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "book/book_selection.h"
#include "book/polyglot_key.h"
#include "core/legality.h"
#include "core/stopwatch.h"
#include "notation/move_text.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

// The interpolation guess lo + (hi - lo) (kh - lh) / (hh - lh) from the
// upper 32 bits of the key and of the two end signatures. A quotient that
// is not a finite number in the 32-bit range (equal upper halves, for
// instance) counts as below lo + 1.
std::int64_t interpolate(std::int64_t lo, std::int64_t hi, Key key, Key low, Key high) {
  const double kh = static_cast<double>(key >> 32), lh = static_cast<double>(low >> 32),
               hh = static_cast<double>(high >> 32);
  const double g = static_cast<double>(lo) + static_cast<double>(hi - lo) * (kh - lh) / (hh - lh);
  if (!std::isfinite(g) || g >= 2147483648.0 || g <= -2147483649.0) return lo;
  return static_cast<std::int64_t>(g);  // truncated toward zero
}

// The stored moves that are legal in the position, as the generator
// makes them; a stored word that fits no legal move is dropped.
std::vector<BookMove> legalBookMoves(Board& board, const std::vector<BookMove>& stored) {
  MoveList generated = makeMoveList();
  generateMoves<KX>(board, board.sideToMove(), allTargets(board, board.sideToMove()), generated);
  std::vector<BookMove> legal;
  for (const BookMove& b : stored)
    for (Move m : generated)
      if (m.uInt == (b.move & 0xFFFFFF)) {
        if (keepsKingSafe<KX>(board, m)) legal.push_back({m.uInt, b.frequency, b.reserved});
        break;
      }
  return legal;
}

// The legal moves of a polyglot book's entries for the board's position,
// with their weights, in the order of the file.
std::vector<WeightedMove> legalPolyglotMoves(const OpeningBook& book, Board& board) {
  MoveList legal;
  generateLegalMoves<KX>(board, legal);
  std::vector<WeightedMove> moves;
  for (const PolyglotEntry& e : book.polyglotEntriesOf(polyglotKey(board)))
    for (Move m : legal)
      if (polyglotMove(m) == e.move) {
        moves.push_back({m, e.weight});
        break;
      }
  return moves;
}

// A polyglot book's move for the board's position, shown in play as the
// book's own moves are: the move, its weight, the total of the weights of
// the position's legal moves, and the time.
Move probePolyglotBook(const OpeningBook& book, Board& board, bool verbose, bool xboardMode,
                       LibcRandom& random, std::ostream& out, std::int64_t t0) {
  const std::vector<WeightedMove> moves = legalPolyglotMoves(book, board);
  const std::optional<std::size_t> chosen =
      choosePolyglotMove(moves, book.bestBookMove, [&] { return bookRandom(random); });
  if (!chosen) {
    if (verbose) out << "no book move found\n";
    out.flush();
    return Move{};
  }
  std::uint64_t total = 0;
  for (const WeightedMove& m : moves) total += m.weight;
  if (xboardMode && !verbose) out << "0 0 0 0 ";
  out << shortMoveText(moves[*chosen].move) << " (" << moves[*chosen].weight << '/' << total << ':'
      << monotonicMs() - t0 << "ms)\n";
  out.flush();
  return moves[*chosen].move;
}

}  // namespace

BookSearch findBookPosition(const OpeningBook& book, Key key) {
  BookSearch result;
  const std::int64_t n = book.isOpen() ? book.header().positions : 0;
  if (n <= 0) return result;
  std::int64_t lo = 0, hi = n - 1;
  Key sLo = 0, sHi = 0;
  if (!book.readBookSignature(lo, sLo) || !book.readBookSignature(hi, sHi)) return result;
  if (sLo == key)
    result.index = lo;
  else if (sHi == key)
    result.index = hi;
  if (result.index) return result;
  while (hi - lo > 1) {
    ++result.steps;
    std::int64_t mid = interpolate(lo, hi, key, sLo, sHi);
    if (mid <= lo) mid = lo + 1;
    if (mid >= hi) mid = hi - 1;
    Key sMid = 0;
    if (!book.readBookSignature(mid, sMid)) return result;
    if (key < sMid) {
      hi = mid;
      sHi = sMid;
    } else {
      lo = mid;
      sLo = sMid;
    }
  }
  if (sLo == key)
    result.index = lo;
  else if (sHi == key)
    result.index = hi;
  return result;
}

Move probeBook(const OpeningBook& book, Board& board, bool verbose, bool xboardMode, LibcRandom& random,
               std::ostream& out) {
  const std::int64_t t0 = monotonicMs();
  if (book.isPolyglot()) return probePolyglotBook(book, board, verbose, xboardMode, random, out, t0);
  if (!book.isOpen()) return Move{};
  std::vector<BookMove> moves;
  if (std::optional<std::int64_t> i = findBookPosition(book, board.signature()).index) {
    BookAddress where;
    if (book.readBookAddress(*i, where)) {
      where.count = std::min(where.count, MAX_BOOK_MOVES_READ);
      std::vector<BookMove> stored;
      book.readBookMoves(where, stored);
      moves = legalBookMoves(board, stored);
    }
  }
  if (moves.empty()) {
    if (verbose) out << "no book move found\n";
    out.flush();
    return Move{};
  }
  if (verbose) {
    out << "book move(s) found:\n";
    for (std::size_t k = 0; k < moves.size(); ++k)
      out << std::setw(2) << k + 1 << ": " << shortMoveText(Move(moves[k].move)) << " (" << moves[k].frequency
          << "x)\n";
  }
  const BookChoiceRules rules{book.bookThreshold, book.bookSelectivity, verbose, xboardMode};
  const BookChoice choice =
      chooseBookMove(moves, book.bookThreshold, book.bookSelectivity, [&] { return bookRandom(random); });
  printBookChoice(choice, moves, rules, out);
  if (!verbose) out << ':' << monotonicMs() - t0 << "ms)\n";
  out.flush();
  return Move(moves[choice.index].move);
}

Move BookLookup::probe(Board& board) {
  return probeBook(context_.book, board, false, context_.xboardMode, context_.random, context_.out);
}

}  // namespace kest
