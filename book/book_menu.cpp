/*
 * Drives the interactive upkeep of the opening book: bookMenu reads one number and hands the
 * context to the matching job. The jobs share their state through that context: input and output,
 * the open book, the board and the hash tables. Creating and pruning follow the same order: ask
 * the questions, take the build lock, shrink the tables, do the work, restore the tables, open the
 * book again. The end of the input at a number prompt gives an empty optional, and the job returns
 * before it has touched the book or the tables.
 */
#include "book/book_menu.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "book/book_build_lock.h"
#include "book/book_builder.h"
#include "book/book_lookup.h"
#include "book/book_pruning.h"
#include "book/checked_file.h"
#include "book/pgn_reader.h"
#include "core/file_handle.h"
#include "core/make_move.h"
#include "core/stopwatch.h"

namespace kest {
namespace {

constexpr int MAX_TIMED_LINE = 300;  // plies of one book line timed
constexpr const char* UNDERLINE = "===================================";

// Shows `prompt` and reads numbers until one is `acceptable`; none at the
// end of the input.
std::optional<int> askNumber(BookContext& c, const std::function<void()>& prompt,
                             const std::function<bool(int)>& acceptable) {
  // The end of the input is the one way out without a value; without that test a closed input
  // could repeat the prompt forever.
  for (;;) {
    prompt();
    c.out.flush();
    int value = 0;
    const NumberRead r = readNumber(c.input, value);
    if (r == NumberRead::EndOfInput) return std::nullopt;
    if (r == NumberRead::Ok && acceptable(value)) return value;
  }
}

// The PGN file named at the prompt; no file (with the error printed) when
// it cannot be opened.
struct PgnFile {
  std::string name;
  FileHandle file;
};

PgnFile askPgnFile(BookContext& c) {
  c.out << "enter pgn filename: " << std::flush;
  PgnFile pgn;
  // Both failures leave `file` empty, which is what the callers test. Only a name that would not
  // open gets a message.
  if (!readWord(c.input, pgn.name)) return pgn;
  pgn.file = openRegularFileForReading(pgn.name, "rb");
  if (!pgn.file) c.out << "error opening file: " << pgn.name << '\n';
  return pgn;
}

// The transposition tables at their smallest while a book is built or
// pruned, and back at their sizes (empty) afterwards.
class ShrunkTables {
 public:
  // Each size is noted before its table shrinks, since restore() has nothing else to go by. No
  // destructor brings the sizes back, so a path that builds this object has to reach restore().
  // Either table may be absent.
  explicit ShrunkTables(BookContext& c) : c_(c) {
    c_.out << "temporary deleting hash tables ... " << std::flush;
    if (c_.table) {
      entries_ = c_.table->hashEntries();
      c_.table->resize(0);
    }
    if (c_.pawnTable) {
      pawnEntries_ = static_cast<std::int64_t>(c_.pawnTable->pawnHashEntries());
      c_.pawnTable->resizePawnTable(0);
    }
    c_.out << "done\n";
  }

  void restore() {
    c_.out << "restoring hash tables ... " << std::flush;
    bool ok = true;
    std::int64_t megabytes = 0;
    if (c_.table) {
      // Turns the entry count back into whole megabytes, rounded down: 4194304 entries of 16 bytes
      // would give 64.
      megabytes = entries_ * c_.table->bytesPerRecord() / 1048576;
      ok = c_.table->resize(megabytes);
    }
    // The pawn table is sized in kilobytes. Its call stands before `&& ok`, so it runs even when
    // the main table could not be allocated.
    if (c_.pawnTable)
      ok = c_.pawnTable->resizePawnTable(static_cast<int>(pawnEntries_ * PawnTable::bytesPerRecord / 1024)) &&
           ok;
    if (ok)
      c_.out << "done\n";
    else
      c_.out << "Error: cannot allocate hash table (" << megabytes << " MB)\n";
  }

