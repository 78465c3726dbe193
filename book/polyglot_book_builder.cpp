/*
 * Makes polyglot books in two ways that share one pattern: each move becomes a key and a 64-bit
 * word topped by a running number, a RunSorter orders these records in bounded memory, and a
 * PolyglotBookWriter gets the entries by ascending key. From games, the events come in through
 * record(), and write() counts each group of equal keys with a PolyglotTally. From a book of this
 * program, BookWalk plays the moves on one board and hands over entries that already have their
 * weights. On both paths the sorter's finish() must come before its forEach(), and the writer's
 * finish() comes last.
 */
#include "book/polyglot_book_builder.h"

#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "book/opening_book.h"
#include "book/polyglot_key.h"
#include "book/run_sorter.h"
#include "book/temporary_file.h"
#include "core/legality.h"

namespace kest {
namespace {

constexpr Edition KX = Edition::Kestx;

// A record of a polyglot build, sorted by its key, then by its word.
struct KeyedWord {
  Key key;
  std::uint64_t word;
};
static_assert(sizeof(KeyedWord) == 16, "a keyed word is 16 bytes");

struct KeyedWords {
  using Record = KeyedWord;
  static bool before(const KeyedWord& a, const KeyedWord& b) {
    // The running number fills the top bits of the word, so records of equal key come out in the
    // order they were added. No two words of a build are equal, so an unstable sort gives the same
    // result on every run.
    return a.key != b.key ? a.key < b.key : a.word < b.word;
  }
  // The top byte of the key ascends with the order of before(), as RunSorter needs: it sorts the
  // buckets apart and then joins them.
  static unsigned bucketOf(const KeyedWord& r) { return static_cast<unsigned>(r.key >> 56); }
  static std::size_t settle(KeyedWord* records, std::size_t n) {
    std::sort(records, records + n, before);
    return n;
  }
  // Every record is one of its own: nothing to merge.
  struct Merger {
    template <class Emit>
    void put(const KeyedWord& r, Emit& emit) {
      emit(r);
    }
    template <class Emit>
    void flush(Emit&) {}
  };
};

// An event's word: its number in the order of the file, then the gain (2
// bits) and the move (16 bits).
constexpr int EVENT_ORDER_SHIFT = 18;
// The 18 bits below leave 46 for the number, so the numbers run from 0 to 2^46 - 1.
constexpr std::uint64_t MOST_EVENTS = std::uint64_t{1} << (64 - EVENT_ORDER_SHIFT);

// An entry's word in a conversion: its number in the order the positions
// were reached, then the move and the weight (16 bits each).
constexpr int ENTRY_ORDER_SHIFT = 32;

std::int64_t fileSizeOf(std::FILE* f) {
  struct stat st {};
  return fstat(fileno(f), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// One build from games.
class PolyglotBuild : public BuildReading {
 public:
  PolyglotBuild(BookContext& c, const BookBuildOptions& o, std::int64_t fileBytes,
                const std::string& bookName)
      : BuildReading(c.out, o, fileBytes),
        c_(c),
        bookName_(bookName),
        temporary_(bookName),
        sorter_(sortingBytes(o.memoryBytes), std::max(o.threads, 1u), temporary_, o.mergeWidth, o.stop) {}

  void record(Key key, std::uint32_t word) override {
    if (stopped()) return;
    // Checked before the shift: a number of 2^46 would lose its top bit and sort as the first
    // event.
    if (next_ == MOST_EVENTS) return fail("Kest> too many moves for one book");
    if (!sorter_.add({key, next_++ << EVENT_ORDER_SHIFT | word}))
      fail(temporaryFileError(sorter_.failure(), temporary_.name()));
  }

  Result<PolyglotBookMade> run(int fd, std::int64_t size, const std::string& pgnName,
                               const PolyglotBookRules& rules);

 private:
  Result<> write(const PolyglotBookRules& rules, PolyglotBookMade& made);

  BookContext& c_;
  std::string bookName_;
  TemporaryFile temporary_;
  // Keeps a reference to temporary_, so it must stay declared after it: built later and destroyed
  // earlier.
  RunSorter<KeyedWords> sorter_;
  std::uint64_t next_ = 0;
};

Result<PolyglotBookMade> PolyglotBuild::run(int fd, std::int64_t size, const std::string& pgnName,
                                            const PolyglotBookRules& rules) {
  if (sorter_.memoryBytes() == 0) return failure("Kest> not enough memory for a book build");
  // The progress line stands in for this line while the games are read.
  const std::string reading = "reading " + pgnName + " ... ";
  if (!progressOnOutput()) out() << reading << std::flush;
  const BoardOrientation normal;
  readGames(fd, size, c_.keys, c_.orientation ? *c_.orientation : normal,
            PgnReading{.depth = rules.maxPly, .polyglot = true, .side = rules.side}, sorter_.memoryShare());
  if (stopped()) return whyStopped();
  if (progressOnOutput()) out() << reading;
  PolyglotBookMade made;
  made.games = games();
  made.recorded = static_cast<std::int64_t>(sorter_.recorded());
  out() << made.games << " games, " << made.recorded << " moves\n";
  // Returns before write() creates the writer, so an existing book of that name is left as it was.
  if (made.recorded == 0) return failure("Kest> no moves recorded from " + pgnName + ": no book written");
  out() << "sorting the moves ... " << std::flush;
  stage("sorting");
  if (!sorter_.finish()) {
    fail(temporaryFileError(sorter_.failure(), temporary_.name()));
    return whyStopped();
  }
  out() << "done\n";
  if (Result<> written = write(rules, made); !written) return failure(written.message());
  return made;
}

// Each position's events come in the order of the file and are counted
// into its entries.
Result<> PolyglotBuild::write(const PolyglotBookRules& rules, PolyglotBookMade& made) {
  out() << "writing " << bookName_ << " ... " << std::flush;
  stage("writing the book");
  PolyglotBookWriter writer(bookName_);
  if (Result<> started = writer.start(); !started) return started;
  PolyglotTally tally;
  std::vector<PolyglotEntry> entries;
  Key key = 0;
  // Tells whether `key` holds a real position yet; 0 is a possible key and could not serve as the
  // mark.
  bool have = false;
  // Closes the group of events just counted. It uses `key` as it stands, so it must run before
  // `key` moves on to the next position. A position whose moves the rules all drop adds nothing to
  // the book or to the count.
  auto position = [&] {
    entries.clear();
    tally.entries(key, rules, entries);
    if (!entries.empty()) ++made.positions;
    for (const PolyglotEntry& e : entries) writer.add(e);
    tally.clear();
  };
  const bool read = sorter_.forEach([&](const KeyedWord& r) {
    if (have && r.key != key) position();
    key = r.key;
    have = true;
    // Unpacks what record() packed. Event 5 with gain 2 is 5 << 18 | 2 << 16 | move; shifted right
    // by 16 that is 22, and 22 & 3 gives back 2.
    tally.add(static_cast<std::uint16_t>(r.word), static_cast<std::uint32_t>(r.word >> 16) & 3);
    return true;
  });
  if (!read) {
    fail(temporaryFileError(sorter_.failure(), temporary_.name()));
    return whyStopped();
  }
  // The last group has no following key to close it. Without events there is no group at all.
  if (have) position();
  // forEach() looks at the stop flag only once in 65536 records, so a stop raised after its last
  // look is caught here, before the book is finished.
  if (stopRequested()) return whyStopped();
  if (Result<> finished = writer.finish(); !finished) return finished;
  made.entries = writer.entries();
  out() << made.entries << " entries, " << made.entries * POLYGLOT_ENTRY_SIZE / 1024 << " KB\n";
  return {};
}

// The walk of a conversion through the positions of a book of this
// program that the initial position leads to.
class BookWalk {
 public:
  BookWalk(const OpeningPositions& book, const HashKeys& keys, RunSorter<KeyedWords>& entries,
           const std::atomic<bool>* stop)
      : book_(book), board_(keys), entries_(entries), stop_(stop), reached_(book.size(), false) {
    startFromInitialPosition(board_);
  }

  // Walks from the initial position; false when an entry could not be
  // kept (the temporary file failed).
  bool walk() {
    visit(false);
    return ok_;
  }

  std::int64_t positions() const { return positions_; }
  std::int64_t unreached() const {
    return static_cast<std::int64_t>(std::count(reached_.begin(), reached_.end(), false));
  }

 private:
  // The index of the board's position in the book, if it is there.
  std::optional<std::size_t> find() const {
    // A search for the first signature not below `s`, which relies on the book being in ascending
    // order of signature. Entries before `lo` are below `s`, those from `hi` on are not; an empty
    // book ends with lo == 0 and finds nothing.
    std::size_t lo = 0, hi = book_.size();
    const Key s = board_.signature();
    while (lo < hi) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (book_.signature(mid) < s)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo < book_.size() && book_.signature(lo) == s ? std::optional<std::size_t>(lo) : std::nullopt;
  }

  // The board's position: its entries, then the positions its moves lead
  // to. One not in the book, reached by a move of the book, goes on with
  // every legal move, to the positions of the book they lead to.
  void visit(bool byAnyMove) {
    if (stop_ && stop_->load(std::memory_order_relaxed)) ok_ = false;
    // The insertion both tests and marks the position, so transpositions and repetitions end here
    // and a key gets its entries once. After a stop or a failed add, ok_ makes the whole recursion
    // unwind without further work.
    if (!ok_ || !visited_.insert(polyglotKey(board_)).second) return;
    MoveList legal;
    generateLegalMoves<KX>(board_, legal);
    const std::optional<std::size_t> index = find();
    std::vector<Move> next;
    if (index) {
      // Marked even when no move is kept below, so such a position counts neither in positions()
      // nor in unreached().
      reached_[*index] = true;
      std::vector<std::pair<Move, std::int64_t>> moves;
      // The book's moves are the outer loop so that `moves` follows the book's order, which later
      // decides between equal weights. A book move that matches no legal move, or has frequency 0,
      // is left out.
      for (const BookMove& b : book_.moves(*index))
        for (Move m : legal)
          if (m.uInt == (b.move & 0xFFFFFF) && b.frequency > 0) {
            moves.emplace_back(m, b.frequency);
            break;
          }
      if (!moves.empty()) {
        keep(moves);
        for (const auto& [m, f] : moves) next.push_back(m);
      }
    } else if (!byAnyMove) {
      next.assign(legal.begin(), legal.end());
    }
    for (Move m : next) {
      makeMove<KX>(board_, m);
      // From a position of the book every kept move is followed, even out of the book. From one
      // outside it only moves back into the book are, so the walk never makes two steps in a row
      // outside.
      if (index || find()) visit(!index);
      unmakeMove<KX>(board_, m);
    }
  }

  // The entries of the board's position, the frequencies halved until the
  // largest fits in 16 bits, in the book's order.
  void keep(std::vector<std::pair<Move, std::int64_t>>& moves) {
    const Key key = polyglotKey(board_);
    for (;;) {
      std::int64_t most = 0;
      for (const auto& [m, f] : moves) most = std::max(most, f);
      if (most <= 0xFFFF) break;
      // Rounding up keeps a rare move from falling to 0. With 200000 and 3 the rounds give 100000
      // and 2, then 50000 and 1, and the loop ends.
      for (auto& [m, f] : moves) f = (f + 1) / 2;
    }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    ++positions_;
    for (const auto& [m, f] : moves) {
      // The number above the move and weight preserves this order through the sorter; without it,
      // entries of one key would come out by the value of their move.
      const std::uint64_t word =
          next_++ << ENTRY_ORDER_SHIFT | std::uint64_t{polyglotMove(m)} << 16 | static_cast<std::uint64_t>(f);
      ok_ = ok_ && entries_.add({key, word});
    }
  }

  const OpeningPositions& book_;
  Board board_;
  RunSorter<KeyedWords>& entries_;
  const std::atomic<bool>* stop_;
  std::vector<bool> reached_;
  std::unordered_set<Key> visited_;
  std::int64_t positions_ = 0;
  std::uint64_t next_ = 0;
  bool ok_ = true;
};

}  // namespace

void PolyglotTally::add(std::uint16_t move, std::uint32_t gain) {
  auto c = std::find_if(counts_.begin(), counts_.end(), [&](const Count& x) { return x.move == move; });
  // New moves go to the end, so counts_ stays in order of first appearance, which entries() uses
  // to break ties.
  if (c == counts_.end()) c = counts_.insert(counts_.end(), Count{move, 0, 0});
  ++c->games;
  c->sum += gain;
  // Below the limit a move has at most 16383 games and so a sum of at most 32766, which fits the
  // 16-bit weight. Halving keeps the sum within twice the games. When it happens depends on the
  // events before it, so their order affects the result.
  if (c->games < POLYGLOT_COUNT_LIMIT) return;
  for (Count& x : counts_) {
    x.games = (x.games + 1) / 2;
    x.sum = (x.sum + 1) / 2;
  }
}

void PolyglotTally::entries(Key key, const PolyglotBookRules& rules, std::vector<PolyglotEntry>& out) const {
  // Entries already in `out` belong to the caller; only those appended from here on are sorted.
  const std::size_t first = out.size();
  for (const Count& c : counts_) {
    if (static_cast<std::int64_t>(c.games) < rules.minGame || c.sum == 0) continue;
    // A move with 3 games and a sum of 4 scores 4 / 6, about 0.67: kept with minScore 60, dropped
    // with 70.
    if (static_cast<double>(c.sum) / (2.0 * c.games) < rules.minScore / 100.0) continue;
    out.push_back({key, c.move, static_cast<std::uint16_t>(rules.uniform ? 1 : c.sum), 0});
  }
  std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                   [](const PolyglotEntry& a, const PolyglotEntry& b) { return a.weight > b.weight; });
}

// The unnamed lock argument is not used in the body; it makes the caller show that it holds one.
Result<PolyglotBookMade> buildPolyglotBook(BookContext& c, const BookBuildLock&, std::FILE* pgn,
                                           const std::string& pgnName, const std::string& bookName,
                                           const PolyglotBookRules& rules, const BookBuildOptions& options) {
  const std::int64_t size = fileSizeOf(pgn);
  PolyglotBuild build(c, options, size, bookName);
  return build.run(fileno(pgn), size, pgnName, rules);
}

Result<PolyglotBookMade> convertToPolyglot(const std::string& sourceName, const std::string& bookName,
                                           const BookBuildOptions& options, std::ostream& out) {
  OpeningBook source;
  source.bookFileName = sourceName;
  HashKeys keys;
  OpeningPositions book;
  out << "reading " << sourceName << " ... " << std::flush;
  if (Result<std::string> loaded = source.loadBook(keys, book); !loaded) return failure(loaded.message());
  PolyglotBookMade made;
  made.recorded = static_cast<std::int64_t>(book.totalMoves());
  out << book.size() << " positions, " << made.recorded << " moves\n";
  out << "walking the book from the initial position ... " << std::flush;
  TemporaryFile temporary(bookName);
  RunSorter<KeyedWords> entries(sortingBytes(options.memoryBytes), 1, temporary, 0, options.stop);
  BookWalk walk(book, keys, entries, options.stop);
  // The sorter and the walk return the same false for a stop as for a failed file, so the flag is
  // asked first to choose the message.
  const auto temporaryFailed = [&] {
    if (options.stop && options.stop->load()) return failure(BUILD_STOPPED);
    return failure(temporaryFileError(entries.failure(), temporary.name()));
  };
  if (!walk.walk() || !entries.finish()) return temporaryFailed();
  // The walk is over, and its two counts below come from its own members, not from the book. It
  // must not walk again after this.
  book.clear();
  made.positions = walk.positions();
  made.unreached = walk.unreached();
  out << "done\nwriting " << bookName << " ... " << std::flush;
  PolyglotBookWriter writer(bookName);
  if (Result<> started = writer.start(); !started) return failure(started.message());
  const bool read = entries.forEach([&](const KeyedWord& r) {
    // The casts to 16 bits cut the running number off the move and the move off the weight.
    writer.add({r.key, static_cast<std::uint16_t>(r.word >> 16), static_cast<std::uint16_t>(r.word), 0});
    return true;
  });
  if (!read) return temporaryFailed();
  if (Result<> finished = writer.finish(); !finished) return failure(finished.message());
  made.entries = writer.entries();
  out << made.entries << " entries, " << made.entries * POLYGLOT_ENTRY_SIZE / 1024 << " KB\n";
  return made;
}

}  // namespace kest