 private:
  BookContext& c_;
  std::int64_t entries_ = 0;
  std::int64_t pawnEntries_ = 0;
};

void lookUpPosition(BookContext& c) {
  const std::int64_t t0 = monotonicMs();
  probeBook(c.book, c.board, true, false, c.random, c.out);
  c.out << "time required to lookup position: " << monotonicMs() - t0 << " ms\n";
}

void createBook(BookContext& c) {
  const PgnFile pgn = askPgnFile(c);
  if (!pgn.file) return;
  const std::optional<int> depth = askNumber(
      c,
      [&] {
        c.out << "\nDepth (plies) to use from pgn file:\n"
              << UNDERLINE << "\nenter depth (999 = use complete game): ";
      },
      [](int d) { return d >= 1; });
  if (!depth) return;
  const std::optional<int> type = askNumber(
      c,
      [&] {
        c.out << "\nType of moves to use from pgn file:\n"
              << UNDERLINE << "\n1 = wins only\n2 = wins & draws only\n3 = all moves\nenter number (1-3): ";
      },
      [](int t) { return t >= 1 && t <= 3; });
  if (!type) return;
  // Taken after the last question, so it is not held while the user types, and before the tables
  // shrink, so a refusal can return with them untouched. The lock object lives until the function
  // ends and so spans the build and the reopening.
  const Result<std::unique_ptr<BookBuildLock>> lock = BookBuildLock::acquire(c.book.bookFileName);
  if (!lock) {
    c.out << lock.message() << '\n';
    return;
  }
  const std::int64_t t0 = monotonicMs();
  ShrunkTables tables(c);
  BookBuildOptions options;
  // A thread count of 0 or less in the context keeps the default of the options.
  if (c.buildThreads > 0) options.threads = c.buildThreads;
  // A failed build is printed but does not return, because the tables still have to grow back and
  // the book has to be opened again.
  if (Result<> built = buildBook(c, **lock, pgn.file.get(), pgn.name, *depth, *type, options); !built)
    c.out << built.message() << '\n';
  tables.restore();
  showOpening(c.out, c.book.open(c.keys));
  c.out << "time required to create book: " << (monotonicMs() - t0) / 1000 << " s\n";
}

// A threshold of 0 or more, asked after the lines that explain it.
std::optional<int> askThreshold(BookContext& c, const char* explanation) {
  return askNumber(
      c, [&] { c.out << '\n'
                     << explanation << "frequency: "; }, [](int t) { return t >= 0; });
}

void pruneTheBook(BookContext& c) {
  c.out << "\nPrune the opening book:\n=======================\n\n"
           "Pruning the opening book needs two inputs from you:\n"
           "Threshold frequency for positions\nThreshold frequency for moves\n\n";
  // pruneBook drops weak moves first and sums only what is left. With frequencies 10, 4 and 3, a
  // move threshold of 4 leaves the 10, and a position threshold of 10 then removes the whole
  // position, although its sum was 17 before.
  const std::optional<int> positions =
      askThreshold(c,
                   "Threshold frequency for positions:\n"
                   "4 = prune positions with a total move frequency count of <= 4\n"
                   "0 = don't prune positions\n");
  if (!positions) return;
  const std::optional<int> moves = askThreshold(c,
                                                "Threshold frequency for moves:\n"
                                                "4 = prune moves with a move frequency count of <= 4\n"
                                                "0 = don't prune moves\n");
  if (!moves) return;
  const Result<std::unique_ptr<BookBuildLock>> lock = BookBuildLock::acquire(c.book.bookFileName);
  if (!lock) {
    c.out << lock.message() << '\n';
    return;
  }
  const std::int64_t t0 = monotonicMs();
  ShrunkTables tables(c);
  if (Result<> pruned = pruneBook(c, **lock, *positions, *moves); !pruned) c.out << pruned.message() << '\n';
  tables.restore();
  // Read before the book is opened again, so the time printed covers the pruning and the restored
  // tables but not the reopening.
  const std::int64_t t1 = monotonicMs();
  showOpening(c.out, c.book.open(c.keys));
  c.out << "time required to prune the book: " << (t1 - t0) / 1000 << " s\n";
}

void checkPgnFile(BookContext& c) {
  const PgnFile pgn = askPgnFile(c);
  if (!pgn.file) return;
  readPgnGames(c, pgn.file.get(), PgnReading{.check = true});
}

}  // namespace

void timeBookAccess(BookContext& c, std::int64_t budgetMs) {
  const std::int64_t t0 = monotonicMs();
  auto elapsed = [&] { return monotonicMs() - t0; };
  std::int64_t probes = 0;
  auto probe = [&] {
    // Counted before the lookup, so a probe that finds no move counts too.
    ++probes;
    return probeBook(c.book, c.board, false, false, c.random, c.out);
  };
  std::vector<Key> seen;
  // The body runs before the budget is tested, so at least one probe is made even with a budget of
  // 0, and the division by `probes` below is never by zero.
  do {
    startFromInitialPosition(c.board);
    // The list restarts with the initial position, so after the k-th move it holds k entries when
    // its size is tested: the 301st move ends the line.
    seen.assign(1, c.board.signature());
    for (Move m = probe(); !m.isNull() && elapsed() < budgetMs; m = probe()) {
      makeMove<Edition::Kestx>(c.board, m);
      // Book lines that come back to a position, or go on and on, end here.
      if (std::find(seen.begin(), seen.end(), c.board.signature()) != seen.end() ||
          static_cast<int>(seen.size()) > MAX_TIMED_LINE)
        break;
      seen.push_back(c.board.signature());
    }
  } while (elapsed() < budgetMs);
  const std::int64_t ms = elapsed();
  c.out << ms << " ms for " << probes << " book probes\n";
  c.out << ms / probes << " ms per probe\n";
  c.out.flush();
}

void bookMenu(BookContext& c) {
  const std::optional<int> option = askNumber(
      c,
      [&] {
        c.out << "\nOpening book:\n=============\n"
                 "1 = lookup current position in book\n"
                 "2 = create a new opening book from a pgn file\n"
                 "3 = statistics of book\n"
                 "4 = prune the book\n"
                 "5 = check pgn file\n"
                 "6 = time random book access speed\n"
                 "enter option (1-6): ";
      },
      [](int o) { return o >= 1 && o <= 6; });
  // askNumber lets only 1 to 6 through, so the default case below is never reached.
  if (!option) return;
  switch (*option) {
    case 1:
      lookUpPosition(c);
      break;
    case 2:
      createBook(c);
      break;
    case 3:
      printBookStatistics(c.book, c.out);
      break;
    case 4:
      pruneTheBook(c);
      break;
    case 5:
      checkPgnFile(c);
      break;
    case 6:
      timeBookAccess(c);
      break;
    default:
      break;
  }
  c.out.flush();
}

}  // namespace kest
